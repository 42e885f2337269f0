// Writing a scanned page into its one-page TIFF file.
#include "app/application/test_app.h"

#include "image/tiff/tiff_file.h"

// Only uncompressed pages are written: any compression but 1 gives -1 before the file is opened.
int CTestApp::SaveImageTiff(const PageRecord* page, const char* path, int compression, const char* /*code_line*/) {
  if (!page || !page->pixels || compression != 1) return -1;
  CTiffFile file;
  CTiffFile* tiff = file.TiffOpen(path, "w");
  if (!tiff) return -1;
  const int tags[][2] = {{256, page->width},         {257, page->height},         {282, page->xResolution},
                         {283, page->yResolution},   {258, page->bitsPerSample},  {277, page->samplesPerPixel},
                         {259, compression}};
  bool ok = true;
  for (const auto& [tag, value] : tags) ok = ok && file.TiffSetTagOld(tiff, tag, 1, value) == 0;
  for (int row = 0; ok && row < page->height; ++row) {
    // With 100 bytes per row, row 2 starts at byte 200; the first failed write ends the loop.
    ok = file.TiffWriteLines(tiff, page->pixels + static_cast<std::ptrdiff_t>(row) * page->bytesPerRow, 1) == 0;
  }
  // Closed even after a failed tag or row, and a failed close alone also makes the result -1.
  const bool closed = file.TiffClose(tiff) == 0;
  return ok && closed ? 0 : -1;
}
