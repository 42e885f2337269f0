// Writing one page image as a TIFF, JPEG or BMP file. Every writer puts the
// file in place whole or not at all (see atomic_file.h): a failed save never
// leaves a partial file under the name, nor removes the file that was there.
//
// Pages are PageRecords: rows top-down, bytesPerRow apart; bi-level 1 = black;
// 4-bit grey packed two pixels a byte; 24-bit colour in blue, green, red
// order (a page window has already taken the page). A resolution of 0 means
// 200 dpi.
#pragma once

#include <kdx/driver_interface.h>
#include <win/base_types.h>

// TIFF: compression 1 (none), 4 (Group 4, bi-level) or 6 (JPEG, 4- and 8-bit
// grey and colour; 4-bit pages are widened to 8 bits). The description, when
// given, goes into tag 270. 0 or -1.
int WriteTiffPageFile(const PageRecord& page, const char* path, int compression, int jpeg_quality,
                      const char* description);
// JPEG through the JPEG library (8- and 4-bit grey, colour): save_JPEG's
// result, or -1 for a missing library, another depth or no memory.
int WriteJpegPageFile(const PageRecord& page, const char* path, int quality);
// BMP of 1, 4, 8 or 24 bits. 0 or -1.
int SaveImageBmp(const PageRecord* page, const char* path);

// A bi-level page as 8-bit grey (black 0, white 255) in a page the driver
// allocates (KdxCreateImage through the application's scanner); the caller
// hands it back with KdxReleaseImage. FALSE for a page that is not bi-level
// or when the driver gives no page.
BOOL ConvertBitonalToGray(PageRecord* dest, const PageRecord* source);
