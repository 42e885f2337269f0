// CDialog: a dialog made from a template, modal (DoModal, on any thread) or
// modeless (Create). The dialog window is of the dialog class "#32770"; its
// controls are made from the template's items by their class names.
//
// A modal dialog is owned by the top-level window of its parent, or by the
// application's main window when it has none; it is known to the operator by
// its template id and its run-time class name. OK runs UpdateData(TRUE) and
// ends the dialog with IDOK (a failed exchange keeps it open); Cancel ends it
// with IDCANCEL. Enter presses the default button, Escape is Cancel.
#pragma once

#include <afx/data_exchange.h>
#include <afx/wnd.h>
#include <win/dialog_template.h>

#include <memory>

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() = default;
  explicit CDialog(UINT template_id, CWnd* parent = nullptr);
  explicit CDialog(LPCSTR template_name, CWnd* parent = nullptr);
  ~CDialog() override;

  // Runs the dialog modally on the calling thread: the EndDialog result, or
  // -1 when the template is missing or the dialog cannot be created.
  virtual INT_PTR DoModal();

  // Creates the dialog modeless, owned by the top-level window of parent (the
  // main window when null; none when parent is the desktop window). It shows
  // itself when its template is WS_VISIBLE.
  using CWnd::Create;
  virtual BOOL Create(UINT template_id, CWnd* parent = nullptr);
  virtual BOOL Create(LPCSTR template_name, CWnd* parent = nullptr);

  // WM_INITDIALOG. The default puts the members into the controls
  // (UpdateData(FALSE)); TRUE lets the dialog focus its first control.
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int result);

  // Runs DoDataExchange: TRUE saves the controls into the members (and
  // validates), FALSE loads the controls. FALSE when an exchange failed.
  BOOL UpdateData(BOOL save_and_validate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

  void GotoDlgCtrl(CWnd* control);
  // DM_GETDEFID's answer: MAKELONG(id, DC_HASDEFID), or 0 without a default.
  DWORD GetDefID() const;
  void SetDefID(UINT id);
  void MapDialogRect(LPRECT rect) const;

  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  const char* m_lpszTemplateName = nullptr;  // a named template, or null
  UINT m_nIDHelp = 0;                        // the template's number
  CWnd* m_pParentWnd = nullptr;

 protected:
  // The template, found by number or name.
  std::shared_ptr<const DialogTemplate> FindTemplate() const;
  // Makes the dialog window and its controls from the template and sends
  // WM_INITDIALOG; parent is the owner of a popup or the parent of a child
  // template. FALSE, with nothing left, when a window cannot be made.
  BOOL CreateFromTemplate(const DialogTemplate& dialog_template, HWND parent);
  // Takes a dialog window made elsewhere: attaches it and routes its messages
  // through the message map, the dialog class's procedure behind it.
  void SubclassDialog(HWND hwnd);
  // Sends WM_INITDIALOG through the message map and, on TRUE, focuses the
  // first control that takes Tab. FALSE when the dialog destroyed itself.
  BOOL SendInitDialog(LPARAM init_param);
  // The window a modal dialog is owned by.
  HWND ModalOwner() const;
  // The modal loop over an existing dialog window: identity for the operator,
  // the loop, then the window destroyed. Returns the EndDialog result.
  INT_PTR RunModal(HWND loop_window, int template_id);

  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

 private:
  WNDPROC super_proc_ = nullptr;
  DECLARE_MESSAGE_MAP()
};

// The window that stands for the desktop as a parent: a dialog created with it
// has no owner.
CWnd* AfxGetDesktopWindow();
