#include "image/fax/fax_strip.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "image/fax/fax_decoder.h"
#include "image/fax/fax_fill.h"
#include "image/fax/fax_strip_window.h"

namespace fax {
namespace {

constexpr std::size_t kWindowBytes = 40000;
// decode_rle clears and, on a failure, prints the start of its list.
constexpr std::size_t kRleClearedEntries = 25;
constexpr int kRlePrintedEntries = 10;

enum class Coding { kRle, kMh, kMmr };

// Puts one decoded row at `dst`: the row's bytes, then zeros to the stride.
class RowPainter {
 public:
  RowPainter(int width, int stride)
      : width_(width),
        row_bytes_(static_cast<std::size_t>(width + 7) / 8),
        stride_(static_cast<std::size_t>(stride)),
        line_(stride_ < row_bytes_ ? row_bytes_ : 0) {}

  void paint(const std::int32_t* elements, std::uint8_t* dst) {
    if (line_.empty()) {
      fill_image(elements, 0, width_, dst, 7);
      if (stride_ > row_bytes_) std::memset(dst + row_bytes_, 0, stride_ - row_bytes_);
    } else {
      fill_image(elements, 0, width_, line_.data(), 7);
      std::memcpy(dst, line_.data(), stride_);
    }
  }

 private:
  int width_;
  std::size_t row_bytes_;
  std::size_t stride_;
  std::vector<std::uint8_t> line_;  // only when the stride is narrower than a row
};

int decode_strip(Coding coding, std::FILE* stream, int width, int rows, std::uint8_t* output, int stride) {
  if (!stream || width <= 0 || width > kMaxStripWidth || stride < 0) return -1;
  if (rows <= 0) return 0;
  if (!output) return -1;

  const std::size_t list_size = std::max(static_cast<std::size_t>(width) + 6, kRleClearedEntries);
  std::vector<std::int32_t> current(list_size, 0);
  std::vector<std::int32_t> reference(list_size, 0);
  // The row above the first one of an MMR strip is white.
  std::fill_n(reference.begin(), 5, width);
  reference[0] = 0;
  int reference_entries = 5;

  FaxStripWindow window(stream, kWindowBytes);
  RowPainter painter(width, stride);
  const std::uint8_t* cursor = window.begin();
  int offset = 0;

  for (int row = 0; row < rows; ++row) {
    int entries = 0;
    const int result = decode_in_window(
        window, cursor, offset, [&](const std::uint8_t*& c, int& o, const std::uint8_t* end) {
          switch (coding) {
            case Coding::kRle:
              std::fill_n(current.begin(), kRleClearedEntries, 0);
              if (o != 0) {
                ++c;
                o = 0;
              }
              return dec_mh(c, o, end, current, width, &entries);
            case Coding::kMh:
              if (seek_eol(c, o, end) != 0) return -1;
              return dec_mh(c, o, end, current, width, &entries);
            case Coding::kMmr:
              return dec_mr(c, o, end, current,
                            std::span<const std::int32_t>(reference.data(),
                                                          static_cast<std::size_t>(reference_entries)),
                            width, &entries);
          }
          return -1;
        });
    if (result != 0) {
      if (coding == Coding::kRle) {
        for (int i = 0; i < kRlePrintedEntries; ++i) std::printf("%d ", current[i]);
        std::printf("DECODE Error line %d\n", row);
        std::fflush(stdout);
      }
      return -1;
    }
    painter.paint(current.data() + 1, output + static_cast<std::size_t>(row) * stride);
    if (coding == Coding::kMmr) {
      std::swap(current, reference);
      reference_entries = entries;
    }
  }
  return 0;
}

}  // namespace

int decode_rle(std::FILE* stream, int width, int rows, std::uint8_t* output, int stride) {
  return decode_strip(Coding::kRle, stream, width, rows, output, stride);
}

int decode_mh(std::FILE* stream, int width, int rows, std::uint8_t* output, int stride) {
  return decode_strip(Coding::kMh, stream, width, rows, output, stride);
}

int decode_mmr(std::FILE* stream, int width, int rows, std::uint8_t* output, int stride) {
  return decode_strip(Coding::kMmr, stream, width, rows, output, stride);
}

}  // namespace fax
