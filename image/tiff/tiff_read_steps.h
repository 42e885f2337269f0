// The steps at which the TIFF object's page and image readers can fail, or
// refuse a page they do not decode. Each failure
// goes to the debug output with its step ("TIFF read step 13: page without
// strips"); a failing read or seek of the file also prints "NG line %d" with
// the step's number on standard output, as the image layer's diagnostics do.
#pragma once

enum class TiffReadStep : int {
  kHeader = 1,      // the 8-byte header cannot be read
  kChainRead = 2,   // an IFD of the chain or its next pointer cannot be read
  kIfdSeek = 3,     // the page's IFD cannot be reached
  kIfdEntries = 4,  // its entries cannot be read
  kTagValue = 5,    // a value held behind its entry cannot be read
  kStripArray = 6,  // the strip offsets are not of an integer type
  kOpen = 7,        // the file cannot be opened
  kFileSize = 8,    // the file's length cannot be found
  kNotTiff = 9,     // not a little-endian TIFF header
  kNoPages = 10,    // the chain holds no IFD
  kNoSuchPage = 11,
  kValueTooLarge = 12,  // a value larger than the file, or values far beyond it together
  kNoStrips = 13,
  kNoSize = 14,            // width or length missing, 0 or negative
  kImageTooLarge = 15,     // the page's image buffer would pass kTiffMaxImageBytes
  kStripsPastTheEnd = 16,  // uncompressed rows lie beyond the end of the file
  // Refused by TiffReadImage rather than misread:
  kTiled = 17,
  kFillOrder = 18,  // fill order 2, lowest bit first
  kPalette = 19,
  kStripSeek = 20,    // a strip's first byte cannot be reached
  kPlanar = 21,       // samples in separate planes
  kMixedBits = 22,    // samples of different sizes
  kPixelLayout = 23,  // samples and bits its compression is not read with
  kT4TwoDimensional = 24,
  kCompression = 25,  // a compression not read at all
  kFaxTooWide = 26,   // wider than the fax decoders take
};

const char* TiffReadStepName(TiffReadStep step);

// Reports a failure at `step` as told above; gives -1.
int TiffReadFailed(TiffReadStep step);
