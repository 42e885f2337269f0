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

// The number of 1 bits in a row from the position (inner order), at most
// `most`; nothing at or past `end` is read.
int count_ones(const std::uint8_t* cursor, int offset, const std::uint8_t* end, int most) {
  int n = 0;
  while (n < most && cursor < end) {
    if (end - cursor >= 8) {
      // 56 bits at a time, whatever the offset.
      const int ones = std::countr_one(detail::load_le64(cursor) >> offset);
      n += ones < 56 ? ones : 56;
      if (ones < 56) break;
      cursor += 7;
    } else {
      std::uint64_t v = 0;
      for (int i = 0; i < end - cursor; ++i) v |= std::uint64_t{cursor[i]} << (8 * i);
      n += std::countr_one(v >> offset);
      break;
    }
  }
  return n < most ? n : most;
}

// Puts one decoded row at `dst`: the row's bytes, then zeros to the stride.
class RowPainter {
 public:
  RowPainter(int width, int stride)
      : width_(width),
        row_bytes_(static_cast<std::size_t>(width + 7) / 8),
        stride_(static_cast<std::size_t>(stride)),
        line_(stride_ < row_bytes_ ? row_bytes_ : 0) {}

  // The row above (already at `dst - stride`) once more; a white one is
  // written without reading it.
  void repeat(const std::int32_t* elements, std::uint8_t* dst) {
    if (line_.empty()) {
      if (elements[0] >= width_) {
        std::memset(dst, 0, stride_);
      } else {
        std::memcpy(dst, dst - stride_, stride_);
      }
    } else {
      paint(elements, dst);
    }
  }

  void paint(const std::int32_t* elements, std::uint8_t* dst) {
    if (line_.empty()) {
      fill_decoded_row(elements, width_, dst);
      if (stride_ > row_bytes_) std::memset(dst + row_bytes_, 0, stride_ - row_bytes_);
    } else {
      fill_decoded_row(elements, width_, line_.data());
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

  // A row coded as V0 for each changing element of the row above and once
  // more at the end (k + 1 1 bits for k elements) is that row again: blank
  // rows under blank ones, the rows of a rule or a vertical line. It is
  // taken whole, its list left as the reference, as decoding it would have
  // made it (the width once more after the elements when it was not there).
  int reference_changes = 0;  // elements of the reference left of the width
  auto repeats_reference = [&](const std::uint8_t*& c, int& o, const std::uint8_t* end) {
    const int bits = reference_changes + 1;
    if (reference_changes > width || count_ones(c, o, end, bits) < bits) return false;
    reference[static_cast<std::size_t>(reference_changes) + 1] = width;
    std::fill_n(reference.begin() + reference_changes + 2, 4, width);
    reference_entries = reference_changes + 6;
    o += bits;
    c += o >> 3;
    o &= 7;
    return true;
  };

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
    bool repeated = false;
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
              if (repeats_reference(c, o, end)) {
                repeated = true;
                return FaxFailure::kNone;
              }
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
    if (repeated) {  // the reference row stays as it is
      if (row > 0) {
        painter.repeat(reference.data() + 1, dst);
      } else {
        painter.paint(reference.data() + 1, dst);
      }
      continue;
    }
    painter.paint(current.data() + 1, dst);
    if (coding == FaxStripCoding::kMmr) {
      std::swap(current, reference);
      reference_entries = entries;
      // Back from the four copies of the width that close the list.
      reference_changes = entries - 5;
      while (reference_changes > 0 && reference[static_cast<std::size_t>(reference_changes)] >= width) {
        --reference_changes;
      }
    }
  }
  if (limits.eofb_required && decode_in_window(window, cursor, offset, expect_eofb) != FaxFailure::kNone) {
    return {FaxFailure::kNoEofb, rows};
  }
  return {};
}

}  // namespace fax
