/*
 * Lists the pockets recorded as full and polls the scanner until they have been emptied. The
 * recorded flags come from the application's scan state and the live status from the driver. A
 * timer tick takes a copy of the flags, clears the pockets the status reports as emptied, and ends
 * the dialog with OK when nothing is left. The panel's stop button is turned into a Cancel
 * command, so both ways of giving up take one path.
 */
#include "app/scanning/rm_check_dlg.h"

#include "app/application/app_messages.h"
#include "app/application/test_app.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/dialog_ids.h"

#include <string>

IMPLEMENT_DYNAMIC(CRmCheckdlg, CDialog)

BEGIN_MESSAGE_MAP(CRmCheckdlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(WM_APP_PANELEVENT, OnPanelEvent)
END_MESSAGE_MAP()

namespace {

int RecordedPockets() {
  const CTestApp* app = GetTestApp();
  return app ? app->m_Scan.m_nPocketFlags.load() : 0;
}

// A failing query reads as 0: nothing full, nothing emptied.
std::int32_t QueryPockets(std::int32_t number) {
  std::int32_t value = 0;
  CScanner* scanner = GetAppScanner();
  if (!scanner || scanner->ParGet(number, &value) != kdx::kOk) return 0;
  return value;
}

// Needs both signs: the full bit gone and the empty bit set. A status of 0 therefore empties
// nothing, and a failed query cannot end the dialog while pockets are recorded.
bool Emptied(std::int32_t status, int pocket) {
  return !(status & kdx::kPocketFullBits[pocket]) && (status & kdx::kPocketEmptyBits[pocket]);
}

}  // namespace

CRmCheckdlg::CRmCheckdlg(CWnd* parent) : CDialog(IDD_POCKETS_FULL, parent) {}

BOOL CRmCheckdlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_POCKETS_MESSAGE, GetLangString(kTextPocketsMessage));
  SetDlgItemText(IDCANCEL, GetLangString(kTextButtonCancel));
  // Status 0 hides no pocket, so the list starts with all recorded ones; the first check of the
  // scanner follows a second later.
  UpdatePocketText(RecordedPockets(), 0);
  SetTimer(kTimerId, 1000, nullptr);
  return TRUE;
}

void CRmCheckdlg::UpdatePocketText(int flags, int status) {
  std::string text = std::string(GetLangString(kTextPocketsFullList)) + "   ";
  for (int pocket = 0; pocket < 3; ++pocket) {
    if ((flags & kdx::kPocketFullBits[pocket]) && !(status & kdx::kPocketEmptyBits[pocket])) {
      text += static_cast<char>('1' + pocket);
      text += "  ";
    }
  }
  if (text.size() > MAX_PATH - 1) text.resize(MAX_PATH - 1);
  SetDlgItemText(IDC_POCKETS_LIST, text.c_str());
}

void CRmCheckdlg::OnTimer(UINT_PTR id) {
  if (id != kTimerId) {
    CDialog::OnTimer(id);
    return;
  }
  int flags = RecordedPockets();
  const std::int32_t status = QueryPockets(KDX_PAR_POCKET_STATUS);
  for (int pocket = 0; pocket < 3; ++pocket) {
    if (Emptied(status, pocket)) flags &= ~kdx::kPocketFullBits[pocket];
  }
  // Joined pockets 1 and 2 are emptied together.
  if (QueryPockets(KDX_PAR_354) && (Emptied(status, 0) || Emptied(status, 1))) flags &= ~0x30;
  if (!flags) {
    EndDialog(IDOK);
    return;
  }
  UpdatePocketText(RecordedPockets(), status);
}

void CRmCheckdlg::OnDestroy() {
  KillTimer(kTimerId);
  CDialog::OnDestroy();
}

LRESULT CRmCheckdlg::OnPanelEvent(WPARAM, LPARAM button) {
  // Posted, not sent, so this handler returns before the dialog starts to close.
  if (button == kdx::kPanelStop) PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  return 0;
}
