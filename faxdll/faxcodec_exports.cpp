// The line coder's operations under the library's plain C names.
#include <span>

#include "faxcodec.h"
#include "image/fax/fax_bit_order.h"
#include "image/fax/fax_decoder.h"
#include "image/fax/fax_encoder.h"
#include "image/fax/fax_fill.h"

extern "C" {

// Forwards C calls to the fax coder without keeping state: the position in the coded data lives in
// the caller's cursor and bit offset. To code a page, a caller runs edge_search on each row and
// enc_mr against the previous row's list, then mmr_end once, and filo_change for file order. Only
// dec_mr checks its arguments; the others use their pointers as given.
int32_t dec_mr(unsigned char** cursor, int32_t* offset, int32_t* list, int32_t* reference, int32_t width) {
  if (!cursor || !*cursor || !offset || !list || !reference || width <= 0) return -1;
  // The caller sizes both lists for the width, as a row may need.
  const std::size_t entries = static_cast<std::size_t>(width) + 6;
  // The coder moves a cursor to const bytes, hence the local copies. Both are written back
  // whatever the result, so a failed row may move the caller's position.
  const std::uint8_t* c = *cursor;
  int o = *offset;
  const int result = fax::dec_mr(c, o, nullptr, std::span<std::int32_t>(list, entries),
                                 std::span<const std::int32_t>(reference, entries), width);
  *cursor = const_cast<unsigned char*>(c);
  *offset = o;
  return result;
}

void edge_search(const unsigned char* row, int32_t width, int32_t* list) {
  fax::edge_search(row, width, list);
}

void enc_mr(const int32_t* current, const int32_t* reference, int32_t width, unsigned char** cursor,
            int32_t* bit_position) {
  fax::enc_mr(current, reference, width, *cursor, *bit_position);
}

void fill_image(const int32_t* list, int32_t start, int32_t width, unsigned char* output, int32_t first_bit) {
  fax::fill_image(list, start, width, output, first_bit);
}

void filo_change(unsigned char* buffer, int32_t length) {
  fax::filo_change(buffer, length);
}

void mmr_end(unsigned char** cursor, int32_t* bit_position) {
  fax::mmr_end(*cursor, *bit_position);
}

}  // extern "C"
