// The file dialog's list of a folder: its folders, then its files, one line
// each with a small picture of which it is, names in full. The user selects
// with the mouse and the keys (Ctrl+click and Shift+click add to the
// selection when the list has LBS_EXTENDEDSEL), types the start of a name to
// jump to it, and opens an item by double click or Enter.
//
// The list tells its parent with WM_COMMAND: LBN_SELCHANGE when the user
// changed the selection, LBN_DBLCLK when the user opened the item under the
// caret, kFileListUp when Backspace asked for the parent folder. It answers
// LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT and LB_GETITEMHEIGHT as a list box.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace commdlg {

inline constexpr char kFileListClass[] = "ScandeskFileList";
inline constexpr int kFileListUp = 0x0100;

// Messages to the list (same thread only: they carry pointers).
inline constexpr UINT kFileListSetEntries = WM_USER + 0x40;   // lParam: const std::vector<FileEntry>*
inline constexpr UINT kFileListGetSelected = WM_USER + 0x41;  // lParam: std::vector<int>* (in order)
inline constexpr UINT kFileListGetCaret = WM_USER + 0x42;     // answer: the caret's item, or -1

struct FileEntry {
  std::string name;
  bool folder = false;
};

// Registers the class once (any thread).
void RegisterFileListClass();

// Folders first, then files, each by name ignoring case (then byte order).
void SortEntries(std::vector<FileEntry>* entries);

}  // namespace commdlg
