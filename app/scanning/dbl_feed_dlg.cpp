/*
 * Asks whether to go on after a double feed and lends the driver a child window for the picture.
 * OnInitDialog hands over the window first and then the page; OnOK and OnCancel both end the
 * preview before they end the dialog. Panel buttons post the same clicks and so take the same way
 * out.
 */
#include "app/scanning/dbl_feed_dlg.h"

#include "app/application/app_messages.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/dialog_ids.h"
#include "app/scanner/scanner.h"

IMPLEMENT_DYNAMIC(CDblFeedDlg, CDialog)

BEGIN_MESSAGE_MAP(CDblFeedDlg, CDialog)
ON_MESSAGE(WM_APP_PANELEVENT, OnPanelEvent)
END_MESSAGE_MAP()

namespace {

// Also runs when OnInitDialog set up no preview; without a scanner it does nothing.
void EndPreview() {
  if (CScanner* scanner = GetAppScanner()) scanner->ParSet(KDX_PAR_PREVIEW_END, 0);
}

}  // namespace

CDblFeedDlg::CDblFeedDlg(CWnd* parent, PageRecord* page) : CDialog(IDD_DOUBLE_FEED, parent), m_pPage(page) {}

BOOL CDblFeedDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(GetLangString(kTextDoubleFeedCaption));
  SetDlgItemText(IDC_DOUBLE_FEED_MESSAGE, GetLangString(kTextDoubleFeedMessage));
  SetDlgItemText(IDOK, GetLangString(kTextDoubleFeedContinue));
  SetDlgItemText(IDCANCEL, GetLangString(kTextDoubleFeedAbort));
  HWND preview = ::GetDlgItem(m_hWnd, IDC_DOUBLE_FEED_PREVIEW);
  CScanner* scanner = GetAppScanner();
  if (m_pPage && preview && scanner) {
    // A member, not a local: the driver gets its address, which stays valid after this function
    // returns.
    m_Preview = PreviewWindowInfo{sizeof(PreviewWindowInfo), preview, 0};
    scanner->ParSet(KDX_PAR_PREVIEW_WINDOW, reinterpret_cast<std::intptr_t>(&m_Preview));
    scanner->ParSet(KDX_PAR_PREVIEW_PAGE, reinterpret_cast<std::intptr_t>(m_pPage));
  }
  return TRUE;
}

void CDblFeedDlg::OnOK() {
  // Comes before EndDialog, while the preview window still exists.
  EndPreview();
  EndDialog(IDOK);
}

void CDblFeedDlg::OnCancel() {
  EndPreview();
  EndDialog(IDCANCEL);
}

// Button 1 continues, button 2 aborts, held or pressed.
LRESULT CDblFeedDlg::OnPanelEvent(WPARAM, LPARAM button) {
  if (button == kdx::kPanelStart) PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  if (button == kdx::kPanelStop) PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  return 0;
}
