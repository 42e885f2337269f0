// The scanner's events and the panel buttons while no dialog or box is open.
#include "app/scanning/scanner_events.h"

#include "app/application/test_app.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/log/program_log.h"
#include "app/res/command_ids.h"
#include "app/scanning/dbl_feed_dlg.h"
#include "app/scanning/scan_message_box.h"

#include <string>

std::atomic<int> BatchStopFlag{0};

namespace {

constexpr std::int32_t kPocket12 = 0x30;

void LogEvent(const char* name) {
  if (IsLogEnabled()) LogPrintf("%s", name);
}

}  // namespace

// What lparam and status mean depends on the reason: pocket bits in lparam for a pocket event,
// whether to act in status for a double feed, and warning bits in status for the imprinter.
extern "C" std::int32_t DecidePocket(std::int32_t reason, std::intptr_t lparam, std::int32_t status) {
  if (IsLogEnabled())
    LogPrintf("DecidePocket : dwReason : %d, lParam : %d, nStatus : %d", reason, static_cast<int>(lparam),
              status);
  CTestApp* app = GetTestApp();
  switch (reason) {
    case kdx::kEventPocket:
      LogEvent("CBR_POCKET_EVENT");
      return app ? app->SetPocketFlags(lparam) : static_cast<std::int32_t>(lparam & kdx::kPocketFullMask);
    case kdx::kEventDoubleFeed:
      LogEvent("CBR_DBLFEED_EVENT");
      if (app) app->OnDoubleFeed(lparam, status != 0);
      return 0;
    case kdx::kEventImprinterWarning:
      LogEvent("CBR_IMP_WARNING");
      if (app) app->ShowImprinterWarning(status);
      return 0;
    default:
      return reason - 10;
  }
}

// Replaces the whole record, so pockets missing from the new value are forgotten. The pockets-full
// dialog reads this same field.
int CTestApp::SetPocketFlags(std::intptr_t pockets) {
  const int flags = static_cast<int>(pockets & kdx::kPocketFullMask);
  m_Scan.m_nPocketFlags = flags;
  return flags;
}

int CTestApp::CheckPocketsFull() {
  std::int32_t status = 0;
  std::int32_t joined = 0;
  if (m_pScanner) {
    // A failed query counts as no pocket full, whatever it left in the variable.
    if (m_pScanner->ParGet(KDX_PAR_POCKET_STATUS, &status) != kdx::kOk) status = 0;
    // Joined pockets 1 and 2 count as full only together.
    if (m_pScanner->ParGet(KDX_PAR_354, &joined) == kdx::kOk && joined && (status & kPocket12) != kPocket12)
      status &= ~kPocket12;
  }
  const int flags = status & kdx::kPocketFullMask;
  // Returning 0 leaves the earlier record as it was; only a full pocket overwrites it. With joined
  // pockets, a status of 0x10 is cut to 0 above and ends here, while 0x30 passes.
  if (!flags) return 0;
  m_Scan.m_nPocketFlags = flags;
  return 1;
}

void CTestApp::SetDoubleFeedMode(int on) {
  // Stored even without a scanner, because OnDoubleFeed decides by this field and not by asking
  // the driver.
  m_Scan.m_bDoubleFeedMode = on;
  if (!m_pScanner) return;
  m_pScanner->ParSet(KDX_PAR_DBLFEED, on);
  m_pScanner->ParSet(KDX_PAR_DBLFEED_MODE, on ? 2 : 0);
}

void CTestApp::OnDoubleFeed(std::intptr_t lparam, bool act) {
  if (!act || !m_pScanner) return;
  if (m_Scan.m_bDoubleFeedMode) {
    // The one-shot mode is used up: this sheet goes on without a question.
    SetDoubleFeedDetect(1);
    if (lparam == 1) m_pScanner->ParSet(KDX_PAR_DBLFEED_CONTINUE, 0);
    return;
  }
  PageRecord sheet{};
  // The size is filled in before the driver sees the record, as ScannedPage::Read does too.
  sheet.size = sizeof sheet;
  // Only a sheet the driver gave is shown and handed back.
  const bool read = m_pScanner->ReadPage(&sheet) == kdx::kOk;
  CDblFeedDlg dialog(m_pMainWnd, read ? &sheet : nullptr);
  if (dialog.DoModal() == IDOK) {
    m_pScanner->ParSet(KDX_PAR_DBLFEED_CONTINUE, 0);
  } else {
    // Set before the abort, so code that notices the aborted scan already finds the flag.
    BatchStopFlag = 1;
    m_pScanner->AbortScan();
  }
  // The dialog was given a pointer to this sheet, so it goes back only after the dialog has
  // closed, on either answer.
  if (read) m_pScanner->ReleaseImage(&sheet);
}

void CTestApp::ShowImprinterWarning(int status) {
  const HWND main = MainWindowHandle();
  const auto show = [&](int headline, int advice) {
    const std::string text = std::string(GetLangString(headline)) + "\n\n" + GetLangString(advice);
    ShowScanMessageBox(main, text.c_str(), m_pszAppName, MB_OK);
  };
  // Bits 1 and 2 share one box, with 1 taking precedence, while bit 4 is tested on its own: status
  // 3 shows only the ink warning, status 5 the ink warning and then the cartridge one.
  if (status & 1) {
    show(kTextImprinterInkLow, kTextImprinterInkLowAdvice);
  } else if (status & 2) {
    show(kTextImprinterCartridge, kTextImprinterCartridgeAdvice);
  }
  if (status & 4) show(kTextImprinterCartridge, kTextImprinterCartridgeAdvice);
}

void CTestApp::ToggleDoubleFeed(BOOL held) {
  if (held) {
    SetDoubleFeedMode(1);
    return;
  }
  // Stays 0 without a scanner, so a short press then asks for detection to be switched on.
  std::int32_t on = 0;
  if (m_pScanner) m_pScanner->ParGet(KDX_PAR_DBLFEED, &on);
  SetDoubleFeedDetect(on == 0);
}

void CTestApp::OnPanelStart(BOOL held) {
  // Ignored during a scan, so a press can neither start a second one nor send the held-button
  // command into it.
  if (m_Scan.m_bScanning) return;
  if (held) {
    if (m_pScanner) m_pScanner->ParSet(KDX_PAR_176, 3);
    return;
  }
  ::PostMessageA(MainWindowHandle(), WM_COMMAND, ID_SCAN_PAGE, 0);
}

void CTestApp::OnPanelStop(BOOL) {
  // Works only while a scan runs, the opposite of the start and double-feed buttons.
  if (m_Scan.m_bScanning) ::PostMessageA(MainWindowHandle(), WM_COMMAND, ID_CANCEL_SCAN, 0);
}

void CTestApp::OnPanelDoubleFeed(BOOL held) {
  if (m_Scan.m_bScanning) return;
  ToggleDoubleFeed(held);
}
