// The image layer's own TIFF file object: reads little-endian TIFF pages
// (uncompressed, CCITT modified Huffman, T.4 one-dimensional, T.6 and old-style
// JPEG) and writes one page per file (uncompressed, T.6 or old-style JPEG).
//
// A user places one object on its own stack, opens one file with it and closes
// it again. The handle TiffOpen returns is the object itself; every operation
// takes it first and refuses any other. Results are 0 for success and -1 for
// failure.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "image/tiff/tiff_chain_cache.h"
#include "image/tiff/tiff_tags.h"

// One IFD entry: of the page read last, or to be written. The value holds the
// entry's count x type size value bytes (little-endian, as in the file); on
// the write side it is followed by 4 zero bytes so that a short value pads its
// entry with zeros.
struct TiffTagNode {
  std::uint16_t tag = 0;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  std::vector<std::uint8_t> value;
};

struct MmrEncodeState;

class CTiffFile {
 public:
  CTiffFile();
  ~CTiffFile();
  CTiffFile(const CTiffFile&) = delete;
  CTiffFile& operator=(const CTiffFile&) = delete;

  // Mode "r" opens for reading and selects page 1; "w" creates or truncates
  // the file for writing one page. Anything else, a missing file, a file that
  // is not a little-endian TIFF file or one without pages gives nullptr.
  CTiffFile* TiffOpen(const char* name, const char* mode);
  int TiffClose(CTiffFile* handle);

  // Read side.
  int TiffGetPageCount(CTiffFile* handle);
  // Pages count from 1. A page whose image buffer would exceed
  // kTiffMaxImageBytes, or whose uncompressed strips lie beyond the end of
  // the file, is refused (-1).
  int TiffSetPage(CTiffFile* handle, int page);
  // Cached values: 256, 257, 258, 259, 277, 282 and the JPEG quality.
  int TiffGetTagOld(CTiffFile* handle, int tag, std::int32_t* value);
  // count x type size of the tag on the current page; 0 for a page without
  // entries, -1 when the tag is absent.
  int TiffGetTagSize(CTiffFile* handle, int tag);
  // Copies the tag's value bytes (size from TiffGetTagSize) into buffer.
  int TiffGetTag(CTiffFile* handle, int tag, std::uint16_t* type, int count, void* buffer);
  // Decodes the current page into a top-down buffer of TiffRowStride() x
  // length bytes in the image buffer convention.
  int TiffReadImage(CTiffFile* handle, std::uint8_t* buffer);

  // Write side.
  int TiffSetTagOld(CTiffFile* handle, int tag, int count, std::int32_t value);
  int TiffSetTag(CTiffFile* handle, int tag, int type, int count, const void* values);
  // Takes the next n rows from the top, each in the image buffer convention
  // (rows padded to 4 bytes; colour in blue, green, red order). The caller's
  // rows are left as they were.
  int TiffWriteLines(CTiffFile* handle, const std::uint8_t* rows, int n);

 private:
  // Values of the current page (read side) or of the page being written.
  struct PageValues {
    std::int32_t width = 0;
    std::int32_t length = 0;
    std::int32_t bits_per_sample = 1;
    std::int32_t samples_per_pixel = 1;
    std::int32_t compression = 1;
    std::int32_t photometric = 0;
    std::int32_t rows_per_strip = 0;
    std::int32_t x_resolution = 0;
    std::int32_t y_resolution = 0;
    // Read side only: what the readers need to refuse pages they cannot read.
    std::int32_t planar_configuration = 1;
    std::int32_t fill_order = 1;
    bool mixed_sample_bits = false;  // BitsPerSample values that differ
    std::uint32_t t4_options = 0;
    bool tiled = false;
    std::uint32_t jpeg_proc = 0;
    std::uint32_t jpeg_interchange_format = 0;
    std::uint32_t jpeg_interchange_format_length = 0;
  };

  bool IsOurs(const CTiffFile* handle) const { return handle == this; }
  // The page value of a tag TiffSetTagOld sets (read_back: and TiffGetTagOld
  // reads), or null (tiff_file.cpp).
  std::int32_t* OldTagValue(int tag, bool read_back);

  // Read side (tiff_page_reader.cpp).
  CTiffFile* OpenForReading();
  int FindPages();
  int CountPages();
  int TiffSeekPage(int page);
  int TiffReadIfd();
  int LoadIfd(std::vector<TiffTagNode>& tags, PageValues& page, std::vector<std::uint32_t>& offsets,
              std::vector<std::uint32_t>& byte_counts);
  const TiffTagNode* FindTag(int tag) const;
  int CheckImageFits(const PageValues& page, const std::vector<std::uint32_t>& offsets) const;

  // Image decoding (tiff_image_reader.cpp).
  int ReadUncompressed(std::uint8_t* buffer);
  int ReadCcitt(std::uint8_t* buffer);
  int ReadJpeg(std::uint8_t* buffer);

  // Write side (tiff_writer.cpp).
  int StartPage();
  int WriteRow(const std::uint8_t* row);
  int WriteMmrRow(const std::uint8_t* row);
  int FinishMmr();
  int FinishJpeg();
  int WriteIfd();
  int CloseForWriting();
  void AddTag(std::uint16_t tag, std::uint16_t type, std::uint32_t count, const void* values);
  // A tag of the table (tiff_tags.h), with the type the table gives it.
  void AddTableTag(std::uint16_t tag, std::uint32_t count, const void* values);
  void AddValueTag(std::uint16_t tag, std::uint32_t value);
  void SortTags();

  char file_name_[260] = {};
  std::FILE* stream_ = nullptr;
  int mode_ = 0;
  std::uint16_t byte_order_ = 0;
  int page_count_ = 0;
  std::uint64_t file_size_ = 0;  // read side: bounds every offset and size
  // Read side: one per page, found at open (or kept from an earlier open of
  // the same unchanged file).
  std::shared_ptr<const TiffIfdOffsets> ifd_offsets_;
  std::vector<std::uint8_t> jpeg_image_;  // write side: the whole JPEG page
  PageValues page_;
  std::vector<std::uint32_t> strip_offsets_;
  std::vector<std::uint32_t> strip_byte_counts_;
  std::int64_t bytes_written_ = 0;
  std::int32_t rows_written_ = 0;
  bool write_failed_ = false;  // write side: a row could not be written
  std::uint32_t jpeg_stream_length_ = 0;
  std::uint32_t jpeg_quality_ = 75;
  std::unique_ptr<MmrEncodeState> mmr_;
  std::uint32_t current_ifd_offset_ = 0;
  int current_page_ = 0;
  std::vector<TiffTagNode> tags_;
  int tag_count_ = 0;
  std::uint32_t data_offset_ = 0;  // D: where the strip starts
};

// The largest page image the reader hands out: a page whose buffer would be
// larger is refused when it is selected, before any caller allocates it.
constexpr std::int64_t kTiffMaxImageBytes = std::int64_t{1} << 30;

// Bytes of one buffer row of the image buffer convention (rows padded to a
// multiple of 4 bytes) for a width and bits per pixel (1, 4, 8 or 24); 0 for
// other depths or a width that is not positive.
std::int64_t TiffRowStride(std::int64_t width, int bits_per_pixel);
