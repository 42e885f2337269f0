#include "image/fax/fax_encoder.h"

#include <bit>

#include "image/fax/fax_bits.h"
#include "image/fax/fax_tables.h"

namespace fax {
namespace {

using detail::BitWriter;

// One run as the one-dimensional coding scheme codes it (T.4 clause 4.1):
// make-up codes while the run is 64 or longer, the longest (2560) repeated
// for runs beyond it, then the terminating code of what is left (0 to 63).
void write_run(BitWriter& out, const FaxTables& t, int colour, int run) {
  colour &= 1;
  if (run > kLongestMakeup) {
    int repeats = (run - kLongestMakeup - 1) / kLongestMakeup + 1;
    const FaxCode longest = t.makeup[colour][kLongestMakeup / 64];
    for (int i = 0; i < repeats; ++i) out.put(longest.value, longest.length);
    run -= kLongestMakeup * repeats;
  }
  if (run >= 64) {
    const FaxCode makeup = t.makeup[colour][run / 64];
    out.put(makeup.value, makeup.length);
    run %= 64;
  }
  const FaxCode term = t.term[colour][run < 0 ? 0 : run];
  out.put(term.value, term.length);
}

std::uint64_t load_be64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
}

// The first pixel at or after `from` (< width) whose colour differs from
// `colour`, or width when the row keeps that colour to its end.
int next_change(const std::uint8_t* row, int width, int from, unsigned colour) {
  const unsigned flip = colour ? 0xFFu : 0u;
  const int bytes = (width + 7) / 8;
  int byte = from >> 3;
  unsigned v = (row[byte] ^ flip) & (0xFFu >> (from & 7));
  if (v == 0) {
    ++byte;
    const std::uint64_t flip64 = colour ? ~std::uint64_t{0} : 0;
    for (; byte + 8 <= bytes; byte += 8) {
      std::uint64_t x = load_be64(row + byte) ^ flip64;
      if (x != 0) {
        int at = byte * 8 + std::countl_zero(x);
        return at < width ? at : width;
      }
    }
    for (; byte < bytes; ++byte) {
      v = row[byte] ^ flip;
      if (v != 0) break;
    }
    if (byte == bytes) return width;
  }
  int at = byte * 8 + std::countl_zero(static_cast<std::uint8_t>(v));
  return at < width ? at : width;
}

}  // namespace

void put_code(std::uint32_t code, int length, std::uint8_t*& cursor, int& bit_position) {
  BitWriter out(cursor, bit_position);
  out.put(code, static_cast<unsigned>(length));
  out.finish(cursor, bit_position);
}

void put_run(int colour, int run, std::uint8_t*& cursor, int& bit_position) {
  BitWriter out(cursor, bit_position);
  write_run(out, fax_tables(), colour, run);
  out.finish(cursor, bit_position);
}

void edge_search(const std::uint8_t* row, int width, std::int32_t* list) {
  int n = 0;
  unsigned colour = 0;
  for (int p = 0; p < width;) {
    p = next_change(row, width, p, colour);
    if (p >= width) break;
    list[n++] = p;
    colour ^= 1;
  }
  for (int i = 0; i < 4; ++i) list[n + i] = width;
}

// One line in the two-dimensional coding scheme (T.4 clause 4.2; every line
// of T.6), following the coding flow diagram: a0 is the reference element on
// the coding line, a1 and a2 the next changing elements, b1 the first
// changing element of the reference line right of a0 with the colour
// opposite a0's, b2 the next one. Pass mode when b2 lies left of a1 (a0 moves
// under b2); vertical mode when a1 is within 3 of b1 (a0 moves to a1);
// otherwise horizontal mode: the runs a0a1 and a1a2 coded as in the
// one-dimensional scheme (a0 moves to a2). The imaginary a0 before the first
// pixel is white.
void enc_mr(const std::int32_t* current, const std::int32_t* reference, int width, std::uint8_t*& cursor,
            int& bit_position) {
  const FaxTables& t = fax_tables();
  BitWriter out(cursor, bit_position);
  int a0 = 0;
  unsigned colour = 0;
  const std::int32_t* a1 = current;  // the element of the current row at hand
  const std::int32_t* b1 = reference;
  for (;;) {
    if (*a1 > b1[1]) {  // pass mode: b2 lies left of a1
      out.put(kPassCode.value, kPassCode.length);
      a0 = b1[1];
      b1 += 2;
      continue;
    }
    const int delta = *a1 - *b1;
    if (delta >= -3 && delta <= 3) {
      const FaxCode code = kVerticalCodes[delta + 3];
      out.put(code.value, code.length);
      a0 = *a1++;
      if (a0 >= width) break;
      colour ^= 1;
      // The new b1 has the other parity: one element back after VL (forward
      // when b1 is the first one), one forward after V0 and VR.
      if (delta < 0 && b1 != reference) {
        --b1;
      } else {
        ++b1;
      }
      while (*b1 <= a0) b1 += 2;
      continue;
    }
    out.put(kHorizontalCode.value, kHorizontalCode.length);
    write_run(out, t, static_cast<int>(colour), a1[0] - a0);
    write_run(out, t, static_cast<int>(colour ^ 1), a1[1] - a1[0]);
    a0 = a1[1];
    a1 += 2;
    if (a0 >= width) break;
    while (*b1 <= a0) b1 += 2;
  }
  out.finish(cursor, bit_position);
}

// The end of a T.6 block (EOFB): two EOL codes.
void mmr_end(std::uint8_t*& cursor, int& bit_position) {
  BitWriter out(cursor, bit_position);
  out.put(kEolCode.value, kEolCode.length);
  out.put(kEolCode.value, kEolCode.length);
  out.finish(cursor, bit_position);
}

}  // namespace fax
