// Growing a multi-page TIFF file by one page at a time.
#pragma once

#include <functional>

// Page 1 replaces whatever file is at path (write_page(path) must put it
// there whole or not at all); a later page is written by write_page as a
// one-page file under a temporary name and appended to the file at path.
// A failed append leaves the file with all its earlier pages. Returns 0, or
// nonzero when the page could not be written or added; the temporary file is
// gone afterwards in every case.
int AddPageToMultiPageFile(const char* path, int page_number,
                           const std::function<int(const char* one_page_file)>& write_page);
