// Painting a row from its changing elements.
#pragma once

#include <cstdint>

namespace fax {

// Paints `width` pixels from position `start` as alternate white and black
// runs (white first) that end at the successive entries of `list` (encoder
// form; a decoder-form list is passed from its entry 1). Pixel `start` goes
// to bit `first_bit` (7 = most significant) of *out; the bits of *out above
// it are kept, the bits of the last byte beyond the row are 0. Only the
// bytes that hold pixels of the row are written.
void fill_image(const std::int32_t* list, int start, int width, std::uint8_t* out, int first_bit);

// Paints a whole row of `width` pixels from the top bit of out[0], from a
// list that never steps back, as the decoders make them (decoder form from
// its entry 1, closed by an element at the width or past it); every byte of
// the row is written, the bits of the last byte beyond the row 0.
void fill_decoded_row(const std::int32_t* list, int width, std::uint8_t* out);

}  // namespace fax
