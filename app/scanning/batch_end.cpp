// The end of a batch run: the windows the run did not refill are emptied, the
// driver's end code is reported when it is an error, and the user goes on
// (the pockets emptied, or the next feeder load: a new worker) or stops.
#include "app/application/test_app.h"

#include "app/document/test_doc.h"
#include "app/scanner/driver_error_text.h"
#include "app/scanning/batch_thread.h"
#include "app/scanning/cont_dlg.h"
#include "app/scanning/rm_check_dlg.h"
#include "app/scanning/scan_message_box.h"

#include <cstdint>
#include <cstdio>

namespace {

void EmptyWindow(CTestDoc* window) {
  if (!window) return;
  window->ClearImage();
  window->RedrawViews();
}

}  // namespace

void CTestApp::ShowScanSpeed() {
  LARGE_INTEGER frequency{};
  ::QueryPerformanceFrequency(&frequency);
  const std::int64_t images = m_Scan.m_nImagesCounted;
  if (frequency.QuadPart <= 0 || images <= 0) return;
  const std::int64_t elapsed = m_Scan.ScanSpeedTimes[1] - m_Scan.ScanSpeedTimes[0];
  const std::int64_t ms = elapsed * 1000 / frequency.QuadPart;
  const std::int64_t per = elapsed * 1000 / images / frequency.QuadPart;
  std::int32_t a = 0, b = 0;
  if (m_pScanner) {
    m_pScanner->ParGet(KDX_PAR_IMAGES_A, &a);
    m_pScanner->ParGet(KDX_PAR_IMAGES_B, &b);
  }
  std::uint32_t sides = static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b);
  if (sides == 0) sides = 1;
  if (sides >= 8) sides = 8;
  char text[256];
  if (per > 0) {
    const std::int64_t ipm = 60000000 / per;
    const std::int64_t cpm = ipm / sides;
    std::snprintf(text, sizeof text,
                  "ScanSpeed\nTotal->%dimages\nTime->%d.%03dsec\nIPM->%d.%03d\nCPM->%d.%03d",
                  static_cast<int>(images), static_cast<int>(ms / 1000), static_cast<int>(ms % 1000),
                  static_cast<int>(ipm / 1000), static_cast<int>(ipm % 1000), static_cast<int>(cpm / 1000),
                  static_cast<int>(cpm % 1000));
  } else {
    // Faster than one image per millisecond: the figures have no divisor.
    std::snprintf(text, sizeof text,
                  "ScanSpeed\nTotal->%dimages\nTime->%d.%03dsec\nIPM->over 60000\nCPM->over %d",
                  static_cast<int>(images), static_cast<int>(ms / 1000), static_cast<int>(ms % 1000),
                  static_cast<int>(60000 / sides));
  }
  ShowScanMessageBox(MainWindowHandle(), text, "DebugScanSpeed", MB_OK | MB_ICONINFORMATION);
}

void CTestApp::EndBatchRun(int code) {
  const int views = m_Windows.m_nViewCount > 0 ? m_Windows.m_nViewCount : 1;
  if (m_Scan.m_bBatchToFile) {
    for (int n = m_Output.m_OutputName.m_nWindowCounter; n % views != 0; ++n)
      EmptyWindow(m_Windows.m_pPageDocs[n % views]);
    for (int i = 0; i < m_Scan.FileArray.GetSize(); ++i) {
      OutputDebugStringA(m_Scan.FileArray[i]);
      OutputDebugStringA("\n");
    }
  }
  if (GetProfileInt("", "DebugScanSpeed", 0) != 0 && m_Scan.m_nImagesCounted > 1) ShowScanSpeed();
  m_Scan.ScanSpeedTimes[0] = m_Scan.ScanSpeedTimes[1] = 0;
  // 6 and 34 are the driver's normal ends of a batch that delivered pages.
  if (m_Scan.m_nImagesCounted == 0 || (code != kdx::kEndNoPaper && code != kdx::kEndPocketFull))
    ShowScanMessageBox(MainWindowHandle(), GetDriverErrorText(code), m_pszAppName, MB_OK);

  std::int32_t feeder = 0;
  if (m_pScanner) m_pScanner->ParGet(KDX_PAR_FEEDER, &feeder);
  BOOL feeder_first = feeder == 0;
  m_Scan.m_nImagesCounted = 0;
  // The continue dialog: the next feeder load, or stop.
  const auto go_on = [&feeder_first] {
    CContDlg next;
    next.m_bStart = FALSE;
    next.m_bFeederFirst = feeder_first;
    if (next.DoModal() != IDOK) return false;
    feeder_first = next.m_bFeederFirst;
    return true;
  };

  bool restart = false;
  if (m_Scan.m_nPocketFlags != 0 && code == kdx::kEndPocketFull) {
    CRmCheckdlg pockets;
    if (pockets.DoModal() != IDCANCEL) {
      if (m_pScanner) m_pScanner->ParSet(KDX_PAR_FEEDER, feeder);
      restart = true;
    }
  }
  if (!restart && go_on()) {
    // Full pockets are emptied first; giving that up asks again.
    for (;;) {
      if (!CheckPocketsFull()) {
        restart = true;
        break;
      }
      CRmCheckdlg pockets;
      if (pockets.DoModal() == IDOK) {
        restart = true;
        break;
      }
      if (!go_on()) break;
    }
    if (restart && m_pScanner) m_pScanner->ParSet(KDX_PAR_FEEDER, feeder_first ? 0 : 1);
  }
  // Cleared before the next run starts, so none of its pocket events is lost.
  m_Scan.m_nPocketFlags = 0;
  if (restart && StartBatchWorker()) return;
  StopBatch();
}

void CTestApp::StopBatch() {
  m_Scan.m_bScanning = 0;
  if (m_Scan.m_bBatchToPrint) EndBatchPrintJob();
  const int views = m_Windows.m_nViewCount > 0 ? m_Windows.m_nViewCount : 1;
  ShowPages(views * (m_Scan.m_nCurrentPage / views));
}

void CTestApp::StopBatchByApplication() {
  m_Scan.FileArray.RemoveAll();
  m_Scan.MicrList.RemoveAll();
  m_Scan.m_bScanning = 0;
  if (m_Scan.m_bBatchToPrint) EndBatchPrintJob();
  m_Scan.ScanSpeedTimes[0] = m_Scan.ScanSpeedTimes[1] = 0;
  ResetAllViews();
  m_Scan.m_nPageCount = 0;
  m_Scan.m_nCurrentPage = 0;
}
