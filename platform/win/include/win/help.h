// The help viewer: a help file (UTF-8 text; lines starting with '#' are
// headings) shown in a top-level window of its own, scrollable and closable.
// WinHelpA is the system's viewer; the maker's help library shows its files
// through the same window.
#pragma once

#include <win/base_types.h>
#include <win/handles.h>

#include <cstddef>
#include <string>

#define HELP_CONTEXT 0x0001u
#define HELP_QUIT 0x0002u
#define HELP_CONTENTS 0x0003u
#define HELP_FINDER 0x000Bu

extern "C" {
// HELP_QUIT closes the help windows of `owner`; any other command shows the
// file's contents. A file that cannot be read is reported in a message box
// owned by `owner` and gives FALSE.
BOOL WINAPI WinHelpA(HWND owner, LPCSTR help_file, UINT command, ULONG_PTR data);
}

namespace winplat {
// Shows help_file in a new help window owned by `owner` (placed but, like
// every window, on screen only once windows are presented). The window, or
// null after reporting a file that cannot be read.
HWND ShowHelpFile(HWND owner, const char* help_file);
// The help windows now open, oldest first (tests).
std::size_t OpenHelpWindowCount();
// The file shown by a help window, or empty for any other window.
std::string HelpWindowFile(HWND hwnd);
}  // namespace winplat
