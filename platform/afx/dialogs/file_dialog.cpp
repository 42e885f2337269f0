#include <afx/file_dialog.h>

#include <windows.h>
#include "common_dialog_frame.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

struct FileDialogFrame : winplat::WindowExtension {
  CFileDialog* dialog = nullptr;
  bool Command(HWND frame, int id, int code) { return dialog && dialog->HandleFrameCommand(frame, id, code); }
};

namespace {

constexpr char kFrameKey[] = "afx.filedlg";
constexpr int kFrameWidth = 480;
constexpr int kFrameHeight = 150;
constexpr char kReplaceQuestion[] = "%s already exists.\nDo you want to replace it?";

LRESULT CALLBACK FileDialogFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);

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

LRESULT CALLBACK FileDialogFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    auto state = winplat::GetWindowExtensionAs<FileDialogFrame>(frame, kFrameKey);
    if (state && state->Command(frame, LOWORD(wParam), HIWORD(wParam))) return 0;
  }
  return ::DefDlgProcA(frame, message, wParam, lParam);
}

}  // namespace

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL open_file_dialog, LPCSTR default_ext, LPCSTR file_name, DWORD flags,
                         LPCSTR filter, CWnd* parent)
    : CDialog(0u, parent), m_ofn{}, m_bOpenFileDialog(open_file_dialog) {
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.Flags = flags | OFN_EXPLORER;
  m_ofn.lpstrDefExt = default_ext;
  m_ofn.lpstrFile = file_name_;
  m_ofn.nMaxFile = sizeof file_name_;
  m_ofn.lpstrFileTitle = file_title_;
  m_ofn.nMaxFileTitle = sizeof file_title_;
  if (file_name) std::snprintf(file_name_, sizeof file_name_, "%s", file_name);
  if (filter) {
    filter_ = filter;
    for (char& c : filter_) {
      if (c == '|') c = '\0';
    }
    filter_.push_back('\0');  // the list ends with two zeros
    m_ofn.lpstrFilter = filter_.c_str();
  }
}

HWND CFileDialog::Frame() const {
  return m_hWnd ? ::GetParent(m_hWnd) : nullptr;
}

INT_PTR CFileDialog::DoModal() {
  afxdlg::SetLastCommonDialogError(0);
  // The child template, found before anything is shown.
  std::shared_ptr<const DialogTemplate> child;
  if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && m_ofn.lpTemplateName) {
    child =
        IS_INTRESOURCE(m_ofn.lpTemplateName)
            ? winres::FindDialogTemplate(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(m_ofn.lpTemplateName)))
            : winres::FindDialogTemplate(m_ofn.lpTemplateName);
    if (!child) {
      afxdlg::SetLastCommonDialogError(CDERR_FINDRESFAILURE);
      return IDCANCEL;
    }
  }
  static const DialogTemplate kEmptyChild{
      0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, {0, 0, 0, 0}, "MS Shell Dlg", 8, {}};

  const char* title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (m_bOpenFileDialog ? "Open" : "Save As");
  const std::vector<afxdlg::FrameControl> controls = {
      {-1, "Static", 0, {8, 12, 80, 28}, "Look in:"},
      {AFX_IDC_FILE_FOLDER, "Edit", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {90, 8, 470, 30}, ""},
      {-1, "Static", 0, {8, 52, 80, 68}, "File name:"},
      {AFX_IDC_FILE_NAME, "Edit", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {90, 48, 380, 70}, ""},
      {IDOK,
       "Button",
       WS_TABSTOP | BS_DEFPUSHBUTTON,
       {390, 48, 470, 72},
       m_bOpenFileDialog ? "&Open" : "&Save"},
      {-1, "Static", 0, {8, 88, 80, 104}, "Files of type:"},
      {AFX_IDC_FILE_TYPE, "ComboBox", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {90, 84, 380, 200}, ""},
      {IDCANCEL, "Button", WS_TABSTOP, {390, 84, 470, 108}, "Cancel"},
  };
  HWND owner = m_ofn.hwndOwner ? m_ofn.hwndOwner : ModalOwner();
  HWND frame = afxdlg::MakeFrame(owner, title, kFrameWidth, kFrameHeight, controls, FileDialogFrameProc);
  if (!frame) {
    afxdlg::SetLastCommonDialogError(CDERR_INITIALIZATION);
    return IDCANCEL;
  }
  auto state = std::make_shared<FileDialogFrame>();
  state->dialog = this;
  winplat::SetWindowExtension(frame, kFrameKey, state);

  // The filter descriptions, the starting filter, folder and name.
  HWND types = ::GetDlgItem(frame, AFX_IDC_FILE_TYPE);
  int type_count = 0;
  for (const char* p = m_ofn.lpstrFilter; p && *p;) {
    const char* pattern = p + std::strlen(p) + 1;
    ::SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
    ++type_count;
    if (!*pattern) break;
    p = pattern + std::strlen(pattern) + 1;
  }
  const int first_type = m_ofn.nFilterIndex >= 1 && static_cast<int>(m_ofn.nFilterIndex) <= type_count
                             ? static_cast<int>(m_ofn.nFilterIndex) - 1
                             : 0;
  if (type_count > 0) ::SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(first_type), 0);
  const std::string folder =
      m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : CurrentFolder();
  ::SetWindowTextA(::GetDlgItem(frame, AFX_IDC_FILE_FOLDER), folder.c_str());
  std::string initial;
  if (m_ofn.lpstrFile && m_ofn.nMaxFile > 0)
    initial.assign(m_ofn.lpstrFile, strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile));
  ::SetWindowTextA(::GetDlgItem(frame, AFX_IDC_FILE_NAME), initial.c_str());

  // The object's own window: the child dialog below the frame's controls.
  const DialogTemplate& child_template = child ? *child : kEmptyChild;
  if (!CreateFromTemplate(child_template, frame)) {
    ::DestroyWindow(frame);
    afxdlg::SetLastCommonDialogError(CDERR_INITIALIZATION);
    return IDCANCEL;
  }
  RECT child_rect{};
  ::GetWindowRect(m_hWnd, &child_rect);
  const int child_height = child_rect.bottom - child_rect.top;
  ::MoveWindow(m_hWnd, 0, kFrameHeight - 30, kFrameWidth, child_height, FALSE);
  ::SetWindowPos(frame, nullptr, 0, 0, kFrameWidth, kFrameHeight + child_height, SWP_NOMOVE | SWP_NOZORDER);
  ::SetFocus(::GetDlgItem(frame, AFX_IDC_FILE_NAME));

  const INT_PTR result =
      RunModal(frame, static_cast<int>(m_bOpenFileDialog ? AFX_IDD_FILEOPEN : AFX_IDD_FILESAVE));
  return result == IDOK ? IDOK : IDCANCEL;
}

bool CFileDialog::HandleFrameCommand(HWND frame, int id, int code) {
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
  if (id == AFX_IDC_FILE_TYPE && code == CBN_SELCHANGE) {
    const LRESULT selection = ::SendMessageA(::GetDlgItem(frame, AFX_IDC_FILE_TYPE), CB_GETCURSEL, 0, 0);
    if (selection >= 0) m_ofn.nFilterIndex = static_cast<DWORD>(selection + 1);
    return true;
  }
  return false;
}

void CFileDialog::TypedNames(std::string* folder, std::vector<std::string>* names) const {
  HWND frame = Frame();
  *folder = afxdlg::WindowText(::GetDlgItem(frame, AFX_IDC_FILE_FOLDER));
  const std::string typed = afxdlg::WindowText(::GetDlgItem(frame, AFX_IDC_FILE_NAME));
  names->clear();
  if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && typed.find('"') != std::string::npos) {
    *names = SplitQuoted(typed);
  } else if (!Trimmed(typed).empty()) {
    names->push_back(Trimmed(typed));
  }
  if (m_ofn.lpstrDefExt && *m_ofn.lpstrDefExt) {
    for (std::string& name : *names) {
      if (ExtensionDot(name) == std::string::npos) name += std::string(".") + m_ofn.lpstrDefExt;
    }
  }
}

CFileDialog::Accept CFileDialog::AcceptName(HWND frame) {
  std::string folder;
  std::vector<std::string> names;
  TypedNames(&folder, &names);
  if (names.empty()) return Accept::Refused;  // nothing typed yet
  const LRESULT selection = ::SendMessageA(::GetDlgItem(frame, AFX_IDC_FILE_TYPE), CB_GETCURSEL, 0, 0);
  if (selection >= 0) m_ofn.nFilterIndex = static_cast<DWORD>(selection + 1);

  if (names.size() == 1) {
    const std::string path = Join(folder, names[0]);
    if (!m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
      CString question;
      question.Format(kReplaceQuestion, NamePart(path).c_str());
      const char* title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "Save As";
      if (::MessageBoxA(frame, question, title, MB_YESNO | MB_ICONWARNING) != IDYES) return Accept::Refused;
    }
    if (!m_ofn.lpstrFile || path.size() + 1 > m_ofn.nMaxFile) {
      afxdlg::SetLastCommonDialogError(FNERR_BUFFERTOOSMALL);
      return Accept::Failed;
    }
    std::memcpy(m_ofn.lpstrFile, path.c_str(), path.size() + 1);
    if (path.size() + 2 <= m_ofn.nMaxFile) m_ofn.lpstrFile[path.size() + 1] = '\0';
    const std::size_t slash = LastSeparator(path);
    const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = ExtensionDot(path);
    m_ofn.nFileOffset = static_cast<WORD>(std::min<std::size_t>(name_at, 0xFFFF));
    m_ofn.nFileExtension =
        static_cast<WORD>(dot == std::string::npos ? 0 : std::min<std::size_t>(dot + 1, 0xFFFF));
    if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle > 0) {
      std::snprintf(m_ofn.lpstrFileTitle, m_ofn.nMaxFileTitle, "%s", path.c_str() + name_at);
    }
  } else {
    // The folder, then each name, each ended by a zero, and one zero more.
    std::string list = folder;
    list.push_back('\0');
    for (const std::string& name : names) {
      list += name;
      list.push_back('\0');
    }
    list.push_back('\0');
    if (!m_ofn.lpstrFile || list.size() > m_ofn.nMaxFile) {
      afxdlg::SetLastCommonDialogError(FNERR_BUFFERTOOSMALL);
      return Accept::Failed;
    }
    std::memcpy(m_ofn.lpstrFile, list.data(), list.size());
    m_ofn.nFileOffset = static_cast<WORD>(std::min<std::size_t>(folder.size() + 1, 0xFFFF));
    m_ofn.nFileExtension = 0;
    if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle > 0) m_ofn.lpstrFileTitle[0] = '\0';
  }
  if (OnFileNameOK()) return Accept::Refused;
  return Accept::Accepted;
}

BOOL CFileDialog::OnFileNameOK() {
  return FALSE;
}

CString CFileDialog::GetPathName() const {
  if (m_hWnd && Frame()) {
    std::string folder;
    std::vector<std::string> names;
    TypedNames(&folder, &names);
    return CString(names.size() == 1 ? Join(folder, names[0]) : folder);
  }
  return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : "");
}

CString CFileDialog::GetFileName() const {
  if (m_hWnd && Frame()) return CString(afxdlg::WindowText(::GetDlgItem(Frame(), AFX_IDC_FILE_NAME)));
  if (m_ofn.lpstrFileTitle && *m_ofn.lpstrFileTitle) return CString(m_ofn.lpstrFileTitle);
  return CString(NamePart(m_ofn.lpstrFile ? m_ofn.lpstrFile : ""));
}

CString CFileDialog::GetFileExt() const {
  const std::string name = GetFileName().str();
  const std::size_t dot = ExtensionDot(name);
  return dot == std::string::npos ? CString() : CString(name.substr(dot + 1));
}

CString CFileDialog::GetFileTitle() const {
  const std::string name = GetFileName().str();
  const std::size_t dot = ExtensionDot(name);
  return CString(dot == std::string::npos ? name : name.substr(0, dot));
}

CString CFileDialog::GetFolderPath() const {
  if (m_hWnd && Frame()) return CString(afxdlg::WindowText(::GetDlgItem(Frame(), AFX_IDC_FILE_FOLDER)));
  const std::string path = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
  if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.lpstrFile && m_ofn.nFileOffset == path.size() + 1) {
    return CString(path);  // several files: the buffer starts with their folder
  }
  const std::size_t slash = LastSeparator(path);
  return CString(slash == std::string::npos ? std::string() : path.substr(0, slash));
}

POSITION CFileDialog::GetStartPosition() const {
  if (!m_ofn.lpstrFile || !*m_ofn.lpstrFile) return nullptr;
  return reinterpret_cast<POSITION>(m_ofn.lpstrFile);
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  const char* at = reinterpret_cast<const char*>(pos);
  if (!at) return CString();
  const char* buffer = m_ofn.lpstrFile;
  if (at == buffer) {
    // One file: the buffer holds its path alone.
    const std::size_t length = strnlen(buffer, m_ofn.nMaxFile);
    const char* after = buffer + length + 1;
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || length + 1 >= m_ofn.nMaxFile || !*after) {
      pos = nullptr;
      return CString(buffer);
    }
    at = after;
  }
  const std::string name = at;
  const char* next = at + name.size() + 1;
  pos = *next ? reinterpret_cast<POSITION>(const_cast<char*>(next)) : nullptr;
  return CString(Join(buffer, name));
}
