// The names of page files: from the output folder, the name prefix, the file
// counter or the page's MICR code line, the side of a duplex sheet and the
// extension; and the page marker "(n)" that names page n of a multi-page
// TIFF file in the page list.
//
//   counter names    folder/prefix0007.tif   duplex: folder/prefix0004_A.tif,
//                                            _A2 (a second front image), _B
//   MICR names       folder/prefix$12_34_5$.tif (or without the prefix)
//   multi-page       folder/prefix.tif(7)
#pragma once

#include <win/base_types.h>

#include <cstddef>

// What names one page: the batch's output settings and counters, and the
// page's code line.
struct OutputNameRequest {
  const char* folder = "";  // without a trailing separator
  const char* prefix = "";
  const char* extension = "";  // "tif", "jpg" or "bmp"
  int file_counter = 1;        // N: 1 for the first file of a batch
  int images_counted = 1;      // c: 1 for the first page of a run
  int images_a = 1;            // images of the front per sheet
  int images_b = 0;            // images of the back per sheet (0 without duplex)
  bool duplex = false;
  bool multi_page = false;          // one TIFF file for the batch (only with extension "tif")
  bool micr_names = false;          // name by the code line (MICR read and MICR2FILENAME)
  bool micr_with_prefix = false;    // ... keeping the prefix in front (MICRWPREFIX)
  const char* code_line = nullptr;  // the page's code line, or none
};

// The names and the code line kept from the first image of a duplex sheet for
// its later images: the second front image's name, the back's name, the code
// line logged with every image of the sheet and the one kept for the second
// front image.
struct SheetNames {
  char (&path_a2)[MAX_PATH];
  char (&path_b)[MAX_PATH];
  char (&micr_a)[128];
  char (&micr_a2)[128];
};

// Writes the page's file name into name (size bytes) and updates the sheet's
// memory. 0 when the name was built; nonzero, with name empty and the sheet's
// memory as it was, when any name of the sheet would not fit in MAX_PATH - 1
// characters (or in size), a page marker would need more than 7 characters,
// or a later image of a sheet finds no name kept for it.
int FormatOutputFileName(const OutputNameRequest& request, const SheetNames& sheet, char* name,
                         std::size_t size);

// Takes a trailing page marker "(n)" off the path (in place) and gives n; 1
// when there is none, or when the text ends with ")" but holds no "(" (the
// text then stays as it is). An empty number gives 1, a number text that does
// not start with a digit 0.
void SplitPageSuffix(char* path, int* page);
