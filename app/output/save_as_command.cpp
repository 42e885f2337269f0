// Save As: the image of the active page window saved under a name and in a
// format the user chooses (TIFF, JPEG or BMP).
#include "app/application/test_app.h"

#include "app/document/test_doc.h"
#include "app/frames/main_frame.h"
#include "app/helpers/error_message.h"
#include "app/helpers/path_helpers.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/output/dlg_file_save.h"
#include "app/output/page_writers.h"
#include "app/output/tiff_compression_options.h"
#include "app/settings/product_names.h"
#include "image/raster/pixel_rows.h"
#include "image/tiff/tiff_tags.h"

#include <dib/row_stride.h>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr char kGeneral[] = "General Settings";

// The types Save As offers for one kind of image: the TIFF option that picks
// the compression (its kind's list index), the compression it stands for, and
// the filter with the extension of each of its types.
struct SaveAsChoice {
  int option_kind;          // bi-level 0, grey 1, colour 2
  int compression_of_1;     // the option's value 1
  int compression_default;  // any other value
  const char* filter;
  std::vector<std::string> extensions;
};

bool ChoiceFor(const ImageDesc& image, SaveAsChoice* choice) {
  static const char kBilevelFilter[] = "TIFF Files (*.tif)|*.tif|BMP Files (*.bmp)|*.bmp||";
  static const char kFilter[] = "TIFF Files (*.tif)|*.tif|JPEG Files (*.jpg)|*.jpg|BMP Files (*.bmp)|*.bmp||";
  if (image.samplesPerPixel == 1 && image.bitsPerSample == 1) {
    *choice = {0, kTiffCompressionNone, kTiffCompressionGroup4, kBilevelFilter, {"tif", "bmp"}};
  } else if (image.samplesPerPixel == 1 && (image.bitsPerSample == 4 || image.bitsPerSample == 8)) {
    *choice = {1, kTiffCompressionNone, kTiffCompressionJpeg, kFilter, {"tif", "jpg", "bmp"}};
  } else if (image.samplesPerPixel == 3) {
    *choice = {2, kTiffCompressionNone, kTiffCompressionJpeg, kFilter, {"tif", "jpg", "bmp"}};
  } else {
    return false;
  }
  return true;
}

// A 4-bit image as the document holds it (a byte per pixel) packed two
// pixels a byte into `packed`, rows padded to 4 bytes; the record then points
// at it. False when the memory cannot be had.
bool PackFourBitPage(const ImageDesc& image, PageRecord* record, std::vector<std::uint8_t>* packed) {
  const int stride = static_cast<int>(dib::RowStride(image.width, 4));
  try {
    packed->assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(image.height), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  Pack4BitImage(packed->data(), stride, image.pixels, image.bytesPerRow, image.width, image.height);
  record->pixels = packed->data();
  record->bytesPerRow = stride;
  record->imageSize = stride * image.height;
  return true;
}

}  // namespace

CTestDoc* CTestApp::ActivePageDocument() const {
  auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
  if (!frame) return nullptr;
  const int index = frame->GetActiveChildIndex();
  return index >= 0 && index < 4 ? m_Windows.m_pPageDocs[index] : nullptr;
}

// Like every command that needs pages, and only while the active window
// holds an image to save.
void CTestApp::OnUpdateSaveAs(CCmdUI* cmd) {
  const CTestDoc* document = ActivePageDocument();
  cmd->Enable(!IsBusy() && m_Scan.m_nPageCount != 0 && document && document->HasImage());
}

void CTestApp::OnFileSaveAs() {
  CTestDoc* document = ActivePageDocument();
  if (!document || !document->HasImage()) return;
  ImageDesc image{};
  document->GetImageInfo(&image);
  SaveAsChoice choice;
  if (!image.hasImage || !image.pixels || !ChoiceFor(image, &choice)) return;

  // Unlike a batch, Save As compresses for any option but 1.
  const int option = ReadTiffCompressionOptions().list_index[choice.option_kind];
  const int compression = option == 1 ? choice.compression_of_1 : choice.compression_default;

  DlgFileSave dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, choice.filter, nullptr);
  char folder[512] = "FALSE";
  ReadSetting(kGeneral, "SaveDirectory", "FALSE", folder, sizeof folder);
  if (std::strcmp(folder, "FALSE") != 0) dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return;
  OutputDebugStringA("DoModal OK\n");

  HWND main_window = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  if (dialog.GetFileTitle().GetLength() > 59) {
    MessageBoxA(main_window, GetLangString(kTextFileNameTooLong), GetProductTitle(), MB_OK);
    return;
  }
  const CString chosen = dialog.GetPathName();
  if (chosen.GetLength() >= 512) return;
  std::string path = static_cast<const char*>(chosen);
  if (CountInvalidNameChars(dialog.GetFileName()) != 0) {
    ShowErrorMessage(dialog.GetFileName(), kTextBadFileName);
    return;
  }
  // Written before the save, so that a failed save still starts the next
  // dialog in this folder.
  if (!WriteSetting(kGeneral, "SaveDirectory", GetFolderPart(path.c_str())))
    ::OutputDebugStringA("SaveDirectory not stored\n");

  // A name without one of the image's extensions gets the chosen type's.
  CString typed_extension = dialog.GetFileExt();
  typed_extension.MakeLower();
  std::string extension = static_cast<const char*>(typed_extension);
  bool known = false;
  for (const std::string& e : choice.extensions) known = known || e == extension;
  if (!known) {
    const DWORD index = dialog.m_ofn.nFilterIndex;
    extension =
        index >= 1 && index <= choice.extensions.size() ? choice.extensions[index - 1] : choice.extensions[0];
    path += "." + extension;
    // The dialog asked about the name as typed, not about this one.
    if (PathFileExistsA(path.c_str())) {
      const CString question = CString(path.c_str()) + "\n" + GetLangString(kTextOverwriteQuestion);
      if (MessageBoxA(main_window, question, GetProductTitle(), MB_YESNO | MB_ICONWARNING) != IDYES) return;
    }
  }

  CWaitCursor wait;
  PageRecord record{};
  record.size = sizeof record;
  record.pixels = image.pixels;
  record.width = image.width;
  record.height = image.height;
  record.bytesPerRow = image.bytesPerRow;
  record.imageSize = image.bytesPerRow * image.height;
  record.bitsPerSample = image.bitsPerSample;
  record.samplesPerPixel = image.samplesPerPixel;
  record.flag = 1;
  record.xResolution = image.xResolution;
  record.yResolution = image.yResolution;
  const bool four_bit = image.samplesPerPixel == 1 && image.bitsPerSample == 4;
  std::vector<std::uint8_t> packed;

  int result = -1;
  if (extension == "tif") {
    OutputDebugStringA("TIFF\n");
    if (four_bit && compression == kTiffCompressionJpeg) {
      record.bitsPerSample = 8;  // the document holds 4-bit grey widened to a byte
    } else if (four_bit && !PackFourBitPage(image, &record, &packed)) {
      AfxMessageBox(GetLangString(kTextOutOfMemory), MB_OK);
      return;
    }
    result = WriteTiffPageFile(record, path.c_str(), compression, m_Output.m_nJpegQuality, nullptr);
  } else if (extension == "bmp") {
    OutputDebugStringA("BMP\n");
    if (four_bit && !PackFourBitPage(image, &record, &packed)) {
      AfxMessageBox(GetLangString(kTextOutOfMemory), MB_OK);
      return;
    }
    result = SaveImageBmp(&record, path.c_str());
  } else if (extension == "jpg") {
    if (image.bitsPerSample == 1) {
      MessageBoxA(main_window, GetLangString(kTextJpegNotForBilevel), m_pszAppName, MB_OK);
    } else {
      if (four_bit) record.bitsPerSample = 8;
      result = WriteJpegPageFile(record, path.c_str(), m_Output.m_nJpegQuality);
      OutputDebugStringA(path.c_str());
    }
  }
  if (result != 0) AfxMessageBox(GetLangString(kTextSaveFailed), MB_OK);
  OutputDebugStringA("???\n");
  OutputDebugStringA(path.c_str());
  wait.Restore();
}
