// Folders that hold the user's pages (the temporary folder, the print spool;
// internal to the platform layer): only absolute paths, only a real
// directory of the user's own, kept at mode 0700.
#pragma once

#include <string>

#include <win/base_types.h>

namespace winplat {

// $HOME when it is absolute, else the user's home from the password file;
// empty when there is none.
std::string HomeFolder();

// Makes `folder` and the folders above it that are missing (new ones
// private), then trusts it only as a real directory owned by the user:
// looser modes are tightened to 0700. False with a Windows error for a
// relative path, a symlink, a file or another user's folder.
bool EnsurePrivateFolder(const std::string& folder, DWORD* error);

}  // namespace winplat
