// CTestApp: the program's one application object. It starts the program,
// holds the state that scanning, saving, reviewing and printing share, owns
// the scanner object and gives access to the settings in config.ini.
#pragma once

#include "app/scanner/scanner.h"

#include <afx/afx.h>

#include <cstdint>
#include <utility>
#include <vector>

class CMicrConf;
class CTestDoc;

// Naming state of a batch to files; the counter picks the page window of the
// next page.
struct OutputNameParts {
  int m_nWindowCounter = 0;
  CString m_strFolder;
  CString m_strPrefix;
  CString m_strExtension;
};

class CTestApp : public CWinApp {
 public:
  CTestApp();
  ~CTestApp() override;
  CTestApp(const CTestApp&) = delete;
  CTestApp& operator=(const CTestApp&) = delete;

  BOOL InitInstance() override;

  // One value of section/key of config.ini into the buffer (at most size - 1
  // characters); the default when missing; the buffer unchanged without a
  // settings folder.
  static void ReadSetting(const char* section, const char* key, const char* default_value, char* buffer,
                          int size);
  // Nonzero on success; 0, writing nothing, without a settings folder.
  static int WriteSetting(const char* section, const char* key, const char* value);

  // The application name and the registry key of the profile functions.
  void UseProductProfile();

  // The driver loads or saves its settings file (nothing without a folder).
  void LoadDriverSettings();
  void SaveDriverSettings();

  // 1 when the scanner is open (already, or now); 0 after a failure it has
  // reported in a message box.
  int OpenScanner();

  // Double-feed detection on or off; ends the one-shot double-feed mode.
  void SetDoubleFeedDetect(int on);
  // Deletes the temporary page files of the last single-page scan.
  void DeleteTempFiles();
  // Keeps copies of the printer's DEVMODE and DEVNAMES blocks (both or none).
  void SavePrinterSelection(HGLOBAL dev_mode, HGLOBAL dev_names);

  void OnScannerCommand();
  void OnScannerSetting();

  // Shared state (start values in the constructor and InitInstance).
  HACCEL m_hAccelTable = nullptr;
  int m_nImagesCounted = 0;
  int m_bAskOverwrite = 0;
  CRITICAL_SECTION m_csViews{};
  std::vector<std::pair<std::int32_t, std::int32_t>> RestoreQueue;
  CMicrConf* m_pMicrConf = nullptr;
  int m_nPocketFlags = 0;
  int m_bScanning = 0;
  int m_bBatchToFile = 0;
  int m_bBatchToPrint = 0;
  int m_bScannerOpen = 0;
  int m_bMicrRead = 0;
  int m_bDuplex = 0;
  int m_nImagesA = 1;
  int m_nImagesB = 1;
  OutputNameParts m_OutputName;
  int m_nFileCounter = 0;
  int m_bMultiPage = 0;
  int m_nTiffCompression = 0;
  int m_nJpegQuality = 75;
  CStringArray FileArray;
  CStringArray MicrList;
  int m_nPageCount = 0;
  int m_nCurrentPage = 0;
  int m_nViewCount = 1;
  int m_nPrintMode = 32791;
  // The printer selection is the framework's own, so the print loop and the
  // program's print commands share one.
  using CWinApp::m_hDevMode;
  using CWinApp::m_hDevNames;
  CTestDoc* m_pPageDocs[4] = {};
  char m_pTempNames[3][MAX_PATH] = {};
  char m_szPathB[MAX_PATH] = {};
  char m_szMicrA[128] = {};
  char m_szPathA2[MAX_PATH] = {};
  char m_szMicrA2[128] = {};
  int m_bDoubleFeedMode = 0;
  CScanner* m_pScanner = nullptr;

 private:
  int CancelPanelRead();
  void RegisterPanelCallback();
  void ReadDoubleFeedDetect();
  HWND MainWindowHandle() const;

  DECLARE_MESSAGE_MAP()
};

// The running application object, or null.
CTestApp* GetTestApp();

// The page-window count a "View_Number" text stands for: 1, 2 or 4 (anything
// else gives 1).
int ViewCountFromSetting(const char* text);
// The JPEG quality a "JPEG_Value" text stands for: "FALSE" and values outside
// 0..100 give 75, a text without a number 0.
int JpegQualityFromSetting(const char* text);
