/*
 * Wraps the common open and save dialogs around an OPENFILENAMEA in m_ofn, which callers may
 * adjust between construction and DoModal. DoModal hands the object to Hook through a thread-local
 * pointer; Hook attaches it to the child dialog inside the frame and passes the OK check to
 * OnFileNameOK. The name getters ask the frame while m_hWnd is set and otherwise read the buffers
 * in m_ofn. After a multiple choice, GetStartPosition and GetNextPathName walk that same buffer.
 */
#include <afx/file_dialog.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The dialog whose Windows dialog is being made on this thread: its hook
// takes the child window for it.
thread_local CFileDialog* dialog_being_made = nullptr;

std::size_t LastSeparator(const std::string& path) {
  return path.find_last_of("/\\");
}

// The position of the extension's dot in a name, or npos.
std::size_t ExtensionDot(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = LastSeparator(name);
  return slash != std::string::npos && dot != std::string::npos && dot < slash ? std::string::npos : dot;
}

}  // namespace

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL open_file_dialog, LPCSTR default_ext, LPCSTR file_name, DWORD flags,
                         LPCSTR filter, CWnd* parent)
    : CDialog(0u, parent), m_ofn{}, m_bOpenFileDialog(open_file_dialog) {
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.Flags = flags | OFN_EXPLORER;
  m_ofn.lpstrDefExt = default_ext;
  // Points into the object itself; a caller may substitute a larger buffer before DoModal, setting
  // nMaxFile with it.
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
    // "A|*.a" becomes A, zero, *.a, zero, and the string's own terminator supplies the second
    // zero.
    filter_.push_back('\0');  // the list ends with two zeros
    m_ofn.lpstrFilter = filter_.c_str();
  }
}

UINT_PTR CALLBACK CFileDialog::Hook(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    CFileDialog* dialog = dialog_being_made;
    // Cleared at once, so that another dialog opened on this thread during the setup below is not
    // taken for this one.
    dialog_being_made = nullptr;
    if (!dialog || dialog->m_hWnd) return 0;
    dialog->SubclassDialog(child);
    const UINT id = dialog->m_bOpenFileDialog ? AFX_IDD_FILEOPEN : AFX_IDD_FILESAVE;
    winplat::SetDialogIdentity(::GetParent(child), static_cast<int>(id),
                               dialog->GetRuntimeClass()->m_lpszClassName);
    dialog->SendInitDialog(lParam);
    return 0;
  }
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_FILEOK) {
    auto* dialog = dynamic_cast<CFileDialog*>(CWnd::FromHandlePermanent(child));
    // Nonzero refuses the name and leaves the dialog open; a child with no CFileDialog attached
    // accepts it.
    return dialog && dialog->OnFileNameOK() ? 1 : 0;
  }
  return 0;
}

INT_PTR CFileDialog::DoModal() {
  const HWND given_owner = m_ofn.hwndOwner;
  if (!given_owner) m_ofn.hwndOwner = ModalOwner();
  m_ofn.Flags |= OFN_ENABLEHOOK;
  m_ofn.lpfnHook = &CFileDialog::Hook;
  dialog_being_made = this;
  const BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
  // When the call fails before making a dialog, the hook has not run and the pointer would
  // otherwise stay set.
  dialog_being_made = nullptr;
  m_ofn.hwndOwner = given_owner;
  // IDCANCEL covers failure too; CommDlgExtendedError tells the two apart.
  return chosen ? IDOK : IDCANCEL;
}

BOOL CFileDialog::OnFileNameOK() {
  return FALSE;
}

CString CFileDialog::FrameText(UINT query) const {
  HWND frame = ::GetParent(m_hWnd);
  // The first call only asks for the size, terminator included: "a.tif" needs 6.
  const auto needed = ::SendMessageA(frame, query, 0, 0);
  if (needed <= 0) return CString();
  std::vector<char> text(static_cast<std::size_t>(needed));
  ::SendMessageA(frame, query, text.size(), reinterpret_cast<LPARAM>(text.data()));
  return CString(text.data());
}

CString CFileDialog::GetPathName() const {
  if (m_hWnd) return FrameText(CDM_GETFILEPATH);
  return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : "");
}

CString CFileDialog::GetFileName() const {
  if (m_hWnd) return FrameText(CDM_GETSPEC);
  if (m_ofn.lpstrFileTitle && *m_ofn.lpstrFileTitle) return CString(m_ofn.lpstrFileTitle);
  const std::string path = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
  const std::size_t slash = LastSeparator(path);
  return CString(slash == std::string::npos ? path : path.substr(slash + 1));
}

CString CFileDialog::GetFileExt() const {
  const std::string name = GetFileName().str();
  // The last dot decides: "page.tar.gz" has the extension "gz" and the title "page.tar".
  const std::size_t dot = ExtensionDot(name);
  return dot == std::string::npos ? CString() : CString(name.substr(dot + 1));
}

CString CFileDialog::GetFileTitle() const {
  const std::string name = GetFileName().str();
  const std::size_t dot = ExtensionDot(name);
  return CString(dot == std::string::npos ? name : name.substr(0, dot));
}

CString CFileDialog::GetFolderPath() const {
  if (m_hWnd) return FrameText(CDM_GETFOLDERPATH);
  const std::string path = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
  // With folder "/d" the names start at offset 3, just past its terminator; a single "/d/a.tif"
  // also has offset 3 but length 8.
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

// Positions are addresses in the buffer, which must stay unchanged during the walk. For "/d",
// "a.tif", "b.tif" and a final empty string, the first call skips the folder, returns "/d/a.tif"
// and moves pos to offset 9; the second returns "/d/b.tif" and sets pos to null.
CString CFileDialog::GetNextPathName(POSITION& pos) const {
  const char* at = reinterpret_cast<const char*>(pos);
  if (!at) return CString();
  const char* buffer = m_ofn.lpstrFile;
  if (at == buffer) {
    // One file: the buffer holds its path alone.
    const std::size_t length = strnlen(buffer, m_ofn.nMaxFile);
    const char* after = buffer + length + 1;
    // The length test comes before *after, which could otherwise lie past the buffer's end.
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || length + 1 >= m_ofn.nMaxFile || !*after) {
      pos = nullptr;
      return CString(buffer);
    }
    at = after;
  }
  // Several: the folder, then the names.
  const std::string folder = buffer;
  const std::string name = at;
  const char* next = at + name.size() + 1;
  pos = *next ? reinterpret_cast<POSITION>(const_cast<char*>(next)) : nullptr;
  if (!name.empty() && name[0] == '/') return CString(name);
  return CString(folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name);
}
