#include "app/application/test_app.h"

#include "app/micr/micr_conf.h"
#include "app/res/command_ids.h"
#include "app/settings/driver_settings.h"
#include "app/settings/product_names.h"
#include "app/settings/settings_store.h"

#include <afx/print_dialog.h>

#include <cstddef>
#include <cstring>

namespace {

constexpr char kGeneral[] = "General Settings";

// A copy of a global-memory block, or null.
HGLOBAL CopyGlobalBlock(HGLOBAL block) {
  const SIZE_T size = GlobalSize(block);
  const void* from = GlobalLock(block);
  if (!from || size == 0) {
    if (from) GlobalUnlock(block);
    return nullptr;
  }
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (void* to = copy ? GlobalLock(copy) : nullptr) {
    std::memcpy(to, from, size);
    GlobalUnlock(copy);
  }
  GlobalUnlock(block);
  return copy;
}

void FreeGlobalBlock(HGLOBAL& block) {
  if (block) GlobalFree(block);
  block = nullptr;
}

}  // namespace

int ViewCountFromSetting(const char* text) {
  const long count = DecimalSettingValue(text);
  return count == 1 || count == 2 || count == 4 ? static_cast<int>(count) : 1;
}

int JpegQualityFromSetting(const char* text) {
  if (std::strcmp(text, "FALSE") == 0) return 75;
  const long quality = DecimalSettingValue(text);
  return quality < 0 || quality > 100 ? 75 : static_cast<int>(quality);
}

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_SCANNER_COMMAND, OnScannerCommand)
ON_COMMAND(ID_SCANNER_SETTING, OnScannerSetting)
ON_COMMAND(ID_SCAN_PAGE, OnScanPage)
ON_COMMAND(ID_SCAN_PAGE_OVERRIDE, OnScanPageWithOverride)
ON_COMMAND(ID_SCAN_BATCH_FILE, OnScanBatchToFile)
ON_COMMAND(ID_SCAN_BATCH_PRINT, OnScanBatchToPrint)
ON_COMMAND(ID_CANCEL_SCAN, OnCancelScan)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_NEXT_PAGE, OnNextPage)
ON_COMMAND(ID_PREV_PAGE, OnPrevPage)
ON_UPDATE_COMMAND_UI(ID_NEXT_PAGE, OnUpdateNextPage)
ON_UPDATE_COMMAND_UI(ID_PREV_PAGE, OnUpdatePrevPage)
ON_COMMAND(ID_VIEW_ONE, OnViewOne)
ON_COMMAND(ID_VIEW_TWO, OnViewTwo)
ON_COMMAND(ID_VIEW_FOUR, OnViewFour)
ON_UPDATE_COMMAND_UI(ID_VIEW_ONE, OnUpdateViewOne)
ON_UPDATE_COMMAND_UI(ID_VIEW_TWO, OnUpdateViewTwo)
ON_UPDATE_COMMAND_UI(ID_VIEW_FOUR, OnUpdateViewFour)
ON_COMMAND(ID_TIFF_SETTING, OnTiffSetting)
ON_COMMAND(ID_JPEG_SETTING, OnJpegSetting)
ON_COMMAND(ID_MICR_SETTING, OnMicrSetting)
ON_COMMAND(ID_MICR_CONFIRM, OnMicrConfirm)
ON_COMMAND(ID_SAVE_AS, OnFileSaveAs)
ON_UPDATE_COMMAND_UI(ID_SAVE_AS, OnUpdateSaveAs)
ON_COMMAND(ID_SHOW_HELP, OnHelp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_IMAGE_INFO, OnImageInfo)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
ON_COMMAND_RANGE(ID_PRINT_ACTUAL_SIZE, ID_PRINT_PIXEL, OnPrintFormat)
ON_UPDATE_COMMAND_UI_RANGE(ID_PRINT_ACTUAL_SIZE, ID_PRINT_PIXEL, OnUpdatePrintFormat)
// The rest of the enabling by the application's state; Help is always
// offered.
ON_UPDATE_COMMAND_UI(ID_APP_ABOUT, OnUpdateIdle)
ON_UPDATE_COMMAND_UI(ID_SCANNER_SETTING, OnUpdateIdle)
ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateIdle)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_SETUP, OnUpdateIdle)
ON_UPDATE_COMMAND_UI(ID_SCAN_PAGE, OnUpdateIdle)
ON_UPDATE_COMMAND_UI(ID_SCAN_PAGE_OVERRIDE, OnUpdateIdle)
ON_UPDATE_COMMAND_UI(ID_SCAN_BATCH_FILE, OnUpdateIdle)
ON_UPDATE_COMMAND_UI(ID_SCAN_BATCH_PRINT, OnUpdateIdle)
ON_UPDATE_COMMAND_UI(ID_CANCEL_SCAN, OnUpdateCancelScan)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateNeedsPages)
ON_UPDATE_COMMAND_UI(ID_TIFF_SETTING, OnUpdateIdle)
ON_UPDATE_COMMAND_UI(ID_JPEG_SETTING, OnUpdateIdle)
ON_UPDATE_COMMAND_UI(ID_MICR_CONFIRM, OnUpdateMicrConfirm)
ON_UPDATE_COMMAND_UI(ID_MICR_SETTING, OnUpdateIdle)
ON_UPDATE_COMMAND_UI(ID_IMAGE_INFO, OnUpdateNotScanning)
ON_UPDATE_COMMAND_UI(ID_SCANNER_COMMAND, OnUpdateNotScanning)
END_MESSAGE_MAP()

CTestApp::CTestApp() {
  OutputDebugStringA("CTestApp\n");
  m_Scan.FileArray.RemoveAll();
  m_Scan.MicrList.RemoveAll();

  // Without a settings folder the buffers keep their defaults.
  char view_number[16] = "1";
  ReadSetting(kGeneral, "View_Number", "1", view_number, sizeof view_number);
  m_Windows.m_nViewCount = ViewCountFromSetting(view_number);

  char jpeg_value[32] = "FALSE";
  ReadSetting(kGeneral, "JPEG_Value", "FALSE", jpeg_value, sizeof jpeg_value);
  m_Output.m_nJpegQuality = JpegQualityFromSetting(jpeg_value);

  // The default printer becomes the printer selection; without a printer
  // both blocks stay empty.
  CPrintDialog defaults(TRUE);
  if (defaults.GetDefaults()) SavePrinterSelection(defaults.m_pd.hDevMode, defaults.m_pd.hDevNames);
  FreeGlobalBlock(defaults.m_pd.hDevMode);
  FreeGlobalBlock(defaults.m_pd.hDevNames);
}

CTestApp::~CTestApp() {
  // An open review dialog has no owner window to close it with the program.
  if (CWnd* review = m_Review.m_pMicrConf) review->DestroyWindow();
  FreeGlobalBlock(m_hDevNames);
  FreeGlobalBlock(m_hDevMode);
  // A scan worker still running (its window gone) calls the scanner object
  // and this one: told to stop, it is waited for however long it takes, since
  // neither may go before it. The abort ends the driver's read, and with the
  // window gone the worker's messages return at once.
  if ((m_Scan.m_hScanPageThread || m_Scan.m_hBatchThread) && m_pScanner) m_pScanner->AbortScan();
  EndScanPageThread(INFINITE);
  EndBatchThread(INFINITE);
  if (m_Print.m_dcPrinter.GetSafeHdc()) EndBatchPrintJob();
  if (m_Scan.m_bScannerOpen && m_pScanner) m_pScanner->Close();
  DeleteTempFiles();
  delete m_pScanner;  // closes it again when needed
  m_pScanner = nullptr;
  OutputDebugStringA("~CTestApp\n");
}

void CTestApp::ReadSetting(const char* section, const char* key, const char* default_value, char* buffer,
                           int size) {
  if (size <= 0) return;
  ReadConfigValue(section, key, default_value, buffer, static_cast<std::size_t>(size));
}

int CTestApp::WriteSetting(const char* section, const char* key, const char* value) {
  return WriteConfigValue(section, key, value);
}

void CTestApp::UseProductProfile() {
  SetAppName(GetProductTitle());
  SetRegistryKey("Tarsk Electronics Inc.");
  LoadStdProfileSettings(4);
}

void CTestApp::LoadDriverSettings() {
  if (m_pScanner) ::LoadDriverSettings(*m_pScanner);
}

void CTestApp::SaveDriverSettings() {
  if (m_pScanner) ::SaveDriverSettings(*m_pScanner);
}

void CTestApp::SetDoubleFeedDetect(int on) {
  m_Scan.m_bDoubleFeedMode = 0;
  if (!m_pScanner) return;
  m_pScanner->ParSet(KDX_PAR_DBLFEED, on);
  m_pScanner->ParSet(KDX_PAR_DBLFEED_MODE, on ? 1 : 0);
}

void CTestApp::DeleteTempFiles() {
  for (char* name : m_Scan.m_pTempNames) {
    if (name[0]) DeleteFileA(name);  // a failure is ignored
    name[0] = '\0';
  }
  for (const CString& name : m_Scan.m_TempNamesBeyond) DeleteFileA(name);
  m_Scan.m_TempNamesBeyond.clear();
}

void CTestApp::SavePrinterSelection(HGLOBAL dev_mode, HGLOBAL dev_names) {
  FreeGlobalBlock(m_hDevMode);
  FreeGlobalBlock(m_hDevNames);
  if (!dev_mode || !dev_names) return;
  m_hDevMode = CopyGlobalBlock(dev_mode);
  m_hDevNames = CopyGlobalBlock(dev_names);
  if (!m_hDevMode || !m_hDevNames) {
    FreeGlobalBlock(m_hDevMode);
    FreeGlobalBlock(m_hDevNames);
    return;
  }
  // Copies are made by the print command's job, never by the printer: a
  // selection that kept the copies of one Print would multiply every later
  // job made from it (the print batch's cheques included).
  if (GlobalSize(m_hDevMode) < offsetof(DEVMODEA, dmCopies) + sizeof(DEVMODEA::dmCopies)) return;
  if (auto* settings = static_cast<DEVMODEA*>(GlobalLock(m_hDevMode))) {
    settings->dmCopies = 1;
    GlobalUnlock(m_hDevMode);
  }
}

void CTestApp::LoadPrinterSelection(PRINTDLGA* pd) {
  if (!pd || !m_hDevMode || !m_hDevNames) return;
  HGLOBAL mode = CopyGlobalBlock(m_hDevMode);
  HGLOBAL names = CopyGlobalBlock(m_hDevNames);
  if (!mode || !names) {
    FreeGlobalBlock(mode);
    FreeGlobalBlock(names);
    return;
  }
  FreeGlobalBlock(pd->hDevMode);
  FreeGlobalBlock(pd->hDevNames);
  pd->hDevMode = mode;
  pd->hDevNames = names;
}

HWND CTestApp::MainWindowHandle() const {
  return m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
}

CTestApp* GetTestApp() {
  return dynamic_cast<CTestApp*>(AfxGetApp());
}

CScanner* GetAppScanner() {
  CTestApp* app = GetTestApp();
  return app ? app->m_pScanner : nullptr;
}
