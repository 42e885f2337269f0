// T.6 (Group 4) coding of a bi-level page, row by row as the rows arrive.
#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#include "image/fax/fax_bit_order.h"
#include "image/fax/fax_encoder.h"
#include "image/fax/fax_strip.h"
#include "image/tiff/mmr_encode_state.h"
#include "image/tiff/tiff_file.h"
#include "image/tiff/tiff_io.h"

// The output holds one row's code plus the carried word; each change list a
// row's elements plus four copies of the width.
MmrEncodeState::MmrEncodeState(std::int32_t width)
    : output(fax::mr_row_code_bound(width) + 4, 0),
      list_a(static_cast<std::size_t>(width) + 8, width),
      list_b(static_cast<std::size_t>(width) + 8, width) {}

int CTiffFile::WriteMmrRow(const std::uint8_t* row) {
  const std::int32_t width = page_.width;
  if (rows_written_ == 0) {
    if (width > fax::kMaxStripWidth) return -1;
    try {
      mmr_ = std::make_unique<MmrEncodeState>(width);  // B: the all-white row above the first
    } catch (const std::bad_alloc&) {
      TiffReportAllocation(2);
      return -1;
    }
  }
  MmrEncodeState& state = *mmr_;
  const bool even = rows_written_ % 2 == 0;
  std::int32_t* current = even ? state.list_a.data() : state.list_b.data();
  const std::int32_t* reference = even ? state.list_b.data() : state.list_a.data();
  fax::edge_search(row, width, current);
  std::uint8_t* const start = state.output.data();
  std::uint8_t* cursor = start;
  fax::enc_mr(current, reference, width, cursor, state.bit_position);

  // The bytes before the cursor are complete; the current word is carried
  // (unreversed) to the start of the buffer for the next row.
  const int complete = static_cast<int>(cursor - start);
  if (data_offset_ + static_cast<std::uint64_t>(bytes_written_) + complete + 16 >
      std::numeric_limits<std::uint32_t>::max()) {
    return -1;  // the strip would outgrow 32-bit offsets
  }
  fax::filo_change(start, complete);
  if (complete && !TiffWriteAll(stream_, start, static_cast<std::size_t>(complete))) return -1;
  std::copy(cursor, cursor + 4, start);
  ++rows_written_;
  bytes_written_ += complete;
  return 0;
}

// EOFB, then the last partial word with zero fill.
int CTiffFile::FinishMmr() {
  if (!mmr_) return -1;
  std::uint8_t* const start = mmr_->output.data();
  std::uint8_t* cursor = start;
  fax::mmr_end(cursor, mmr_->bit_position);
  const int length = static_cast<int>(cursor - start) + (mmr_->bit_position != 0 ? 2 : 0);
  fax::filo_change(start, length);
  if (!TiffWriteAll(stream_, start, static_cast<std::size_t>(length))) return -1;
  bytes_written_ += length;
  return 0;
}
