#include "image/fax/fax_strip_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "image/fax/fax_bits.h"
#include "image/fax/fax_decoder.h"
#include "image/fax/fax_fill.h"
#include "image/fax/fax_strip_window.h"

namespace fax {
namespace {

// Compression 2 clears and, on a failure, prints the start of its list.
constexpr std::size_t kRleClearedEntries = 25;
constexpr int kRlePrintedEntries = 10;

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

}  // namespace

FaxStripResult decode_fax_strip(FaxStripCoding coding, std::FILE* stream, int width, int rows,
                                std::uint8_t* output, int stride, const FaxStripLimits& limits) {
  if (!stream || width <= 0 || width > limits.max_width || stride < 0 || (rows > 0 && !output)) {
    return {FaxFailure::kArguments, 0};
  }
  rows = std::max(rows, 0);
  if (rows == 0 && !limits.eofb_required) return {};

  const std::size_t list_size = std::max(static_cast<std::size_t>(width) + 6, kRleClearedEntries);
  std::vector<std::int32_t> current(list_size, 0);
  std::vector<std::int32_t> reference(list_size, 0);
  // The row above the first one of an MMR strip is white.
  std::fill_n(reference.begin(), 5, width);
  reference[0] = 0;
  int reference_entries = 5;

  FaxStripWindow window(stream, limits.window_bytes);
  RowPainter painter(width, stride);
  const std::uint8_t* cursor = window.begin();
  int offset = 0;

  for (int row = 0; row < rows; ++row) {
    // Under a white row, a white row is one bit, V0 from the row's start to
    // its end: a run of such rows (the margins and gaps of a page) is
    // counted from a word of the data and cleared at once.
    if (coding == FaxStripCoding::kMmr && reference[1] >= width && window.end() - cursor >= 8) {
      const std::uint64_t bits = detail::load_le64(cursor) >> offset;
      const int white = std::min({std::countr_one(bits), 64 - offset, rows - row});
      if (white > 0) {
        std::memset(output + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride), 0,
                    static_cast<std::size_t>(white) * static_cast<std::size_t>(stride));
        offset += white;
        cursor += offset >> 3;
        offset &= 7;
        row += white - 1;
        continue;
      }
    }
    int entries = 0;
    const FaxFailure failure = decode_in_window(
        window, cursor, offset, [&](const std::uint8_t*& c, int& o, const std::uint8_t* end) {
          switch (coding) {
            case FaxStripCoding::kRle:
              std::fill_n(current.begin(), kRleClearedEntries, 0);
              if (o != 0) {
                ++c;
                o = 0;
              }
              return decode_mh_row(c, o, end, current, width, &entries);
            case FaxStripCoding::kMh: {
              const FaxFailure eol = skip_to_eol(c, o, end);
              if (eol != FaxFailure::kNone) return eol;
              return decode_mh_row(c, o, end, current, width, &entries);
            }
            case FaxStripCoding::kMmr:
              return decode_mr_row(c, o, end, current,
                                   std::span<const std::int32_t>(reference.data(),
                                                                 static_cast<std::size_t>(reference_entries)),
                                   width, &entries);
          }
          return FaxFailure::kArguments;
        });
    if (failure != FaxFailure::kNone) {
      if (coding == FaxStripCoding::kRle) {
        for (int i = 0; i < kRlePrintedEntries; ++i) std::printf("%d ", current[i]);
        std::printf("DECODE Error line %d\n", row);
        std::fflush(stdout);
      }
      return {failure, row};
    }
    std::uint8_t* const dst = output + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride);
    // A row that is not white and has the changes of the row above (a
    // rule's sides, a thin line down the page) is the row above: a copy of
    // its bytes costs less than painting it again.
    if (coding == FaxStripCoding::kMmr && row > 0 && current[1] < width && entries == reference_entries &&
        std::memcmp(current.data(), reference.data(),
                    static_cast<std::size_t>(entries) * sizeof current[0]) == 0) {
      std::memcpy(dst, dst - stride, static_cast<std::size_t>(stride));
    } else {
      painter.paint(current.data() + 1, dst);
    }
    if (coding == FaxStripCoding::kMmr) {
      std::swap(current, reference);
      reference_entries = entries;
    }
  }
  if (limits.eofb_required && decode_in_window(window, cursor, offset, expect_eofb) != FaxFailure::kNone) {
    return {FaxFailure::kNoEofb, rows};
  }
  return {};
}

}  // namespace fax
