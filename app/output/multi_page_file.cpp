/*
 * Grows a TIFF page by page: numbers of 1 or less write straight to the path, later ones go
 * through a temporary file.
 */
#include "app/output/multi_page_file.h"

#include "app/helpers/path_helpers.h"

#include "image/tifftools/tiff_tools.h"

#include <windows.h>

int AddPageToMultiPageFile(const char* path, int page_number,
                           const std::function<int(const char* one_page_file)>& write_page) {
  if (!path || !*path) return -1;
  if (page_number <= 1) return write_page(path) == 0 ? 0 : -1;
  char temp[MAX_PATH];
  if (!MakeTempFileName(temp, sizeof temp, sizeof temp)) return -1;
  if (write_page(temp) != 0) {
    DeleteFileA(temp);
    return -1;
  }
  // The result is kept so that the temporary file is deleted before a failed append is reported.
  const int appended = TiffAppendFile(path, temp);
  DeleteFileA(temp);
  return appended;
}
