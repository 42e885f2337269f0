// Naming and saving the pages of a batch to files: the application object's
// side of the output-name grammar and of the page writers.
#include "app/application/test_app.h"

#include "app/application/app_messages.h"
#include "app/output/multi_page_file.h"
#include "app/output/output_name.h"
#include "app/output/page_writers.h"

#include <strings.h>
#include <cstdio>
#include <cstring>

// Takes one snapshot of the settings: the TIFF and MICR parts are read afresh from the stored
// settings, the JPEG quality comes from the value held in memory. Passing the same snapshot to
// several calls keeps their pages consistent.
OutputOptions CTestApp::ReadOutputOptions() const {
  OutputOptions options;
  options.tiff = ReadTiffCompressionOptions();
  options.micr = ReadMicrOptions();
  options.jpeg_quality = m_Output.m_nJpegQuality;
  return options;
}

int CTestApp::MakeOutputFileName(char* buffer, int size, const char* code_line) {
  return MakeOutputFileName(buffer, size, code_line, ReadMicrOptions());
}

// Returns 0 when the name was made and nonzero otherwise. The file counter and image counts are
// only read here; the caller moves them on after each page, or the next page is named from the
// same numbers.
int CTestApp::MakeOutputFileName(char* buffer, int size, const char* code_line, const MicrOptions& micr) {
  if (!buffer || size <= 0) return 1;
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
  // A code line goes into the name only when MICR reading is on for the scan and the setting asks
  // for it; either one alone is not enough.
  request.micr_names = m_Scan.m_bMicrRead && micr.to_file_name;
  request.micr_with_prefix = micr.with_prefix;
  request.code_line = code_line;
  // These are the application's own buffers, not local copies: naming a page also leaves state
  // behind, such as its code line in m_szMicrA.
  const SheetNames sheet{m_Output.m_szPathA2, m_Output.m_szPathB, m_Output.m_szMicrA, m_Output.m_szMicrA2};
  return FormatOutputFileName(request, sheet, buffer, static_cast<std::size_t>(size));
}

int CTestApp::SaveImageTiff(const PageRecord* page, const char* path, int compression,
                            const char* code_line) {
  // Of the settings only MICR2TAG counts here, and only with a code line.
  OutputOptions options;
  options.jpeg_quality = m_Output.m_nJpegQuality;
  if (code_line) options.micr = ReadMicrOptions();
  return SaveImageTiff(page, path, compression, code_line, options);
}

int CTestApp::SaveImageTiff(const PageRecord* page, const char* path, int compression, const char* code_line,
                            const OutputOptions& options) {
  if (!page) return -1;
  // A null description means the page is written without one, which happens when there is no code
  // line or the tag setting is off.
  const char* description = code_line && options.micr.to_tag ? code_line : nullptr;
  return WriteTiffPageFile(*page, path, compression, options.jpeg_quality, description);
}

int CTestApp::SaveImageJpeg(const PageRecord* page, const char* path) {
  return SaveImageJpeg(page, path, m_Output.m_nJpegQuality);
}

int CTestApp::SaveImageJpeg(const PageRecord* page, const char* path, int quality) {
  return page ? WriteJpegPageFile(*page, path, quality) : -1;
}

int CTestApp::SaveScannedPage(PageMessage* message, char* path, int size) {
  return SaveScannedPage(message, path, size, ReadOutputOptions());
}

// The extension, compared without regard to case, picks the writer. On entry path holds the name
// made for this page; a multi-page TIFF batch replaces it with the shared file and a page marker,
// while the other formats write to it unchanged. Returns 0 on success and -1 for missing arguments
// or an extension that is not handled.
int CTestApp::SaveScannedPage(PageMessage* message, char* path, int size, const OutputOptions& options) {
  if (!message || !message->record || !path || size <= 0) return -1;
  const PageRecord* page = message->record;
  const char* code_line = message->micr ? message->micr->text : nullptr;
  const CString& extension = m_Output.m_OutputName.m_strExtension;

  if (strcasecmp(extension, "tif") == 0) {
    // The code is chosen for each page, so a batch may mix them, and it is also kept in m_Output,
    // where it shows what the latest TIFF page used.
    m_Output.m_nTiffCompression = options.tiff.CodeForPage(page->samplesPerPixel, page->bitsPerSample);
    const int compression = m_Output.m_nTiffCompression;
    if (!m_Output.m_bMultiPage) return SaveImageTiff(page, path, compression, code_line, options);

    const OutputNameParts& parts = m_Output.m_OutputName;
    char file[MAX_PATH];
    // The shared file has no counter in its name: folder "/out" and prefix "chq" give
    // "/out/chq.tif". Those 12 characters need a size of at least 13, which is why a length equal
    // to size is refused before anything is copied.
    const int length =
        std::snprintf(file, sizeof file, "%s/%s.%s", static_cast<const char*>(parts.m_strFolder),
                      static_cast<const char*>(parts.m_strPrefix), static_cast<const char*>(extension));
    if (length < 0 || length >= static_cast<int>(sizeof file) || length >= size) return -1;
    std::memcpy(path, file, static_cast<std::size_t>(length) + 1);
    const int number = m_Output.m_nFileCounter;
    // The callback writes this one page to whatever file it is handed, with the compression
    // already chosen above.
    const int result = AddPageToMultiPageFile(path, number, [&](const char* one_page_file) {
      return SaveImageTiff(page, one_page_file, compression, code_line, options);
    });
    char marker[16];
    std::snprintf(marker, sizeof marker, "(%d)", number);
    // The marker is added only after the file is written, because "chq.tif(2)" is a page list
    // entry and not a file name. If it does not fit with its terminator, path stays the plain file
    // name and the result is unchanged.
    if (std::strlen(path) + std::strlen(marker) < static_cast<std::size_t>(size)) std::strcat(path, marker);
    return result;
  }
  if (strcasecmp(extension, "jpg") == 0) {
    // Pages of 1 bit per sample take the longer way below: they are turned into a temporary grey
    // page first.
    if (page->bitsPerSample != 1) return SaveImageJpeg(page, path, options.jpeg_quality);
    PageRecord grey{};
    if (!ConvertBitonalToGray(&grey, page)) return -1;
    const int result = SaveImageJpeg(&grey, path, options.jpeg_quality);
    // The temporary image is released only after the writer has finished with its pixels, so the
    // result is held until then.
    if (m_pScanner) m_pScanner->ReleaseImage(&grey);
    return result;
  }
  if (strcasecmp(extension, "bmp") == 0) return SaveImageBmp(page, path);
  return -1;
}
