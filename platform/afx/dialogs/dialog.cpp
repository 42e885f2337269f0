#include <afx/dialog.h>
#include <afx/win_app.h>
#include <afx/wnd_messages.h>
#include <win/resources.h>

#include <windows.h>

#include <strings.h>
#include <memory>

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

// The font of a dialog's template, which the dialog and its controls use; it
// goes with the dialog's window.
struct DialogFont : winplat::WindowExtension {
  HFONT font = nullptr;
  void OnWindowDestroyed(HWND) override {
    if (font) ::DeleteObject(font);
    font = nullptr;
  }
};

HFONT MakeTemplateFont(const DialogTemplate& t, HWND dialog) {
  if (!t.font_face || !*t.font_face || t.font_points <= 0) return nullptr;
  // Points at 96 pixels per inch, as a negative (character) height.
  const int height = -((t.font_points * 96 + 36) / 72);
  HFONT font = ::CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                             t.font_face);
  if (!font) return nullptr;
  auto holder = std::make_shared<DialogFont>();
  holder->font = font;
  winplat::SetWindowExtension(dialog, "afx.dlgfont", holder);
  return font;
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

namespace {

bool IsFieldClass(const char* name) {
  return name && (strcasecmp(name, "Edit") == 0 || strcasecmp(name, "ListBox") == 0);
}

// An icon static of a template names its icon ("#128"), as a dialog
// resource does; the dialog gives it that icon.
void GiveTemplateIcon(HWND control, const DialogItemTemplate& item) {
  const bool icon_static =
      item.class_name && strcasecmp(item.class_name, "Static") == 0 && (item.style & SS_TYPEMASK) == SS_ICON;
  if (!icon_static || !item.text || !item.text[0]) return;
  if (HICON icon = ::LoadIconA(nullptr, item.text)) {
    ::SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  }
}

}  // namespace

BOOL CDialog::CreateFromTemplate(const DialogTemplate& t, HWND parent) {
  if (m_hWnd) return FALSE;
  const bool child = (t.style & WS_CHILD) != 0;
  DWORD style = t.style & ~static_cast<DWORD>(WS_VISIBLE);
  if (!child) style |= WS_POPUP;
  RECT rect = winres::DialogUnitsToPixels(t.rect);
  // The template gives the client area; the frame goes around it.
  RECT frame{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  ::AdjustWindowRectEx(&frame, style, FALSE, t.ex_style);
  rect.right = rect.left + (frame.right - frame.left);
  rect.bottom = rect.top + (frame.bottom - frame.top);
  if (!child && parent) {
    // A popup is placed from its owner's corner, or centred on it.
    RECT owner{};
    ::GetWindowRect(parent, &owner);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    int x = owner.left + rect.left;
    int y = owner.top + rect.top;
    if (t.style & DS_CENTER) {
      x = owner.left + ((owner.right - owner.left) - width) / 2;
      y = owner.top + ((owner.bottom - owner.top) - height) / 2;
    }
    rect = RECT{x, y, x + width, y + height};
  }
  HWND hwnd =
      ::CreateWindowExA(t.ex_style, WC_DIALOG, t.caption ? t.caption : "", style, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
  if (!hwnd) return FALSE;
  Attach(hwnd);
  super_proc_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));

  HFONT font = MakeTemplateFont(t, hwnd);
  if (font) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (const DialogItemTemplate& item : t.items) {
    const RECT r = winres::DialogUnitsToPixels(item.rect);
    // In the 3-D look a bordered field is drawn sunken.
    DWORD item_style = item.style | WS_CHILD;
    DWORD item_ex_style = item.ex_style;
    if ((item_style & WS_BORDER) && IsFieldClass(item.class_name)) {
      item_style &= ~static_cast<DWORD>(WS_BORDER);
      item_ex_style |= WS_EX_CLIENTEDGE;
    }
    HWND control =
        ::CreateWindowExA(item_ex_style, item.class_name, item.text ? item.text : "", item_style, r.left,
                          r.top, r.right - r.left, r.bottom - r.top, hwnd,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), nullptr, nullptr);
    if (!control) {
      // A dialog without all its controls would misbehave: it is not made.
      DestroyWindow();
      return FALSE;
    }
    if (font) ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    GiveTemplateIcon(control, item);
  }
  HWND first = FirstTabStop(hwnd);
  if (SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0) && m_hWnd) {
    if (HWND focus = FirstTabStop(m_hWnd)) ::SetFocus(focus);
  }
  if (!m_hWnd) return FALSE;  // destroyed by its own initialisation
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
  *rect = RECT{winres::DialogUnitsToPixelsX(rect->left), winres::DialogUnitsToPixelsY(rect->top),
               winres::DialogUnitsToPixelsX(rect->right), winres::DialogUnitsToPixelsY(rect->bottom)};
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
