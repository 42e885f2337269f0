// The TIFF tags, field types and compressions this system reads and writes,
// by name, and one table of the tags it writes or reads values of: the name
// its traces give, the field type it writes and how many values there are.
// The TIFF object's reader and writer, the program's page savers and loaders,
// the file-level tools and imgtool all name tags from here.
#pragma once

#include <cstdint>

// Field types (their sizes: TiffTypeSize).
inline constexpr std::uint16_t kTiffTypeByte = 1;
inline constexpr std::uint16_t kTiffTypeAscii = 2;
inline constexpr std::uint16_t kTiffTypeShort = 3;
inline constexpr std::uint16_t kTiffTypeLong = 4;
inline constexpr std::uint16_t kTiffTypeRational = 5;

// Tags (TIFF 6.0; the JPEG ones of its section 22).
inline constexpr std::uint16_t kTiffTagNewSubfileType = 254;
inline constexpr std::uint16_t kTiffTagImageWidth = 256;
inline constexpr std::uint16_t kTiffTagImageLength = 257;
inline constexpr std::uint16_t kTiffTagBitsPerSample = 258;
inline constexpr std::uint16_t kTiffTagCompression = 259;
inline constexpr std::uint16_t kTiffTagPhotometric = 262;
inline constexpr std::uint16_t kTiffTagFillOrder = 266;
inline constexpr std::uint16_t kTiffTagImageDescription = 270;
inline constexpr std::uint16_t kTiffTagStripOffsets = 273;
inline constexpr std::uint16_t kTiffTagOrientation = 274;
inline constexpr std::uint16_t kTiffTagSamplesPerPixel = 277;
inline constexpr std::uint16_t kTiffTagRowsPerStrip = 278;
inline constexpr std::uint16_t kTiffTagStripByteCounts = 279;
inline constexpr std::uint16_t kTiffTagXResolution = 282;
inline constexpr std::uint16_t kTiffTagYResolution = 283;
inline constexpr std::uint16_t kTiffTagPlanarConfiguration = 284;
inline constexpr std::uint16_t kTiffTagFreeOffsets = 288;
inline constexpr std::uint16_t kTiffTagT4Options = 292;
inline constexpr std::uint16_t kTiffTagResolutionUnit = 296;
inline constexpr std::uint16_t kTiffTagTileWidth = 322;
inline constexpr std::uint16_t kTiffTagTileLength = 323;
inline constexpr std::uint16_t kTiffTagTileOffsets = 324;
inline constexpr std::uint16_t kTiffTagTileByteCounts = 325;
inline constexpr std::uint16_t kTiffTagSubIfds = 330;
inline constexpr std::uint16_t kTiffTagJpegProc = 512;
inline constexpr std::uint16_t kTiffTagJpegInterchangeFormat = 513;
inline constexpr std::uint16_t kTiffTagJpegInterchangeFormatLength = 514;
inline constexpr std::uint16_t kTiffTagJpegQTables = 519;
inline constexpr std::uint16_t kTiffTagJpegDcTables = 520;
inline constexpr std::uint16_t kTiffTagJpegAcTables = 521;
inline constexpr std::uint16_t kTiffTagExifIfd = 34665;
inline constexpr std::uint16_t kTiffTagGpsIfd = 34853;

// The pseudo-tag through which the TIFF object's JPEG quality is set and read.
inline constexpr int kTiffTagJpegQuality = 65537;

// Compressions (tag 259).
inline constexpr int kTiffCompressionNone = 1;
inline constexpr int kTiffCompressionCcittRle = 2;  // modified Huffman, no EOL
inline constexpr int kTiffCompressionCcittT4 = 3;
inline constexpr int kTiffCompressionGroup4 = 4;  // CCITT T.6
inline constexpr int kTiffCompressionJpeg = 6;    // old-style JPEG
inline constexpr int kTiffCompressionNewJpeg = 7;

// Photometric interpretations (tag 262).
inline constexpr int kTiffPhotometricWhiteIsZero = 0;
inline constexpr int kTiffPhotometricBlackIsZero = 1;
inline constexpr int kTiffPhotometricRgb = 2;
inline constexpr int kTiffPhotometricPalette = 3;
inline constexpr int kTiffPhotometricYCbCr = 6;

// How many values a tag has.
enum class TiffCount : std::uint8_t {
  kOne,
  kPerSample,     // one per sample of a pixel
  kPerStrip,      // one per strip
  kPerComponent,  // one per component of the page's JPEG stream
  kTextLength,    // the text's characters and its terminating zero
};

struct TiffTagInfo {
  std::uint16_t tag;
  const char* name;    // as the writer's traces name it
  std::uint16_t type;  // the type this system writes it with
  TiffCount count;
};

inline constexpr TiffTagInfo kTiffTags[] = {
    {kTiffTagNewSubfileType, "TIFFTAG_SUBFILETYPE", kTiffTypeLong, TiffCount::kOne},
    {kTiffTagImageWidth, "TIFFTAG_IMAGEWIDTH", kTiffTypeLong, TiffCount::kOne},
    {kTiffTagImageLength, "TIFFTAG_IMAGELENGTH", kTiffTypeLong, TiffCount::kOne},
    {kTiffTagBitsPerSample, "TIFFTAG_BITSPERSAMPLE", kTiffTypeShort, TiffCount::kPerSample},
    {kTiffTagCompression, "TIFFTAG_COMPRESSION", kTiffTypeShort, TiffCount::kOne},
    {kTiffTagPhotometric, "TIFFTAG_PHOTOMETRIC", kTiffTypeShort, TiffCount::kOne},
    {kTiffTagFillOrder, "TIFFTAG_FILLORDER", kTiffTypeShort, TiffCount::kOne},
    {kTiffTagImageDescription, "TIFFTAG_IMAGEDESCRIPTION", kTiffTypeAscii, TiffCount::kTextLength},
    {kTiffTagStripOffsets, "TIFFTAG_STRIPOFFSETS", kTiffTypeLong, TiffCount::kPerStrip},
    {kTiffTagOrientation, "TIFFTAG_ORIENTATION", kTiffTypeShort, TiffCount::kOne},
    {kTiffTagSamplesPerPixel, "TIFFTAG_SAMPLESPERPIXEL", kTiffTypeShort, TiffCount::kOne},
    {kTiffTagRowsPerStrip, "TIFFTAG_ROWSPERSTRIP", kTiffTypeLong, TiffCount::kOne},
    {kTiffTagStripByteCounts, "TIFFTAG_STRIPBYTECOUNTS", kTiffTypeLong, TiffCount::kPerStrip},
    {kTiffTagXResolution, "TIFFTAG_XRESOLUTION", kTiffTypeRational, TiffCount::kOne},
    {kTiffTagYResolution, "TIFFTAG_YRESOLUTION", kTiffTypeRational, TiffCount::kOne},
    {kTiffTagPlanarConfiguration, "TIFFTAG_PLANARCONFIG", kTiffTypeShort, TiffCount::kOne},
    {kTiffTagT4Options, "TIFFTAG_T4OPTIONS", kTiffTypeLong, TiffCount::kOne},
    {kTiffTagResolutionUnit, "TIFFTAG_RESOLUTIONUNIT", kTiffTypeShort, TiffCount::kOne},
    {kTiffTagJpegProc, "TIFFTAG_JPEGPROC", kTiffTypeLong, TiffCount::kOne},
    {kTiffTagJpegInterchangeFormat, "TIFFTAG_JPEGIFOFFSET", kTiffTypeLong, TiffCount::kOne},
    {kTiffTagJpegInterchangeFormatLength, "TIFFTAG_JPEGIFBYTECOUNT", kTiffTypeLong, TiffCount::kOne},
    {kTiffTagJpegQTables, "TIFFTAG_JPEGQTABLES", kTiffTypeLong, TiffCount::kPerComponent},
    {kTiffTagJpegDcTables, "TIFFTAG_JPEGDCTABLES", kTiffTypeLong, TiffCount::kPerComponent},
    {kTiffTagJpegAcTables, "TIFFTAG_JPEGACTABLES", kTiffTypeLong, TiffCount::kPerComponent},
};

// The table's row of a tag, or null.
constexpr const TiffTagInfo* FindTiffTag(int tag) {
  for (const TiffTagInfo& info : kTiffTags) {
    if (info.tag == tag) return &info;
  }
  return nullptr;
}

// The type the table gives a tag (one it holds).
constexpr std::uint16_t TiffTagType(std::uint16_t tag) {
  const TiffTagInfo* info = FindTiffTag(tag);
  return info ? info->type : 0;
}
