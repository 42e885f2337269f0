#include <afx/dialog.h>
#include <afx/win_app.h>
#include <afx/wnd_messages.h>
#include <win/resources.h>

#include <windows.h>

#include <algorithm>

namespace {

// The desktop as a parent: a CWnd without a window.
CWnd& Desktop() {
  static auto* desktop = new CWnd;
  return *desktop;
}

HWND TopLevelOf(HWND hwnd) {
  HWND root = hwnd ? ::GetAncestor(hwnd, GA_ROOT) : nullptr;
  return root ? root : hwnd;
}

// The first control that takes the focus by Tab, or null.
HWND FirstTabStop(HWND dialog) {
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrA(child, GWL_STYLE));
    if ((style & WS_TABSTOP) && !(style & WS_DISABLED) && (style & WS_VISIBLE)) return child;
  }
  return nullptr;
}

// Where the focus goes first: the first control Tab reaches, or when that
// is a radio button, the checked button of its group.
HWND FirstFocus(HWND dialog) {
  HWND first = FirstTabStop(dialog);
  if (!first || !(::SendMessageA(first, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) return first;
  for (HWND member = first; member; member = ::GetWindow(member, GW_HWNDNEXT)) {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrA(member, GWL_STYLE));
    if (member != first && (style & WS_GROUP)) break;
    if ((style & WS_VISIBLE) && !(style & WS_DISABLED) &&
        (::SendMessageA(member, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
        ::SendMessageA(member, BM_GETCHECK, 0, 0) == BST_CHECKED) {
      return member;
    }
  }
  return first;
}

// A popup whose template leaves its place open (at 0, 0) comes up centred on
// its owner, or on the screen when it has none, as users expect of a dialog;
// one the template places, or centres itself, keeps that place. It stays on
// the screen, its caption first.
void CentreOnOwner(HWND dialog, const DialogTemplate& t, HWND owner) {
  if ((t.style & (WS_CHILD | DS_CENTER)) || t.rect.x != 0 || t.rect.y != 0) return;
  if (owner && (!::IsWindowVisible(owner) || ::IsIconic(owner))) return;
  RECT rect{};
  ::GetWindowRect(dialog, &rect);
  const POINT place = winplat::CentredOver(owner, rect.right - rect.left, rect.bottom - rect.top);
  ::SetWindowPos(dialog, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CWnd* CWnd::GetDesktopWindow() {
  return &Desktop();
}
CWnd* AfxGetDesktopWindow() {
  return &Desktop();
}

void CWnd::CheckDlgButton(int id, UINT check) {
  ::SendMessageA(::GetDlgItem(m_hWnd, id), BM_SETCHECK, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  HWND button = ::GetDlgItem(m_hWnd, id);
  return button ? static_cast<UINT>(::SendMessageA(button, BM_GETCHECK, 0, 0)) : 0;
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT template_id, CWnd* parent) : m_nIDHelp(template_id), m_pParentWnd(parent) {}

CDialog::CDialog(LPCSTR template_name, CWnd* parent)
    : m_lpszTemplateName(template_name), m_pParentWnd(parent) {}

CDialog::~CDialog() {
  // The window must go while the object is still a CDialog: its default
  // processing is the dialog class's.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    HWND hwnd = Detach();
    ::DestroyWindow(hwnd);
  }
}

std::shared_ptr<const DialogTemplate> CDialog::FindTemplate() const {
  if (m_lpszTemplateName) return winres::FindDialogTemplate(m_lpszTemplateName);
  return winres::FindDialogTemplate(m_nIDHelp);
}

HWND CDialog::ModalOwner() const {
  if (m_pParentWnd == &Desktop()) return nullptr;
  if (m_pParentWnd && m_pParentWnd->m_hWnd) return TopLevelOf(m_pParentWnd->m_hWnd);
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : nullptr;
}

void CDialog::SubclassDialog(HWND hwnd) {
  Attach(hwnd);
  super_proc_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
}

BOOL CDialog::SendInitDialog(LPARAM init_param) {
  HWND first = FirstFocus(m_hWnd);
  if (SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init_param) && m_hWnd) {
    if (HWND focus = FirstFocus(m_hWnd)) ::SetFocus(focus);
  }
  return m_hWnd != nullptr;  // false when destroyed by its own initialisation
}

BOOL CDialog::CreateFromTemplate(const DialogTemplate& t, HWND parent) {
  if (m_hWnd) return FALSE;
  // The object takes the window before its font and controls come.
  HWND hwnd = winres::CreateDialogWindow(t, parent, [this](HWND created) { SubclassDialog(created); });
  if (!hwnd) {
    if (m_hWnd) Detach();
    return FALSE;
  }
  // Placed before its initialisation, which may move it elsewhere.
  CentreOnOwner(hwnd, t, parent);
  if (!SendInitDialog(0)) return FALSE;
  if (t.style & WS_VISIBLE) ShowWindow(SW_SHOW);
  return TRUE;
}

INT_PTR CDialog::RunModal(HWND loop_window, int template_id) {
  winplat::SetDialogIdentity(loop_window, template_id, GetRuntimeClass()->m_lpszClassName);
  const INT_PTR result = winplat::RunModalLoop(loop_window);
  if (::IsWindow(loop_window)) {
    ::ShowWindow(loop_window, SW_HIDE);
    ::DestroyWindow(loop_window);
  }
  return result;
}

INT_PTR CDialog::DoModal() {
  auto t = FindTemplate();
  if (!t) return -1;
  if (!CreateFromTemplate(*t, ModalOwner())) return -1;
  return RunModal(m_hWnd, static_cast<int>(t->id));
}

BOOL CDialog::Create(UINT template_id, CWnd* parent) {
  m_nIDHelp = template_id;
  m_lpszTemplateName = nullptr;
  m_pParentWnd = parent;
  auto t = FindTemplate();
  if (!t) return FALSE;
  HWND owner = (t->style & WS_CHILD) ? (parent ? parent->m_hWnd : nullptr) : ModalOwner();
  return CreateFromTemplate(*t, owner);
}

BOOL CDialog::Create(LPCSTR template_name, CWnd* parent) {
  m_lpszTemplateName = template_name;
  m_nIDHelp = 0;
  m_pParentWnd = parent;
  auto t = FindTemplate();
  if (!t) return FALSE;
  HWND owner = (t->style & WS_CHILD) ? (parent ? parent->m_hWnd : nullptr) : ModalOwner();
  return CreateFromTemplate(*t, owner);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;  // the failed control has the focus
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) {
  if (m_hWnd) ::EndDialog(m_hWnd, result);
}

BOOL CDialog::UpdateData(BOOL save_and_validate) {
  CDataExchange dx(this, save_and_validate);
  DoDataExchange(&dx);
  return !dx.m_bFailed;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (!control || !control->m_hWnd) return;
  ::SetFocus(control->m_hWnd);
  if (::SendMessageA(control->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
    ::SendMessageA(control->m_hWnd, EM_SETSEL, 0, -1);
  }
}

DWORD CDialog::GetDefID() const {
  return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::SetDefID(UINT id) {
  ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0);
}

void CDialog::MapDialogRect(LPRECT rect) const {
  if (!rect) return;
  // In the units of the dialog's own font.
  const int points = winres::DialogFontPoints(m_hWnd);
  *rect = RECT{
      winres::DialogUnitsToPixelsX(rect->left, points), winres::DialogUnitsToPixelsY(rect->top, points),
      winres::DialogUnitsToPixelsX(rect->right, points), winres::DialogUnitsToPixelsY(rect->bottom, points)};
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  // Keys and mouse messages of the dialog and its controls go through the
  // dialog manager (Enter, Escape, Tab).
  const bool input = (msg->message >= WM_KEYDOWN && msg->message <= WM_SYSKEYUP) ||
                     (msg->message >= WM_MOUSEMOVE && msg->message <= WM_MOUSEWHEEL);
  if (!input || !m_hWnd) return FALSE;
  return ::IsDialogMessageA(m_hWnd, msg);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (super_proc_) return ::CallWindowProcA(super_proc_, m_hWnd, message, wParam, lParam);
  return ::DefDlgProcA(m_hWnd, message, wParam, lParam);
}
