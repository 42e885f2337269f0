// Opening the scanner on demand, and the two commands that talk to it without
// scanning: the scanner's one-shot command and the driver's settings dialog.
#include "app/application/test_app.h"

#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/scanner/driver_error_text.h"
#include "app/scanner/panel_callback.h"
#include "app/settings/product_names.h"

#include <cstdio>

int CTestApp::CancelPanelRead() {
  return static_cast<int>(GetProfileInt("", "CancelPanelRead", 0));
}

// Needs a scanner object. The callback's address travels as the integer value of a driver
// parameter; with CancelPanelRead set, the parameter is not touched at all.
void CTestApp::RegisterPanelCallback() {
  if (!CancelPanelRead())
    m_pScanner->ParSet(KDX_PAR_PANEL_CALLBACK, reinterpret_cast<std::intptr_t>(&PanelEventCallback));
}

// Reads the driver's current value and sends it back through SetDoubleFeedDetect, which also sets
// the matching mode and disarms the one-shot mode. A read of 1 thus sends 1 and 1; a failed read
// that leaves the variable alone counts as off.
void CTestApp::ReadDoubleFeedDetect() {
  std::int32_t on = 0;
  m_pScanner->ParGet(KDX_PAR_DBLFEED, &on);
  SetDoubleFeedDetect(on);
}

int CTestApp::OpenScanner() {
  // The flag alone is not trusted: the scanner may have been closed since.
  if (m_Scan.m_bScannerOpen && m_pScanner && m_pScanner->IsOpen()) return 1;
  // Cleared before the attempt, so a failed reopen does not leave the flag set.
  m_Scan.m_bScannerOpen = 0;
  const KdxResult code = m_pScanner ? m_pScanner->Open() : kdx::kErrDriverNotFound;
  if (code == kdx::kOk) {
    m_Scan.m_bScannerOpen = 1;
    OutputDebugStringA("KdxProbe 0\n");
    // The settings go in first, because the double-feed value read below must be the one they
    // restored.
    LoadDriverSettings();
    RegisterPanelCallback();
    ReadDoubleFeedDetect();
    return 1;
  }
  const char* text = code == kdx::kErrNoScanner || code == kdx::kErrDriverNotFound
                         ? GetLangString(kTextScannerNotFound)
                         : GetDriverErrorText(code);
  ::MessageBoxA(MainWindowHandle(), text, GetProductTitle(), MB_OK);
  return 0;
}

void CTestApp::OnScannerCommand() {
  // The scan test stands first so that a running scan keeps OpenScanner from being called.
  if (m_Scan.m_bScanning || !OpenScanner()) return;
  const KdxResult result = m_pScanner->ParSet(KDX_PAR_176, 3);
  // Running out of paper is a normal end here and gets no box.
  if (result != kdx::kOk && result != kdx::kEndNoPaper)
    ::MessageBoxA(MainWindowHandle(), GetDriverErrorText(result), m_pszAppName, MB_OK);
}

void CTestApp::OnScannerSetting() {
  if (!OpenScanner()) return;
  const KdxResult result = m_pScanner->DrvSetDialog(0, MainWindowHandle());
  // Sent again whatever the dialog returned; its result only goes to the debug output.
  RegisterPanelCallback();
  ReadDoubleFeedDetect();
  char line[64];
  std::snprintf(line, sizeof line, "KdxDrvSetDialog %d\n", result);
  OutputDebugStringA(line);
}
