// GetOpenFileNameA and GetSaveFileNameA: the file dialog's frame, its child
// dialog, and the name chosen stored into the caller's record.
#include <win/commdlg.h>
#include <win/dialog_template.h>
#include <windows.h>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common_dialog_frame.h"
#include "file_list.h"

namespace {

// RunFileDialog stores the FileDialog on the frame under this key, and both window procedures look
// it up by the same key; without a match they fall back to default processing.
constexpr char kFrameKey[] = "commdlg.file";
// The rightmost controls end at 512, which leaves a margin of 8; the child dialog is stretched to
// this width too.
constexpr int kFrameWidth = 520;
constexpr int kControlsHeight = 332;  // the frame's own controls; the child dialog goes below
constexpr char kReplaceQuestion[] = "%s already exists.\nDo you want to replace it?";

std::string CurrentFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? buffer : ".";
}

// stat follows links, so a link whose target is gone does not exist here, while a folder does. Any
// other failure of stat also reads as "not there".
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Only an absolute HOME counts; an unset, empty or relative one gives an empty string, and Open
// then adds no home entry.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home == '/' ? home : "";
}

// A folder's path without "." and ".." parts or a trailing slash.
std::string Normal(const std::string& folder) {
  // Works on the text alone: "/srv/a/../b/" becomes "/srv/b/" and then "/srv/b". The folder need
  // not exist, and links are not followed. The size test in the loop keeps "/" from being stripped
  // to nothing.
  std::string normal = std::filesystem::path(folder).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal.empty() ? std::string(".") : normal;
}

// The parent of a normal folder path ("/" is its own).
std::string ParentOf(const std::string& folder) {
  const std::size_t slash = folder.rfind('/');
  // A relative path of one part, such as ".", is its own parent as well. FolderChain stops at a
  // folder that is its own parent, so this line is what ends its loop for relative paths.
  if (slash == std::string::npos) return folder;
  return slash == 0 ? "/" : folder.substr(0, slash);
}

// The folder itself and each folder above it, from the top down.
std::vector<std::string> FolderChain(const std::string& folder) {
  std::vector<std::string> chain;
  // "/usr/share" gives "/usr/share", "/usr" and "/" in turn, each put in front, so the result
  // reads "/", "/usr", "/usr/share". The starting folder is therefore the last element.
  for (std::string at = folder;; at = ParentOf(at)) {
    chain.insert(chain.begin(), at);
    if (ParentOf(at) == at) break;
  }
  return chain;
}

// Whether a name matches one of a filter's patterns ("*.tif;*.tiff"), case
// ignored; "*.*" and "*" take every name.
bool MatchesPatterns(const std::string& name, const std::string& patterns) {
  std::size_t start = 0;
  // For "*.tif;*.tiff" the pieces are 0 to 5 and 6 to 12; start then becomes 13, past the size of
  // 12, and the loop ends. An empty pattern string matches no name, which is why ReadFolder tests
  // for it first.
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string pattern = patterns.substr(start, end - start);
    // For a piece of blanks alone the first erase gets npos and clears it; in the second, npos + 1
    // wraps to 0, which is harmless on an empty string.
    pattern.erase(0, pattern.find_first_not_of(' '));
    pattern.erase(pattern.find_last_not_of(' ') + 1);
    if (pattern == "*.*" || pattern == "*") return true;
    if (!pattern.empty() && ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A folder's shown entries: its folders, and its files the patterns take
// (every file without patterns); hidden names left out.
std::vector<commdlg::FileEntry> ReadFolder(const std::string& folder, const std::string& patterns) {
  std::vector<commdlg::FileEntry> entries;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return entries;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // This also drops the "." and ".." entries that readdir reports; going up is left to ParentOf.
    if (name.empty() || name[0] == '.') continue;
    // The type comes from stat and not from the directory entry, so a link to a folder is listed
    // as a folder. Root is handled apart to avoid a path like "//usr".
    const bool folder_entry = IsFolder(folder == "/" ? "/" + name : folder + "/" + name);
    if (!folder_entry && !patterns.empty() && !MatchesPatterns(name, patterns)) continue;
    entries.push_back({name, folder_entry});
  }
  ::closedir(dir);
  commdlg::SortEntries(&entries);
  return entries;
}

std::size_t LastSeparator(const std::string& path) {
  return path.find_last_of("/\\");
}

std::string NamePart(const std::string& path) {
  const std::size_t slash = LastSeparator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The position of the extension's dot in a name, or npos.
std::size_t ExtensionDot(const std::string& name) {
  // "scan.tif" gives 4. In "/a.b/c" the last dot at 2 lies before the last slash at 4, so it
  // belongs to the folder and the name has no extension. A leading dot counts as an extension's
  // dot.
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = LastSeparator(name);
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;  // a full path typed
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Names typed for a multiple selection: each in double quotes; text outside
// quotes counts as one name.
std::vector<std::string> SplitQuoted(const std::string& text) {
  std::vector<std::string> names;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
    } else if (text[i] == '"') {
      // In "a b.tif" "c.tif", both quoted, the first name runs from 1 up to the quote at 8, so its
      // blank is kept, and the scan goes on at 9. Without a closing quote the name takes the rest
      // of the text.
      const std::size_t end = text.find('"', i + 1);
      const std::string name = text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      if (!name.empty()) names.push_back(name);
      i = end == std::string::npos ? text.size() : end + 1;
    } else {
      const std::size_t end = text.find(' ', i);
      names.push_back(text.substr(i, end == std::string::npos ? std::string::npos : end - i));
      i = end == std::string::npos ? text.size() : end;
    }
  }
  return names;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The dialog's state, kept with its frame window.
class FileDialog : public winplat::WindowExtension {
 public:
  FileDialog(LPOPENFILENAMEA ofn, bool open) : ofn_(ofn), open_(open) {}

  // Null until RunFileDialog has filled the frame and created the child, so AcceptName tests it
  // before calling the hook.
  HWND child = nullptr;
  WNDPROC folder_box_proc = nullptr;  // the "Look in" box's own procedure

  // The frame's handling of OK, Cancel, the folder and type boxes, the list
  // and the CDM_ queries; false for what the dialog's default processing
  // takes.
  bool Handle(HWND frame, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

  // Shows a folder: "Look in" lists it and the folders above it (and the
  // home folder), the list its entries. A folder that cannot be read shows
  // an empty list.
  void Open(HWND frame, const std::string& folder);
  void Refill(HWND frame);
  const std::string& folder() const { return folder_; }

 private:
  // Refused keeps the dialog open, Accepted ends it with IDOK, and Failed ends it as a cancel with
  // the common dialog error already set.
  enum class Accept { Refused, Accepted, Failed };
  Accept AcceptName(HWND frame);
  // A typed name with a folder part: the folder opened and the name left
  // alone in the name box; a folder typed alone is opened (true: nothing
  // more to do).
  bool TakeFolderPart(HWND frame);
  bool StorePath(const std::string& path);
  bool StoreList(const std::string& folder, const std::vector<std::string>& names);
  // The folder and the names typed (several only with multiple selection).
  void TypedNames(HWND frame, std::string* folder, std::vector<std::string>* names) const;
  void TakeFilterIndex(HWND frame);
  std::string Patterns(HWND frame) const;
  // The user's choice in the list goes into the name box: one file's name,
  // or several in double quotes.
  void FollowSelection(HWND frame);
  void OpenCaretEntry(HWND frame);

  // The caller's own record, not a copy: the filter, flags and hook are read from it while the
  // dialog runs, and the results are written straight into it. It must stay valid until the modal
  // loop ends.
  LPOPENFILENAMEA ofn_;
  bool open_;
  std::string folder_;
  // In the order handed to the list control, whose row numbers are used as indexes here. Replace
  // it only through Refill, so that the two stay in step.
  std::vector<commdlg::FileEntry> entries_;
};

void FileDialog::Open(HWND frame, const std::string& folder) {
  folder_ = Normal(folder);
  HWND box = ::GetDlgItem(frame, FILE_DIALOG_FOLDER);
  ::SendMessageA(box, CB_RESETCONTENT, 0, 0);
  std::vector<std::string> places = FolderChain(folder_);
  const std::string home = HomeFolder();
  // HOME is normalised before the comparison, so "/usr/" is recognised as the "/usr" already in
  // the chain and is not listed twice.
  if (!home.empty() && std::find(places.begin(), places.end(), Normal(home)) == places.end()) {
    places.push_back(Normal(home));
  }
  for (const std::string& place : places) {
    ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(place.c_str()));
  }
  // The search cannot fail, because the chain holds the folder itself: for "/usr/share" it is
  // found at 2, after "/" and "/usr".
  const auto at = std::find(places.begin(), places.end(), folder_) - places.begin();
  ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  Refill(frame);
}

void FileDialog::Refill(HWND frame) {
  entries_ = ReadFolder(folder_, Patterns(frame));
  ::SendMessageA(::GetDlgItem(frame, FILE_DIALOG_LIST), commdlg::kFileListSetEntries, 0,
                 reinterpret_cast<LPARAM>(&entries_));
}

// The filter is a run of description and pattern pairs, each text ended by a zero, with an empty
// text as the end. FillFrame walks it the same way, so the row chosen in the type box is the
// number of the pair; keep both loops alike.
std::string FileDialog::Patterns(HWND frame) const {
  // With no row selected this is negative and equals no pair's number. The result is then empty,
  // and ReadFolder shows every file.
  const LRESULT type = ::SendMessageA(::GetDlgItem(frame, FILE_DIALOG_TYPE), CB_GETCURSEL, 0, 0);
  LRESULT i = 0;
  for (const char* p = ofn_->lpstrFilter; p && *p; ++i) {
    const char* pattern = p + std::strlen(p) + 1;
    if (i == type) return pattern;
    if (!*pattern) break;
    p = pattern + std::strlen(pattern) + 1;
  }
  return {};
}

// Two files a.tif and b.tif are written as "a.tif" "b.tif", each in its own quotes, the form
// SplitQuoted takes apart again. One file goes in bare, even with blanks in its name, since
// TypedNames reads text without quotes as a single name.
void FileDialog::FollowSelection(HWND frame) {
  std::vector<int> chosen;
  ::SendMessageA(::GetDlgItem(frame, FILE_DIALOG_LIST), commdlg::kFileListGetSelected, 0,
                 reinterpret_cast<LPARAM>(&chosen));
  std::vector<std::string> files;
  for (int i : chosen) {
    if (!entries_[static_cast<std::size_t>(i)].folder)
      files.push_back(entries_[static_cast<std::size_t>(i)].name);
  }
  if (files.empty()) return;  // a folder chosen leaves the typed name
  std::string text = files.size() == 1 ? files[0] : std::string();
  if (files.size() > 1) {
    for (const std::string& name : files) text += (text.empty() ? "\"" : " \"") + name + "\"";
  }
  ::SetWindowTextA(::GetDlgItem(frame, FILE_DIALOG_NAME), text.c_str());
}

void FileDialog::OpenCaretEntry(HWND frame) {
  const auto caret = static_cast<int>(
      ::SendMessageA(::GetDlgItem(frame, FILE_DIALOG_LIST), commdlg::kFileListGetCaret, 0, 0));
  if (caret < 0 || caret >= static_cast<int>(entries_.size())) return;
  // A copy, because Open refills entries_ and a reference into it would dangle.
  const commdlg::FileEntry entry = entries_[static_cast<std::size_t>(caret)];
  // A file is sent through the OK button's command instead of being stored here, so double click
  // and OK share the same checks, overwrite question and hook call.
  if (entry.folder) {
    Open(frame, Join(folder_, entry.name));
  } else {
    ::SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(frame, IDOK)));
  }
}

// Runs before the names are read, because it may change both folder_ and the name box. With
// "/scans" shown, "2026/new.tif" opens "/scans/2026" when that exists and leaves "new.tif" in the
// box; the false result tells AcceptName to go on with that name.
bool FileDialog::TakeFolderPart(HWND frame) {
  HWND name_box = ::GetDlgItem(frame, FILE_DIALOG_NAME);
  const std::string typed = Trimmed(commdlg::WindowText(name_box));
  // Quoted text is a list of names and is left to TypedNames; an empty box has nothing to split.
  if (typed.empty() || typed.find('"') != std::string::npos) return false;
  const std::string path = Join(folder_, typed);
  if (IsFolder(path)) {
    Open(frame, path);
    ::SetWindowTextA(name_box, "");
    return true;
  }
  const std::size_t slash = typed.rfind('/');
  if (slash == std::string::npos) return false;
  // Only a folder that is there: otherwise the program's own check sees
  // the text as typed and says what is wrong with it.
  const std::string folder = Join(folder_, slash == 0 ? "/" : typed.substr(0, slash));
  // Text ending in a slash has no name to leave in the box. It gets this far only when it names no
  // folder, and is then kept as typed.
  if (!IsFolder(folder) || slash + 1 == typed.size()) return false;
  Open(frame, folder);
  ::SetWindowTextA(name_box, typed.substr(slash + 1).c_str());
  return false;
}

bool FileDialog::Handle(HWND frame, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  *result = 0;
  if (message == CDM_GETSPEC || message == CDM_GETFOLDERPATH || message == CDM_GETFILEPATH) {
    std::string text;
    if (message == CDM_GETSPEC) {
      text = commdlg::WindowText(::GetDlgItem(frame, FILE_DIALOG_NAME));
    } else if (message == CDM_GETFOLDERPATH) {
      text = folder_;
    } else {
      std::string folder;
      std::vector<std::string> names;
      TypedNames(frame, &folder, &names);
      // Join lets a typed full path win over the folder. With no name, or with several, the answer
      // is the folder alone.
      text = names.size() == 1 ? Join(folder, names[0]) : folder;
    }
    // The answer is the size including the ending zero, whether or not the text was copied. A
    // caller can thus ask with no buffer first and again with enough room; a buffer that is too
    // small is left untouched, not filled in part.
    const std::size_t needed = text.size() + 1;
    if (lparam && wparam >= needed) std::memcpy(reinterpret_cast<char*>(lparam), text.c_str(), needed);
    *result = static_cast<LRESULT>(needed);
    return true;
  }
  if (message != WM_COMMAND) return false;
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  if (id == IDOK && code == BN_CLICKED) {
    switch (AcceptName(frame)) {
      case Accept::Accepted:
        ::EndDialog(frame, IDOK);
        break;
      // Ends like Cancel, so the caller gets FALSE; the error set in AcceptName is what tells the
      // two apart.
      case Accept::Failed:
        ::EndDialog(frame, IDCANCEL);
        break;
      case Accept::Refused:
        break;
    }
    return true;
  }
  if (id == IDCANCEL && code == BN_CLICKED) {
    ::EndDialog(frame, IDCANCEL);
    return true;
  }
  if (id == FILE_DIALOG_TYPE && code == CBN_SELCHANGE) {
    // The index goes into the caller's record as soon as the type changes, so it stays changed
    // even if the dialog is cancelled later.
    TakeFilterIndex(frame);
    Refill(frame);
    return true;
  }
  if (id == FILE_DIALOG_FOLDER && code == CBN_SELCHANGE) {
    Open(frame, commdlg::WindowText(::GetDlgItem(frame, FILE_DIALOG_FOLDER)));
    return true;
  }
  if ((id == FILE_DIALOG_UP && code == BN_CLICKED) ||
      (id == FILE_DIALOG_LIST && code == commdlg::kFileListUp)) {
    Open(frame, ParentOf(folder_));
    return true;
  }
  if (id == FILE_DIALOG_LIST && code == LBN_SELCHANGE) {
    FollowSelection(frame);
    return true;
  }
  if (id == FILE_DIALOG_LIST && code == LBN_DBLCLK) {
    OpenCaretEntry(frame);
    return true;
  }
  return false;
}

void FileDialog::TakeFilterIndex(HWND frame) {
  const LRESULT selection = ::SendMessageA(::GetDlgItem(frame, FILE_DIALOG_TYPE), CB_GETCURSEL, 0, 0);
  // The record counts filters from 1 and the box from 0. With nothing selected the caller's value
  // is kept.
  if (selection >= 0) ofn_->nFilterIndex = static_cast<DWORD>(selection + 1);
}

void FileDialog::TypedNames(HWND frame, std::string* folder, std::vector<std::string>* names) const {
  *folder = folder_;
  const std::string typed = commdlg::WindowText(::GetDlgItem(frame, FILE_DIALOG_NAME));
  names->clear();
  if ((ofn_->Flags & OFN_ALLOWMULTISELECT) && typed.find('"') != std::string::npos) {
    *names = SplitQuoted(typed);
  } else if (!Trimmed(typed).empty()) {
    names->push_back(Trimmed(typed));
  }
  // Applied here, so CDM_GETFILEPATH and the stored result agree. With "tif" as the default,
  // "scan" becomes "scan.tif", while "scan.v2" already has a dot and stays.
  if (ofn_->lpstrDefExt && *ofn_->lpstrDefExt) {
    for (std::string& name : *names) {
      if (ExtensionDot(name) == std::string::npos) name += std::string(".") + ofn_->lpstrDefExt;
    }
  }
}

// One file: its path, an extra zero when there is room, and where its name
// and extension start.
bool FileDialog::StorePath(const std::string& path) {
  // The ending zero must fit: a path of 10 characters needs nMaxFile of at least 11, and 12 for
  // the extra zero below. On failure the record is left unchanged.
  if (!ofn_->lpstrFile || path.size() + 1 > ofn_->nMaxFile) return false;
  std::memcpy(ofn_->lpstrFile, path.c_str(), path.size() + 1);
  if (path.size() + 2 <= ofn_->nMaxFile) ofn_->lpstrFile[path.size() + 1] = '\0';
  const std::size_t slash = LastSeparator(path);
  const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = ExtensionDot(path);
  // For "/a/b.tif" the name starts at 3 and the extension at 5, just after its dot. Both fields
  // are 16 bits wide, so larger positions are held at 0xFFFF instead of wrapping.
  ofn_->nFileOffset = static_cast<WORD>(std::min<std::size_t>(name_at, 0xFFFF));
  ofn_->nFileExtension =
      static_cast<WORD>(dot == std::string::npos ? 0 : std::min<std::size_t>(dot + 1, 0xFFFF));
  if (ofn_->lpstrFileTitle && ofn_->nMaxFileTitle > 0) {
    // A title longer than its buffer is cut to fit and still ended by a zero; that does not fail
    // the call.
    std::snprintf(ofn_->lpstrFileTitle, ofn_->nMaxFileTitle, "%s", path.c_str() + name_at);
  }
  return true;
}

// Several files: the folder, then each name, each ended by a zero, and one
// zero more.
bool FileDialog::StoreList(const std::string& folder, const std::vector<std::string>& names) {
  // Folder "/s" with the names "a" and "b" takes 3 + 2 + 2 + 1 = 8 bytes, and nFileOffset is 3,
  // the start of the first name. The zeros are part of the string, so the copy goes by size and
  // not by strlen.
  std::string list = folder;
  list.push_back('\0');
  for (const std::string& name : names) {
    list += name;
    list.push_back('\0');
  }
  list.push_back('\0');
  if (!ofn_->lpstrFile || list.size() > ofn_->nMaxFile) return false;
  std::memcpy(ofn_->lpstrFile, list.data(), list.size());
  ofn_->nFileOffset = static_cast<WORD>(std::min<std::size_t>(folder.size() + 1, 0xFFFF));
  ofn_->nFileExtension = 0;
  if (ofn_->lpstrFileTitle && ofn_->nMaxFileTitle > 0) ofn_->lpstrFileTitle[0] = '\0';
  return true;
}

// The order matters: split off a typed folder, read the names, ask about overwriting, store the
// result, and only then call the hook, which is given the stored path and can still refuse.
FileDialog::Accept FileDialog::AcceptName(HWND frame) {
  if (TakeFolderPart(frame)) return Accept::Refused;  // a folder opened
  std::string folder;
  std::vector<std::string> names;
  TypedNames(frame, &folder, &names);
  if (names.empty()) {
    // Nothing typed: OK on a folder in the list opens it.
    OpenCaretEntry(frame);
    return Accept::Refused;
  }
  TakeFilterIndex(frame);

  if (names.size() == 1) {
    const std::string path = Join(folder, names[0]);
    if (!open_ && (ofn_->Flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
      // sizeof counts the format's ending zero and its "%s", and the name is never longer than the
      // path, so the question fits.
      std::vector<char> question(sizeof kReplaceQuestion + path.size());
      std::snprintf(question.data(), question.size(), kReplaceQuestion, NamePart(path).c_str());
      const char* title = ofn_->lpstrTitle ? ofn_->lpstrTitle : "Save As";
      if (::MessageBoxA(frame, question.data(), title, MB_YESNO | MB_ICONWARNING) != IDYES)
        return Accept::Refused;
    }
    if (!StorePath(path)) {
      commdlg::SetLastCommonDialogError(FNERR_BUFFERTOOSMALL);
      return Accept::Failed;
    }
  } else if (!StoreList(folder, names)) {
    commdlg::SetLastCommonDialogError(FNERR_BUFFERTOOSMALL);
    return Accept::Failed;
  }
  // A non-zero answer from the hook keeps the dialog open. The hook is called with the child
  // dialog as its window, and finds the frame in the notification header or as the child's parent.
  if ((ofn_->Flags & OFN_ENABLEHOOK) && ofn_->lpfnHook && child) {
    OFNOTIFYA notify{{frame, 0, CDN_FILEOK}, ofn_, ofn_->lpstrFile};
    if (ofn_->lpfnHook(child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify))) return Accept::Refused;
  }
  return Accept::Accepted;
}

LRESULT CALLBACK FileDialogFrameProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  if (auto state = winplat::GetWindowExtensionAs<FileDialog>(frame, kFrameKey)) {
    LRESULT result = 0;
    // Messages that Handle does not take go on to the default dialog procedure below.
    if (state->Handle(frame, message, wparam, lparam, &result)) return result;
  }
  return ::DefDlgProcA(frame, message, wparam, lparam);
}

// "Look in" takes a folder set as its text (the operator's, a hook's): the
// dialog opens it.
LRESULT CALLBACK FolderBoxProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND frame = ::GetParent(box);
  auto state = winplat::GetWindowExtensionAs<FileDialog>(frame, kFrameKey);
  // Covers messages that arrive while the box has this procedure but the old one is not yet saved
  // in the state.
  if (!state || !state->folder_box_proc) return ::DefWindowProcA(box, message, wparam, lparam);
  if (message == WM_SETTEXT && lparam) {
    // The text is not passed on to the box: Open rebuilds its entries and selects the folder, and
    // so sets what the box shows.
    state->Open(frame, reinterpret_cast<const char*>(lparam));
    return TRUE;
  }
  return ::CallWindowProcA(state->folder_box_proc, box, message, wparam, lparam);
}

// The filter descriptions, the starting filter, folder and name.
void FillFrame(HWND frame, FileDialog& state, const OPENFILENAMEA& ofn) {
  HWND types = ::GetDlgItem(frame, FILE_DIALOG_TYPE);
  int type_count = 0;
  // The type box must be filled and its row set before Open is called below, because Open reads
  // the patterns of the selected row to list the files.
  for (const char* p = ofn.lpstrFilter; p && *p;) {
    const char* pattern = p + std::strlen(p) + 1;
    ::SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
    ++type_count;
    if (!*pattern) break;
    p = pattern + std::strlen(pattern) + 1;
  }
  // nFilterIndex 2 of two filters selects row 1; 0 or an index past the last filter selects the
  // first row.
  const int first_type = ofn.nFilterIndex >= 1 && static_cast<int>(ofn.nFilterIndex) <= type_count
                             ? static_cast<int>(ofn.nFilterIndex) - 1
                             : 0;
  if (type_count > 0) ::SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(first_type), 0);
  const std::string folder =
      ofn.lpstrInitialDir && *ofn.lpstrInitialDir ? ofn.lpstrInitialDir : CurrentFolder();
  state.Open(frame, folder);
  std::string initial;
  // The caller's buffer holds the starting name on entry. strnlen keeps the read inside nMaxFile
  // even when no zero ends the text.
  if (ofn.lpstrFile && ofn.nMaxFile > 0) initial.assign(ofn.lpstrFile, strnlen(ofn.lpstrFile, ofn.nMaxFile));
  ::SetWindowTextA(::GetDlgItem(frame, FILE_DIALOG_NAME), initial.c_str());
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool open) {
  commdlg::SetLastCommonDialogError(0);
  if (!ofn) {
    commdlg::SetLastCommonDialogError(CDERR_INITIALIZATION);
    return FALSE;
  }
  // The child template, found before anything is shown.
  std::shared_ptr<const DialogTemplate> child_template;
  // lpTemplateName is either a number packed into the pointer or a real string, and each needs its
  // own lookup. The shared pointer keeps the template alive until this function returns.
  if ((ofn->Flags & OFN_ENABLETEMPLATE) && ofn->lpTemplateName) {
    child_template =
        IS_INTRESOURCE(ofn->lpTemplateName)
            ? winres::FindDialogTemplate(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(ofn->lpTemplateName)))
            : winres::FindDialogTemplate(ofn->lpTemplateName);
    if (!child_template) {
      commdlg::SetLastCommonDialogError(CDERR_FINDRESFAILURE);
      return FALSE;
    }
  }
  // Stands in when the caller gives no template, so there is a child window for the hook in either
  // case.
  static const DialogTemplate kEmptyChild{
      0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, {0, 0, 0, 0}, "MS Shell Dlg", 8, {}};

  const char* title = ofn->lpstrTitle ? ofn->lpstrTitle : (open ? "Open" : "Save As");
  commdlg::RegisterFileListClass();
  const DWORD list_style =
      WS_TABSTOP | WS_VSCROLL | ((ofn->Flags & OFN_ALLOWMULTISELECT) ? LBS_EXTENDEDSEL : 0);
  const std::vector<commdlg::FrameControl> controls = {
      // In the order of the Tab key. The labels' column is as wide as its
      // longest text, "Files of type:".
      {-1, "Static", 0, {8, 12, 100, 28}, "Look &in:"},
      {FILE_DIALOG_FOLDER, "ComboBox", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {104, 8, 420, 300}, ""},
      {FILE_DIALOG_UP, "Button", WS_TABSTOP, {428, 7, 512, 31}, "&Up"},
      {FILE_DIALOG_LIST, commdlg::kFileListClass, list_style, {8, 40, 512, 258}, "", WS_EX_CLIENTEDGE},
      {-1, "Static", 0, {8, 272, 100, 288}, "File &name:"},
      {FILE_DIALOG_NAME, "Edit", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {104, 268, 420, 290}, ""},
      {-1, "Static", 0, {8, 304, 100, 320}, "Files of &type:"},
      {FILE_DIALOG_TYPE, "ComboBox", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {104, 300, 420, 420}, ""},
      {IDOK, "Button", WS_TABSTOP | BS_DEFPUSHBUTTON, {428, 267, 512, 291}, open ? "&Open" : "&Save"},
      {IDCANCEL, "Button", WS_TABSTOP, {428, 299, 512, 323}, "Cancel"},
  };
  HWND frame =
      commdlg::MakeFrame(ofn->hwndOwner, title, kFrameWidth, kControlsHeight, controls, FileDialogFrameProc);
  if (!frame) {
    commdlg::SetLastCommonDialogError(CDERR_INITIALIZATION);
    return FALSE;
  }
  auto state = std::make_shared<FileDialog>(ofn, open);
  // The state must be attached before the box gets its new procedure and before FillFrame sends
  // messages, since both procedures find the dialog only through it.
  winplat::SetWindowExtension(frame, kFrameKey, state);
  winplat::SetDialogIdentity(frame, open ? FILE_DIALOG_OPEN_TEMPLATE : FILE_DIALOG_SAVE_TEMPLATE, "");
  HWND folder_box = ::GetDlgItem(frame, FILE_DIALOG_FOLDER);
  state->folder_box_proc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(folder_box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FolderBoxProc)));
  FillFrame(frame, *state, *ofn);

  // The child dialog below the frame's controls; the hook initialises it.
  const DialogTemplate& child = child_template ? *child_template : kEmptyChild;
  state->child = winres::CreateDialogWindow(child, frame);
  if (state->child && (ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook) {
    ofn->lpfnHook(state->child, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(ofn));
  }
  // Tested after the hook has run, because the hook may have destroyed the child while handling
  // WM_INITDIALOG.
  if (!state->child || !::IsWindow(state->child)) {
    ::DestroyWindow(frame);
    commdlg::SetLastCommonDialogError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (child.style & WS_VISIBLE) ::ShowWindow(state->child, SW_SHOW);
  RECT child_rect{};
  ::GetWindowRect(state->child, &child_rect);
  // The child keeps its own height, and the frame grows by it: a child 60 high starts at 332 and
  // makes the size passed on 392.
  const int child_height = child_rect.bottom - child_rect.top;
  ::MoveWindow(state->child, 0, kControlsHeight, kFrameWidth, child_height, FALSE);
  commdlg::SizeAndPlace(frame, kFrameWidth, kControlsHeight + child_height);
  ::SetFocus(::GetDlgItem(frame, FILE_DIALOG_NAME));

  const INT_PTR result = winplat::RunModalLoop(frame);
  // The loop can end with the frame still there or already gone, so it is destroyed only if it
  // still exists.
  if (::IsWindow(frame)) {
    ::ShowWindow(frame, SW_HIDE);
    ::DestroyWindow(frame);
  }
  return result == IDOK ? TRUE : FALSE;
}

}  // namespace

extern "C" BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) {
  return RunFileDialog(ofn, true);
}

extern "C" BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn) {
  return RunFileDialog(ofn, false);
}
