// GetOpenFileNameA and GetSaveFileNameA: the file dialog's frame, its child
// dialog, and the name chosen stored into the caller's record.
#include <win/commdlg.h>
#include <win/dialog_template.h>
#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common_dialog_frame.h"

namespace {

constexpr char kFrameKey[] = "commdlg.file";
constexpr int kFrameWidth = 480;
constexpr int kFrameHeight = 150;
constexpr char kReplaceQuestion[] = "%s already exists.\nDo you want to replace it?";

std::string CurrentFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? buffer : ".";
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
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

  HWND child = nullptr;

  // The frame's handling of OK, Cancel, the type box and the CDM_ queries;
  // false for what the dialog's default processing takes.
  bool Handle(HWND frame, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

 private:
  enum class Accept { Refused, Accepted, Failed };
  Accept AcceptName(HWND frame);
  bool StorePath(const std::string& path);
  bool StoreList(const std::string& folder, const std::vector<std::string>& names);
  // The folder and the names typed (several only with multiple selection).
  void TypedNames(HWND frame, std::string* folder, std::vector<std::string>* names) const;
  void TakeFilterIndex(HWND frame);

  LPOPENFILENAMEA ofn_;
  bool open_;
};

bool FileDialog::Handle(HWND frame, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  *result = 0;
  if (message == CDM_GETSPEC || message == CDM_GETFOLDERPATH || message == CDM_GETFILEPATH) {
    std::string text;
    if (message == CDM_GETSPEC) {
      text = commdlg::WindowText(::GetDlgItem(frame, FILE_DIALOG_NAME));
    } else if (message == CDM_GETFOLDERPATH) {
      text = commdlg::WindowText(::GetDlgItem(frame, FILE_DIALOG_FOLDER));
    } else {
      std::string folder;
      std::vector<std::string> names;
      TypedNames(frame, &folder, &names);
      text = names.size() == 1 ? Join(folder, names[0]) : folder;
    }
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
    TakeFilterIndex(frame);
    return true;
  }
  return false;
}

void FileDialog::TakeFilterIndex(HWND frame) {
  const LRESULT selection = ::SendMessageA(::GetDlgItem(frame, FILE_DIALOG_TYPE), CB_GETCURSEL, 0, 0);
  if (selection >= 0) ofn_->nFilterIndex = static_cast<DWORD>(selection + 1);
}

void FileDialog::TypedNames(HWND frame, std::string* folder, std::vector<std::string>* names) const {
  *folder = commdlg::WindowText(::GetDlgItem(frame, FILE_DIALOG_FOLDER));
  const std::string typed = commdlg::WindowText(::GetDlgItem(frame, FILE_DIALOG_NAME));
  names->clear();
  if ((ofn_->Flags & OFN_ALLOWMULTISELECT) && typed.find('"') != std::string::npos) {
    *names = SplitQuoted(typed);
  } else if (!Trimmed(typed).empty()) {
    names->push_back(Trimmed(typed));
  }
  if (ofn_->lpstrDefExt && *ofn_->lpstrDefExt) {
    for (std::string& name : *names) {
      if (ExtensionDot(name) == std::string::npos) name += std::string(".") + ofn_->lpstrDefExt;
    }
  }
}

// One file: its path, an extra zero when there is room, and where its name
// and extension start.
bool FileDialog::StorePath(const std::string& path) {
  if (!ofn_->lpstrFile || path.size() + 1 > ofn_->nMaxFile) return false;
  std::memcpy(ofn_->lpstrFile, path.c_str(), path.size() + 1);
  if (path.size() + 2 <= ofn_->nMaxFile) ofn_->lpstrFile[path.size() + 1] = '\0';
  const std::size_t slash = LastSeparator(path);
  const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = ExtensionDot(path);
  ofn_->nFileOffset = static_cast<WORD>(std::min<std::size_t>(name_at, 0xFFFF));
  ofn_->nFileExtension =
      static_cast<WORD>(dot == std::string::npos ? 0 : std::min<std::size_t>(dot + 1, 0xFFFF));
  if (ofn_->lpstrFileTitle && ofn_->nMaxFileTitle > 0) {
    std::snprintf(ofn_->lpstrFileTitle, ofn_->nMaxFileTitle, "%s", path.c_str() + name_at);
  }
  return true;
}

// Several files: the folder, then each name, each ended by a zero, and one
// zero more.
bool FileDialog::StoreList(const std::string& folder, const std::vector<std::string>& names) {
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

FileDialog::Accept FileDialog::AcceptName(HWND frame) {
  std::string folder;
  std::vector<std::string> names;
  TypedNames(frame, &folder, &names);
  if (names.empty()) return Accept::Refused;  // nothing typed yet
  TakeFilterIndex(frame);

  if (names.size() == 1) {
    const std::string path = Join(folder, names[0]);
    if (!open_ && (ofn_->Flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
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
  if ((ofn_->Flags & OFN_ENABLEHOOK) && ofn_->lpfnHook && child) {
    OFNOTIFYA notify{{frame, 0, CDN_FILEOK}, ofn_, ofn_->lpstrFile};
    if (ofn_->lpfnHook(child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify))) return Accept::Refused;
  }
  return Accept::Accepted;
}

LRESULT CALLBACK FileDialogFrameProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  if (auto state = winplat::GetWindowExtensionAs<FileDialog>(frame, kFrameKey)) {
    LRESULT result = 0;
    if (state->Handle(frame, message, wparam, lparam, &result)) return result;
  }
  return ::DefDlgProcA(frame, message, wparam, lparam);
}

// The filter descriptions, the starting filter, folder and name.
void FillFrame(HWND frame, const OPENFILENAMEA& ofn) {
  HWND types = ::GetDlgItem(frame, FILE_DIALOG_TYPE);
  int type_count = 0;
  for (const char* p = ofn.lpstrFilter; p && *p;) {
    const char* pattern = p + std::strlen(p) + 1;
    ::SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
    ++type_count;
    if (!*pattern) break;
    p = pattern + std::strlen(pattern) + 1;
  }
  const int first_type = ofn.nFilterIndex >= 1 && static_cast<int>(ofn.nFilterIndex) <= type_count
                             ? static_cast<int>(ofn.nFilterIndex) - 1
                             : 0;
  if (type_count > 0) ::SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(first_type), 0);
  const std::string folder =
      ofn.lpstrInitialDir && *ofn.lpstrInitialDir ? ofn.lpstrInitialDir : CurrentFolder();
  ::SetWindowTextA(::GetDlgItem(frame, FILE_DIALOG_FOLDER), folder.c_str());
  std::string initial;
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
  static const DialogTemplate kEmptyChild{
      0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, {0, 0, 0, 0}, "MS Shell Dlg", 8, {}};

  const char* title = ofn->lpstrTitle ? ofn->lpstrTitle : (open ? "Open" : "Save As");
  const std::vector<commdlg::FrameControl> controls = {
      // The labels' column is as wide as its longest text, "Files of type:".
      {-1, "Static", 0, {8, 12, 96, 28}, "Look in:"},
      {FILE_DIALOG_FOLDER, "Edit", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {100, 8, 470, 30}, ""},
      {-1, "Static", 0, {8, 52, 96, 68}, "File name:"},
      {FILE_DIALOG_NAME, "Edit", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {100, 48, 380, 70}, ""},
      {IDOK, "Button", WS_TABSTOP | BS_DEFPUSHBUTTON, {390, 48, 470, 72}, open ? "&Open" : "&Save"},
      {-1, "Static", 0, {8, 88, 96, 104}, "Files of type:"},
      {FILE_DIALOG_TYPE, "ComboBox", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {100, 84, 380, 200}, ""},
      {IDCANCEL, "Button", WS_TABSTOP, {390, 84, 470, 108}, "Cancel"},
  };
  HWND frame =
      commdlg::MakeFrame(ofn->hwndOwner, title, kFrameWidth, kFrameHeight, controls, FileDialogFrameProc);
  if (!frame) {
    commdlg::SetLastCommonDialogError(CDERR_INITIALIZATION);
    return FALSE;
  }
  auto state = std::make_shared<FileDialog>(ofn, open);
  winplat::SetWindowExtension(frame, kFrameKey, state);
  winplat::SetDialogIdentity(frame, open ? FILE_DIALOG_OPEN_TEMPLATE : FILE_DIALOG_SAVE_TEMPLATE, "");
  FillFrame(frame, *ofn);

  // The child dialog below the frame's controls; the hook initialises it.
  const DialogTemplate& child = child_template ? *child_template : kEmptyChild;
  state->child = winres::CreateDialogWindow(child, frame);
  if (state->child && (ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook) {
    ofn->lpfnHook(state->child, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(ofn));
  }
  if (!state->child || !::IsWindow(state->child)) {
    ::DestroyWindow(frame);
    commdlg::SetLastCommonDialogError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (child.style & WS_VISIBLE) ::ShowWindow(state->child, SW_SHOW);
  RECT child_rect{};
  ::GetWindowRect(state->child, &child_rect);
  const int child_height = child_rect.bottom - child_rect.top;
  RECT frame_client{};
  ::GetClientRect(frame, &frame_client);
  ::MoveWindow(state->child, 0, kFrameHeight - 30, frame_client.right, child_height, FALSE);
  ::SetWindowPos(frame, nullptr, 0, 0, kFrameWidth, kFrameHeight + child_height, SWP_NOMOVE | SWP_NOZORDER);
  commdlg::KeepOnScreen(frame);
  ::SetFocus(::GetDlgItem(frame, FILE_DIALOG_NAME));

  const INT_PTR result = winplat::RunModalLoop(frame);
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
