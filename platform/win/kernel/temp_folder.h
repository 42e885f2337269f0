// The private per-user temporary folder (internal to the kernel area).
#pragma once

#include <string>

#include <win/base_types.h>

namespace winplat {

// Where the temporary folder is, without creating anything and without a
// trailing '/': $XDG_RUNTIME_DIR/scandesk, else ~/.cache/scandesk/tmp.
std::string TempFolderLocation();

// Makes sure the folder exists as a real directory of ours with mode 0700 and
// gives its path; false (with a Windows error) when something else stands
// there, such as a symlink or another user's folder.
bool EnsureTempFolder(std::string* path, DWORD* error);

// Whether the file name lies directly in the temporary folder; such names are
// opened without following a symlink at the last component.
bool IsInTempFolder(const char* name);

}  // namespace winplat
