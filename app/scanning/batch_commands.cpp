// The batch commands: Scan batch to file, Scan batch to print and Cancel
// Scan. They ask for the output (or take the printer), the feeder load and
// empty pockets, set the batch state up and start the worker.
#include "app/application/test_app.h"

#include "app/helpers/error_message.h"
#include "app/helpers/path_helpers.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/output/file_setting_dialog.h"
#include "app/res/dialog_ids.h"
#include "app/scanning/batch_output.h"
#include "app/scanning/batch_thread.h"
#include "app/scanning/cont_dlg.h"
#include "app/scanning/rm_check_dlg.h"
#include "app/scanning/scanner_events.h"
#include "app/settings/product_names.h"

#include <afx/print_dialog.h>

#include <cstdio>
#include <string>

namespace {

constexpr char kGeneral[] = "General Settings";
constexpr char kBatchFilter[] = "TIFF Files (*.tif)|*.tif|JPEG Files (*.jpg)|*.jpg|BMP Files (*.bmp)|*.bmp||";

// Values are cut to the 512-byte buffer; the default comes back when the key is not stored.
std::string ReadGeneral(const char* key, const char* default_value) {
  char value[512] = {};
  CTestApp::ReadSetting(kGeneral, key, default_value, value, sizeof value);
  return value;
}

void WriteGeneral(const std::string& key, int value) {
  CTestApp::WriteSetting(kGeneral, key.c_str(), std::to_string(value).c_str());
}

// The driver's result code is dropped. The value starts at 0, so that is what callers see when the
// call writes nothing, for example with no driver bound.
std::int32_t DriverValue(CScanner& scanner, std::int32_t number) {
  std::int32_t value = 0;
  scanner.ParGet(number, &value);
  return value;
}

// The feeder load of a batch through the continue dialog: false when the
// user did not start; otherwise the driver's feeder is set from the choice.
bool AskFeeder(CScanner& scanner, bool* first) {
  CContDlg dialog;
  dialog.m_bStart = TRUE;
  // Only the value 1 preselects the second choice. The answer is written back the same way below:
  // 0 for first, 1 otherwise.
  dialog.m_bFeederFirst = DriverValue(scanner, KDX_PAR_FEEDER) != 1;
  if (dialog.DoModal() != IDOK) return false;
  *first = dialog.m_bFeederFirst != FALSE;
  scanner.ParSet(KDX_PAR_FEEDER, *first ? 0 : 1);
  return true;
}

// Frees the two global blocks the printer selection put into the structure. Clearing the handles
// keeps a second call from freeing them again.
void FreeDialogBlocks(PRINTDLGA& pd) {
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  pd.hDevMode = pd.hDevNames = nullptr;
}

}  // namespace

// Asks for the output file and fills m_Output from the answer. Every refusal returns false before
// m_Output is touched, so a cancelled dialog or a bad name leaves the previous output state as it
// was.
bool CTestApp::AskBatchOutput() {
  const BatchKind kind =
      BatchKindOf(DriverValue(*m_pScanner, KDX_PAR_169), DriverValue(*m_pScanner, KDX_PAR_20));
  // Each kind of batch keeps its own filter and multi-page settings, told apart by this key
  // prefix.
  const std::string prefix_key = BatchKindPrefix(kind);
  CStringArray lists;
  if (kind == BatchKind::Bilevel) {
    lists.Add(GetLangString(kTextBilevelCompressionList));
  } else {
    lists.Add(GetLangString(kTextGrayCompressionList));
    lists.Add(GetLangString(kTextJpegQualityList));
  }
  lists.Add(GetLangString(kTextUncompressedList));
  const int filter = BatchFilterFromSetting(ReadGeneral((prefix_key + "FILTER").c_str(), "1").c_str());
  int multi_page = BatchMultiPageFromSetting(ReadGeneral((prefix_key + "MULTIPAGE").c_str(), "0").c_str());

  CFileSettingDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ENABLETEMPLATE, kBatchFilter);
  dialog.m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_FILE_SETTINGS);
  // The dialog structure holds only a pointer to the text, so the title must live until DoModal
  // returns. The same goes for the folder below.
  const CString title = GetLangString(kTextFileSettingsTitle);
  dialog.m_ofn.lpstrTitle = title;
  dialog.m_ofn.nFilterIndex = static_cast<DWORD>(filter);
  dialog.SetCompressionLists(lists);
  // The dialog's filter index counts from 1, the choice from 0: filter 2, JPEG, becomes choice 1.
  dialog.SetChoices(filter - 1, 0, multi_page, 0);
  // The word FALSE stands for "no folder stored yet"; the dialog then picks its own starting
  // folder.
  const std::string folder = ReadGeneral("SaveDirectory", "FALSE");
  if (folder != "FALSE") dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return false;

  const CString path = dialog.GetPathName();
  const CString file_name = dialog.GetFileName();
  const CString output_folder = GetFolderPart(path);
  const int chosen_filter = static_cast<int>(dialog.m_ofn.nFilterIndex);
  CString type_text, compression_text;
  int chosen_multi_page = multi_page, rotate = 0;
  // When there is no selection to read, the stored multi-page value stays in force.
  if (dialog.GetSelection(&type_text, &compression_text, &chosen_multi_page, &rotate))
    multi_page = chosen_multi_page;
  // Kept before the name checks: a refused name still remembers them.
  if (!WriteSetting(kGeneral, "SaveDirectory", output_folder))
    ::OutputDebugStringA("SaveDirectory not stored\n");
  WriteGeneral(prefix_key + "FILTER", chosen_filter);
  WriteGeneral(prefix_key + "MULTIPAGE", multi_page);

  if (CountInvalidNameChars(file_name) != 0) {
    ShowErrorMessage(file_name, kTextBadFileName);
    return false;
  }
  // A title of 59 characters still passes; 60 is refused.
  if (dialog.GetFileTitle().GetLength() >= 60) {
    ::MessageBoxA(nullptr, GetLangString(kTextFileNameTooLong), GetProductTitle(), MB_OK);
    return false;
  }
  // Splits the chosen name into the parts from which each page's file name is built.
  CString prefix, extension;
  BatchNameParts(file_name, dialog.GetFileExt(), chosen_filter, &prefix, &extension);
  m_pScanner->ParSet(KDX_PAR_172, 0);
  m_Output.m_bMultiPage = multi_page;
  m_Output.m_OutputName.m_nWindowCounter = 0;
  m_Output.m_OutputName.m_strFolder = output_folder;
  m_Output.m_OutputName.m_strPrefix = prefix;
  m_Output.m_OutputName.m_strExtension = extension;
  m_Output.m_nFileCounter = 1;
  m_Scan.m_bMicrRead = DriverValue(*m_pScanner, KDX_PAR_MICR);
  // Read once: every page of the batch is named and saved by these.
  m_Output.m_BatchOptions = ReadOutputOptions();
  // Only a notice: a single file for all pages cannot carry a name per page, but the batch goes
  // on.
  if (extension == "tif") {
    if (multi_page && m_Output.m_BatchOptions.micr.to_file_name && m_Scan.m_bMicrRead)
      AfxMessageBox(GetLangString(kTextMultiPageNoMicrNames), MB_OK);
  }
  return true;
}

// Each step can end the command before the worker starts. The scanning flag is tested first,
// because the steps below reset state that a running batch still uses.
void CTestApp::OnScanBatchToFile() {
  if (m_Scan.m_bScanning || !OpenScanner()) return;
  m_Scan.m_nPocketFlags = 0;
  // The driver takes the callback's address as a plain integer value.
  m_pScanner->ParSet(KDX_PAR_EVENT_CALLBACK, reinterpret_cast<std::intptr_t>(&DecidePocket));
  if (!AskBatchOutput()) return;
  // Cleared once the output is accepted, so cancelling that dialog keeps the earlier pages, while
  // cancelling the feeder or pocket dialog after this does not.
  m_Scan.FileArray.RemoveAll();
  m_Scan.MicrList.RemoveAll();
  m_Scan.m_nPageCount = 0;
  // No page is current until the batch delivers one; 0 would already be the first.
  m_Scan.m_nCurrentPage = -1;

  bool first = true;
  if (!AskFeeder(*m_pScanner, &first)) return;
  m_Scan.m_bDuplex = first ? 0 : 1;
  m_Scan.m_nImagesA = DriverValue(*m_pScanner, KDX_PAR_IMAGES_A);
  // The first feeder choice counts as single-sided, so no images are expected for side B, whatever
  // the driver has set.
  m_Scan.m_nImagesB = first ? 0 : DriverValue(*m_pScanner, KDX_PAR_IMAGES_B);
  if (CheckPocketsFull()) {
    CRmCheckdlg pockets;
    if (pockets.DoModal() != IDOK) return;
  }
  // The two batch flags are set as a pair, so a flag left from an earlier run cannot send pages to
  // the wrong output.
  m_Scan.m_bBatchToFile = 1;
  m_Scan.m_bBatchToPrint = 0;
  m_Output.m_bAskOverwrite = 1;
  StartBatchWorker();
}

// Takes the same scanner and feeder steps as the file batch, then opens a print job before the
// worker starts, so that the worker finds a ready device context.
void CTestApp::OnScanBatchToPrint() {
  if (m_Scan.m_bScanning || !OpenScanner()) return;
  m_Scan.m_nPocketFlags = 0;
  m_pScanner->ParSet(KDX_PAR_EVENT_CALLBACK, reinterpret_cast<std::intptr_t>(&DecidePocket));
  bool first = true;
  if (!AskFeeder(*m_pScanner, &first)) return;
  if (CheckPocketsFull()) {
    CRmCheckdlg pockets;
    if (pockets.DoModal() != IDOK) return;
  }
  // The printer is checked before a device context is made for it.
  if (!m_hDevNames) {
    ShowNoPrinter();
    return;
  }
  CPrintDialog printer(FALSE, PD_USEDEVMODECOPIESANDCOLLATE, m_pMainWnd);
  LoadPrinterSelection(&printer.m_pd);
  HDC hdc = printer.CreatePrinterDC();
  // The device context no longer needs the blocks once it is made, so they are released on the
  // failure path as well.
  FreeDialogBlocks(printer.m_pd);
  if (!hdc) {
    ShowNoPrinter();
    return;
  }
  DOCINFOA info{};
  info.cbSize = sizeof info;
  info.lpszDocName = "ScanBatchPrint";
  // StartDoc reports failure with zero or a negative number. The context is not attached to
  // anything yet, so it is deleted right here.
  if (::StartDocA(hdc, &info) <= 0) {
    ::DeleteDC(hdc);
    ::MessageBoxA(MainWindowHandle(), "StartDoc Failed!!", nullptr, MB_OK);
    return;
  }
  // From here m_dcPrinter owns the context, and EndBatchPrintJob is what closes the job and
  // deletes it.
  m_Print.m_dcPrinter.Attach(hdc);
  m_Scan.m_bBatchToPrint = 1;
  m_Scan.m_bBatchToFile = 0;
  // Without a worker nobody else would finish the started document.
  if (!StartBatchWorker()) EndBatchPrintJob();
}

bool CTestApp::StartBatchWorker() {
  // The worker of the run before is past its last use of the driver (it
  // waits in its end message, or has returned); it ends on its own.
  if (m_Scan.m_hBatchThread) ::CloseHandle(m_Scan.m_hBatchThread);
  // Both are set before the thread is created, because it may start running before CreateThread
  // returns.
  m_Scan.m_nImagesCounted = 0;
  m_Scan.m_bScanning = 1;
  m_Scan.m_hBatchThread = ::CreateThread(nullptr, 0, ScanBatchThread, MainWindowHandle(), 0, nullptr);
  if (m_Scan.m_hBatchThread) return true;
  // Taken back on failure, or the batch commands would refuse to run from then on.
  m_Scan.m_bScanning = 0;
  return false;
}

// Does nothing to the printer when no context is attached, so a repeated call is harmless. The
// document is ended before its context is deleted, since EndDoc needs it.
void CTestApp::EndBatchPrintJob() {
  if (m_Print.m_dcPrinter.GetSafeHdc()) {
    ::EndDoc(m_Print.m_dcPrinter);
    m_Print.m_dcPrinter.DeleteDC();
  }
  m_Scan.m_bBatchToPrint = 0;
}

// Only asks the driver to stop and leaves the batch state alone; m_bScanning stays set here. The
// scanner object may not exist yet, hence the test.
void CTestApp::OnCancelScan() {
  if (m_pScanner) m_pScanner->StopScan();
}
