/*
 * Fills a dialog from the language table and turns the answer into an OK or Cancel result plus
 * m_bFeederFirst. OnInitDialog reads m_bStart and m_bFeederFirst, so the caller sets both before
 * the dialog opens. Panel buttons arrive as messages; start (pressed, not held) and stop become
 * the same clicks a mouse would make.
 */
#include "app/scanning/cont_dlg.h"

#include "app/application/app_messages.h"
#include "app/application/test_app.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/dialog_ids.h"

IMPLEMENT_DYNAMIC(CContDlg, CDialog)

BEGIN_MESSAGE_MAP(CContDlg, CDialog)
ON_MESSAGE(WM_APP_PANELEVENT, OnPanelEvent)
END_MESSAGE_MAP()

CContDlg::CContDlg(CWnd* parent) : CDialog(IDD_CONTINUE, parent) {}

BOOL CContDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(GetLangString(kTextContinueCaption));
  SendDlgItemMessage(IDC_CONTINUE_FEEDER, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(GetLangString(kTextFeederFrontOnly)));
  SendDlgItemMessage(IDC_CONTINUE_FEEDER, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(GetLangString(kTextFeederBothSides)));
  // The index relies on the order of the two additions above, so the list must not sort: TRUE
  // selects entry 0, front only.
  SendDlgItemMessage(IDC_CONTINUE_FEEDER, CB_SETCURSEL, m_bFeederFirst ? 0 : 1);
  SetDlgItemText(IDC_CONTINUE_FEEDER_LABEL, GetLangString(kTextContinueFeederLabel));
  SetDlgItemText(IDOK, GetLangString(m_bStart ? kTextContinueStart : kTextContinueContinue));
  SetDlgItemText(IDCANCEL, GetLangString(kTextContinueStop));
  return TRUE;
}

void CContDlg::OnOK() {
  // Without a selection CB_GETCURSEL gives -1, which counts as both sides. Cancel leaves the
  // member unchanged.
  m_bFeederFirst = SendDlgItemMessage(IDC_CONTINUE_FEEDER, CB_GETCURSEL) == 0;
  EndDialog(IDOK);
}

LRESULT CContDlg::OnPanelEvent(WPARAM action, LPARAM button) {
  const bool held = action == kdx::kPanelHeld;
  CTestApp* app = GetTestApp();
  switch (button) {
    case kdx::kPanelStart:
      if (held) {
        if (CScanner* scanner = GetAppScanner()) scanner->ParSet(KDX_PAR_176, 3);
      } else {
        // Posted, so this handler returns before OnOK ends the dialog.
        PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      }
      break;
    case kdx::kPanelStop:
      PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      break;
    case kdx::kPanelDoubleFeed:
      if (app) app->ToggleDoubleFeed(held);
      break;
    default:
      break;
  }
  return 0;
}
