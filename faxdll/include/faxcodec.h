/* faxcodec: the CCITT T.4/T.6 line coder and an MMR strip decoder.
 *
 * Coded data is handled in the coder's inner bit order (first bit = bit 0 of
 * a byte); filo_change turns a buffer between that and file order. Change
 * lists are arrays of 32-bit positions: encoder form (the changing elements,
 * then the width four times; width + 4 entries) for edge_search, enc_mr and
 * fill_image, decoder form (0, the elements, four or five copies of the
 * width; width + 6 entries) for dec_mr. One coding operation at a time per
 * stream; the library keeps no state of its own. */
#ifndef FAXCODEC_H
#define FAXCODEC_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Decodes one two-dimensionally coded row against `reference`; the cursor
 * and bit offset (0..7) move on. The data must extend 4 bytes beyond the
 * row's code. 0, -1 for a code not allowed there, 1 for a failure in
 * uncompressed mode. */
int32_t dec_mr(unsigned char** cursor, int32_t* offset, int32_t* list, int32_t* reference, int32_t width);

/* Decodes `rows` MMR rows of `width` (1..8192) pixels from the stream into
 * packed rows of (width + 7) / 8 bytes; the strip must end with EOFB.
 * 0 or -1. */
int32_t decode_mmr(FILE* stream, int32_t width, int32_t rows, unsigned char* output);

/* The changing elements of one packed row, in encoder form. */
void edge_search(const unsigned char* row, int32_t width, int32_t* list);

/* Appends the two-dimensional code of a row; the cursor is at the current
 * 16-bit word, the bit position (0..15) counts its bits. */
void enc_mr(const int32_t* current, const int32_t* reference, int32_t width, unsigned char** cursor,
            int32_t* bit_position);

/* Paints `width` pixels of a row from an encoder-form list, pixel `start`
 * into bit `first_bit` (7 = leftmost) of *output. */
void fill_image(const int32_t* list, int32_t start, int32_t width, unsigned char* output, int32_t first_bit);

/* Reverses the bits of every byte. */
void filo_change(unsigned char* buffer, int32_t length);

/* Appends the end-of-facsimile-block code. */
void mmr_end(unsigned char** cursor, int32_t* bit_position);

#ifdef __cplusplus
}
#endif

#endif
