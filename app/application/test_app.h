// CTestApp: the program's one application object. It starts the program,
// holds the state that scanning, saving, reviewing and printing share, owns
// the scanner object and gives access to the settings in config.ini.
#pragma once

#include "app/application/output_settings.h"
#include "app/application/page_windows_state.h"
#include "app/application/print_settings.h"
#include "app/application/review_state.h"
#include "app/application/scan_session.h"
#include "app/document/image_desc.h"
#include "app/frames/app_message_handlers.h"
#include "app/scanner/scanner.h"

#include <afx/afx.h>

class CTestDoc;
class ScannedPage;

class CTestApp : public CWinApp, public AppMessageHandlers {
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
  // Gives a print dialog fresh copies of the kept printer selection in place
  // of its own blocks; nothing when no selection is kept.
  void LoadPrinterSelection(PRINTDLGA* pd);

  // Printing (app/printing): the Print and Print Setup commands and the
  // print format (ID_PRINT_ACTUAL_SIZE, ID_PRINT_FIT_PAPER, ID_PRINT_PIXEL).
  void OnFilePrint();
  void OnFilePrintSetup();
  void OnPrintFormat(UINT id);
  void OnUpdatePrintFormat(CCmdUI* cmd);
  int GetPrintMode() const;

  void OnScannerCommand();
  void OnScannerSetting();
  void OnTiffSetting();
  void OnJpegSetting();
  void OnMicrSetting();

  // Naming and saving the pages of a batch to files, and Save As (app/output).
  // Each takes the output options it is given, or reads them when called
  // without.
  // The TIFF and MICR settings in config.ini with the JPEG quality in effect.
  OutputOptions ReadOutputOptions() const;
  // The name of the page being saved into buffer: 0, or nonzero when it does
  // not fit.
  int MakeOutputFileName(char* buffer, int size, const char* code_line);
  int MakeOutputFileName(char* buffer, int size, const char* code_line, const MicrOptions& micr);
  // Saves a batch page in the batch's file type; a page of a multi-page file
  // gets its page marker behind the path. 0, or nonzero on failure.
  int SaveScannedPage(PageMessage* message, char* path, int size);
  int SaveScannedPage(PageMessage* message, char* path, int size, const OutputOptions& options);
  // 0 or -1; the code line goes into the TIFF description when MICR2TAG is on.
  int SaveImageTiff(const PageRecord* page, const char* path, int compression, const char* code_line);
  int SaveImageTiff(const PageRecord* page, const char* path, int compression, const char* code_line,
                    const OutputOptions& options);
  // save_JPEG's result, or -1.
  int SaveImageJpeg(const PageRecord* page, const char* path);
  int SaveImageJpeg(const PageRecord* page, const char* path, int quality);
  void OnFileSaveAs();
  void OnUpdateSaveAs(CCmdUI* cmd);
  // The document of the active page window, or null.
  CTestDoc* ActivePageDocument() const;

  // Help (app/help): the help file of the user's language, the About box and
  // the image information of the active page window.
  void OnHelp();
  void OnAppAbout();
  void OnImageInfo();

  // The page list (app/pages): File Open, the next and previous page
  // commands, the one, two and four windows commands.
  void OnFileOpen();
  void OnNextPage();
  void OnPrevPage();
  void OnUpdateNextPage(CCmdUI* cmd);
  void OnUpdatePrevPage(CCmdUI* cmd);
  void OnViewOne();
  void OnViewTwo();
  void OnViewFour();
  void OnUpdateViewOne(CCmdUI* cmd);
  void OnUpdateViewTwo(CCmdUI* cmd);
  void OnUpdateViewFour(CCmdUI* cmd);
  // Shows the group of pages that holds `index`; an entry that cannot be
  // shown is reported and leaves the list. The window of `index` becomes the
  // active one. Nothing while a scan runs or for a negative index.
  void ShowPages(int index);
  // Empties every page window in use.
  void ResetAllViews();
  // Loads entry `index` of the page list into page window `window` (0..3): 0,
  // or negative when the page is not shown.
  int LoadPage(int window, int index);
  // The file loaders: a page of a TIFF file (0 or -1), a BMP or JPEG file (1
  // or 0). On success the description holds a buffer from AllocImageBuffer.
  int LoadTiffPage(ImageDesc* image, const char* path, int page);
  int LoadBmpPage(ImageDesc* image, const char* path);
  int LoadJpegPage(ImageDesc* image, const char* path);
  // The code line of page `index`, or empty.
  CString GetFileMicrText(int index) const;
  // A scanned page to the page window whose turn it is (the window counter
  // modulo the window count), made active when there are several; the
  // document's result.
  int ShowPageInNextView(const PageRecord* record, const char* title);
  // Labels that window's page with its code line; nothing without one.
  void SetPageTitle(const MicrText* code_line);

  // Enabling by the application's state (app/application): busy while a
  // scan runs or the MICR review is open.
  bool IsBusy() const;
  void OnUpdateIdle(CCmdUI* cmd);
  void OnUpdateNotScanning(CCmdUI* cmd);
  void OnUpdateNeedsPages(CCmdUI* cmd);
  void OnUpdateCancelScan(CCmdUI* cmd);
  void OnUpdateMicrConfirm(CCmdUI* cmd);

  // The MICR review (app/micr): the modeless review dialog, its steps through
  // the page list with front and back pages shown together, and finding and
  // correcting the current page's code line.
  void OnMicrConfirm();
  void OnMicrNext() override;
  void OnMicrPrev() override;
  void OnMicrCorrected(const char* text, WPARAM unused) override;
  void MicrNextPage();
  void MicrPrevPage();
  // The review dialog's window is gone.
  void OnMicrDialogClosed();
  // Puts the current page's code line into the open review dialog.
  void ShowMicrOfCurrentFile();
  // The current page's code line, from where the MICR settings put it: the
  // TIFF description, then the MICR log, then the file name; empty when none
  // has it. buffer holds 128 bytes.
  void FindMicrOfCurrentFile(char* buffer) const;
  // Tag 270 of that page (from 1) of a TIFF file into buffer (cut to size - 1
  // characters); the buffer stays as it was when the file, page or tag is not
  // there or the tag is implausibly large.
  static void ReadTiffDescription(const char* path, int page, char* buffer, int size);
  // The code line between the last two '$' of the name's file-name part into
  // buffer (128 bytes, cut to 127 characters): empty without a '$'; untouched
  // when the only '$' that counts starts the file name.
  static void GetMicrFromFileName(const char* name, char* buffer);
  // Renames the current page's file after the corrected code line and puts
  // the new name into its page-list entry: 0 or -1. new_name (MAX_PATH bytes)
  // receives the new name as soon as it is known; when the name already names
  // the page file nothing is moved (0, the old name). A page of a multi-page
  // file is never renamed (0, new_name empty).
  int RenameFileByMicr(const char* code_line, char* new_name);
  // Carries a corrected code line to the current page's log line, file name
  // and description tag, as the MICR settings say.
  void ApplyMicrCorrection(const char* code_line);

  // The single-page scan (app/scanning): the two commands, the page and end
  // messages of its worker, and the parameters set back after it.
  void OnScanPage();
  void OnScanPageWithOverride();
  void OnPageScanned(PageMessage* message, int status) override;
  void RestoreQueuedParams();
  // Wait (a bounded time) for the single-page worker, or the batch worker of
  // the latest run, to end and forget it.
  void EndScanPageThread(DWORD timeout_ms);
  void EndBatchThread(DWORD timeout_ms);

  // The batch scan (app/scanning): its two commands, Cancel Scan, and the
  // handler of its worker's page and end messages.
  void OnScanBatchToFile();
  void OnScanBatchToPrint();
  void OnCancelScan();
  void OnBatchPage(PageMessage* message, int status) override;

  // The scanner's events (app/scanning), reported by the driver on a thread
  // of its choice, and the panel buttons while no dialog or box is open.
  int SetPocketFlags(std::intptr_t pockets);
  // 1, recording the full pockets, when a pocket is full; else 0.
  int CheckPocketsFull();
  // Arms (or ends) the one-shot double-feed mode.
  void SetDoubleFeedMode(int on);
  // Panel button 4: turns detection over (pressed) or arms the one-shot mode
  // (held).
  void ToggleDoubleFeed(BOOL held);
  void OnDoubleFeed(std::intptr_t lparam, bool act);
  void ShowImprinterWarning(int status);
  void OnPanelStart(BOOL held) override;
  void OnPanelStop(BOOL held) override;
  void OnPanelDoubleFeed(BOOL held) override;

  // Shared state, in groups by role; each value has one owner (start values
  // in the groups, the constructor and InitInstance).
  ScanSession m_Scan;
  OutputSettings m_Output;
  PrintSettings m_Print;
  ReviewState m_Review;
  PageWindows m_Windows;
  HACCEL m_hAccelTable = nullptr;
  // The printer selection is the framework's own, so the print loop and the
  // program's print commands share one.
  using CWinApp::m_hDevMode;
  using CWinApp::m_hDevNames;
  CScanner* m_pScanner = nullptr;

 private:
  int CancelPanelRead();
  void RegisterPanelCallback();
  void ReadDoubleFeedDetect();
  HWND MainWindowHandle() const;
  void ShowNoPrinter();
  void UpdateViewCountCommand(CCmdUI* cmd, int count);
  void ChangeViewCount(int count);
  int NextViewIndex() const;
  // The review shows the current page with its back page in two windows, or
  // alone in one.
  void PairCurrentPageForReview();

  // Keeps a scanned page in its temporary file and lists it: 0, or nonzero
  // when it could not be kept (the page is then not listed).
  int KeepScannedPage(ScannedPage& page);
  void RememberTempName(const char* name);
  // The batch's parts (app/scanning): asking for the output of a file batch
  // (false when the user cancelled or the name was refused), starting a
  // worker run, one page, a failed page, the end of a run and the stop.
  bool AskBatchOutput();
  bool StartBatchWorker();
  void HandleBatchPage(ScannedPage page);
  // Stops the batch for a page that cannot be kept: the window (if given)
  // drops its image, the text (if any) is shown, the scan is aborted, and the
  // page goes back as far as it is still its own.
  void FailBatchPage(ScannedPage page, CTestDoc* window, const char* text);
  void EndBatchRun(int code);
  void ShowScanSpeed();
  void StopBatch();
  void StopBatchByApplication();
  void EndBatchPrintJob();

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
