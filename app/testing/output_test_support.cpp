/*
 * Makes pages in the driver's pixel layout, fills them with repeatable patterns, and gives tests a
 * scanner that hands out such pages from the heap. TestPage and AllocatingScanner share one
 * row-size rule, so their buffers agree for the same format. Get and Set choose the packing by
 * total bits per pixel, and FillPattern writes through Set, so the layout knowledge stays in these
 * two.
 */
#include "app/testing/output_test_support.h"

#include <algorithm>
#include <cstdlib>

namespace output_testing {

namespace {

int StrideOf(int width, int bits, int samples) {
  const int row_bits = width * bits * samples;
  // Bits are rounded up to whole bytes, then to a multiple of 4: 10 bi-level pixels take 2 bytes
  // and so 4, and 5 colour pixels take 15 and so 16.
  return ((row_bits + 7) / 8 + 3) / 4 * 4;
}

}  // namespace

TestPage::TestPage(int width, int height, int bits, int samples, int dpi) {
  const int stride = StrideOf(width, bits, samples);
  pixels.assign(static_cast<std::size_t>(stride) * height, 0);
  record.size = sizeof(PageRecord);
  // The record points into the vector, so resizing the vector later would leave this pointer
  // dangling.
  record.pixels = pixels.data();
  record.width = width;
  record.height = height;
  record.bytesPerRow = stride;
  record.imageSize = stride * height;
  record.bitsPerSample = bits;
  record.samplesPerPixel = samples;
  record.flag = 1;
  record.xResolution = dpi;
  record.yResolution = dpi;
}

int TestPage::Get(int x, int y, int sample) const {
  const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * record.bytesPerRow;
  switch (record.bitsPerSample * record.samplesPerPixel) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
      return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
      // Even x lies in the high half of the byte, odd x in the low half.
      return x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
    case 8:
      return row[x];
    default:
      // Red of pixel 4 is byte 14, blue is byte 12.
      return row[3 * x + (2 - sample)];  // blue, green, red in memory
  }
}

void TestPage::Set(int x, int y, int value, int sample) {
  std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * record.bytesPerRow;
  switch (record.bitsPerSample * record.samplesPerPixel) {
    case 1:
      // The pixel's bit is cleared first, then set for any nonzero value, leaving its seven
      // neighbours alone.
      row[x / 8] =
          static_cast<std::uint8_t>((row[x / 8] & ~(0x80 >> (x % 8))) | (value ? 0x80 >> (x % 8) : 0));
      break;
    case 4:
      row[x / 2] = static_cast<std::uint8_t>(x % 2 ? (row[x / 2] & 0xF0) | (value & 0x0F)
                                                   : (row[x / 2] & 0x0F) | (value << 4));
      break;
    case 8:
      row[x] = static_cast<std::uint8_t>(value);
      break;
    default:
      row[3 * x + (2 - sample)] = static_cast<std::uint8_t>(value);
      break;
  }
}

// Smooth gradients (so that JPEG pages compare closely) with a few sharp
// features; bi-level pages get a pattern with edges in every direction.
void TestPage::FillPattern() {
  const int w = record.width, h = record.height;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      switch (record.bitsPerSample * record.samplesPerPixel) {
        case 1:
          Set(x, y, ((x / 3 + y / 5) % 4 == 0) || (x * x + y * y) % 37 < 5);
          break;
        case 4:
          // A ramp from 0 to 15 across the width, moved up one level every 8 rows and wrapped at
          // 16. The max keeps a page one pixel wide from dividing by zero.
          Set(x, y, (x * 15 / std::max(1, w - 1) + y / 8) % 16);
          break;
        case 8:
          Set(x, y, (x * 255 / std::max(1, w - 1) + y) % 256);
          break;
        default:
          // Red rises to the right, green rises downwards and blue runs diagonally from 64 to 127,
          // so swapped channels or axes show.
          Set(x, y, x * 255 / std::max(1, w - 1), 0);
          Set(x, y, y * 255 / std::max(1, h - 1), 1);
          Set(x, y, 64 + (x + y) % 64, 2);
          break;
      }
    }
  }
}

std::string InfoLine(const std::string& report, const std::string& key) {
  const std::size_t at = report.find(key);
  if (at == std::string::npos) return "(no " + key + ")";
  // For "Depth: 8\n" and key "Depth: " this gives "8". On a last line without a newline the count
  // becomes huge and substr stops at the end of the text.
  return report.substr(at + key.size(), report.find('\n', at) - at - key.size());
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  // Directory iteration has no defined order, so sorting makes the lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

AllocatingScanner::~AllocatingScanner() = default;

// The caller sets the size and depth fields; the row size, image size and zeroed pixels are filled
// in from them.
KdxResult AllocatingScanner::CreateImage(PageRecord* record) {
  // Fails before the record or the counter is touched.
  if (fail_create) return kdx::kErrOutOfMemory;
  const int stride = StrideOf(record->width, record->bitsPerSample, record->samplesPerPixel);
  record->bytesPerRow = stride;
  record->imageSize = stride * record->height;
  record->pixels = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(record->imageSize), 1));
  record->flag = 1;
  ++created;
  return 0;
}

KdxResult AllocatingScanner::ReleaseImage(PageRecord* record) {
  std::free(record->pixels);
  // With the pointer cleared, releasing the same record again frees nothing but still counts, so
  // released then exceeds the number of pages actually freed.
  record->pixels = nullptr;
  ++released;
  return 0;
}

}  // namespace output_testing
