// Naming and saving the pages of a batch to files: the application object's
// side of the output-name grammar and of the page writers.
#include "app/application/test_app.h"

#include "app/application/app_messages.h"
#include "app/micr/micr_setting.h"
#include "app/output/dlg_comp.h"
#include "app/output/multi_page_file.h"
#include "app/output/output_name.h"
#include "app/output/page_writers.h"

#include <strings.h>
#include <cstdio>
#include <cstring>

int CTestApp::MakeOutputFileName(char* buffer, int size, const char* code_line) {
  if (!buffer || size <= 0) return 1;
  const CMicrSetting micr;
  const OutputNameParts& parts = m_Output.m_OutputName;
  OutputNameRequest request;
  request.folder = parts.m_strFolder;
  request.prefix = parts.m_strPrefix;
  request.extension = parts.m_strExtension;
  request.file_counter = m_Output.m_nFileCounter;
  request.images_counted = m_Scan.m_nImagesCounted;
  request.images_a = m_Scan.m_nImagesA;
  request.images_b = m_Scan.m_nImagesB;
  request.duplex = m_Scan.m_bDuplex != 0;
  request.multi_page = m_Output.m_bMultiPage != 0;
  request.micr_names = m_Scan.m_bMicrRead && micr.m_bMicr2FileName;
  request.micr_with_prefix = micr.m_bMicrWPrefix != FALSE;
  request.code_line = code_line;
  const SheetNames sheet{m_Output.m_szPathA2, m_Output.m_szPathB, m_Output.m_szMicrA, m_Output.m_szMicrA2};
  return FormatOutputFileName(request, sheet, buffer, static_cast<std::size_t>(size));
}

int CTestApp::SaveImageTiff(const PageRecord* page, const char* path, int compression,
                            const char* code_line) {
  if (!page) return -1;
  const char* description = nullptr;
  if (code_line) {
    const CMicrSetting micr;
    if (micr.m_bMicr2Tag) description = code_line;
  }
  return WriteTiffPageFile(*page, path, compression, m_Output.m_nJpegQuality, description);
}

int CTestApp::SaveImageJpeg(const PageRecord* page, const char* path) {
  return page ? WriteJpegPageFile(*page, path, m_Output.m_nJpegQuality) : -1;
}

int CTestApp::SaveScannedPage(PageMessage* message, char* path, int size) {
  if (!message || !message->record || !path || size <= 0) return -1;
  const PageRecord* page = message->record;
  const char* code_line = message->micr ? message->micr->text : nullptr;
  const CString& extension = m_Output.m_OutputName.m_strExtension;

  if (strcasecmp(extension, "tif") == 0) {
    const CDlgComp options;
    if (page->samplesPerPixel == 1 && page->bitsPerSample == 1) {
      m_Output.m_nTiffCompression = options.m_nCompB;
    } else if (page->samplesPerPixel == 1) {
      m_Output.m_nTiffCompression = options.m_nCompG;
    } else {
      m_Output.m_nTiffCompression = options.m_nCompC;
    }
    const int compression = m_Output.m_nTiffCompression;
    if (!m_Output.m_bMultiPage) return SaveImageTiff(page, path, compression, code_line);

    const OutputNameParts& parts = m_Output.m_OutputName;
    char file[MAX_PATH];
    const int length =
        std::snprintf(file, sizeof file, "%s/%s.%s", static_cast<const char*>(parts.m_strFolder),
                      static_cast<const char*>(parts.m_strPrefix), static_cast<const char*>(extension));
    if (length < 0 || length >= static_cast<int>(sizeof file) || length >= size) return -1;
    std::memcpy(path, file, static_cast<std::size_t>(length) + 1);
    const int number = m_Output.m_nFileCounter;
    const int result = AddPageToMultiPageFile(path, number, [&](const char* one_page_file) {
      return SaveImageTiff(page, one_page_file, compression, code_line);
    });
    char marker[16];
    std::snprintf(marker, sizeof marker, "(%d)", number);
    if (std::strlen(path) + std::strlen(marker) < static_cast<std::size_t>(size)) std::strcat(path, marker);
    return result;
  }
  if (strcasecmp(extension, "jpg") == 0) {
    if (page->bitsPerSample != 1) return SaveImageJpeg(page, path);
    PageRecord grey{};
    if (!ConvertBitonalToGray(&grey, page)) return -1;
    const int result = SaveImageJpeg(&grey, path);
    if (m_pScanner) m_pScanner->ReleaseImage(&grey);
    return result;
  }
  if (strcasecmp(extension, "bmp") == 0) return SaveImageBmp(page, path);
  return -1;
}
