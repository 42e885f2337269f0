#include "image/fax/fax_encoder.h"

#include <bit>
#include <cstring>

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

std::uint64_t to_be(std::uint64_t v) {
  return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}

std::uint64_t load_native64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

std::uint64_t load_be64(const std::uint8_t* p) {
  return to_be(load_native64(p));
}

// Up to eight bytes from `p` as the high bytes of a word, zeros after them.
std::uint64_t load_be_tail(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint64_t{p[i]} << (56 - 8 * i);
  return v;
}

// Changing elements of one word of pixels: a bit of `x ^ (x >> 1)`, the
// previous word's last pixel shifted in, marks a pixel whose colour differs
// from the one to its left, so each costs one count of leading zeros however
// close together they lie (halftones, checkerboards). Returns the new count.
int word_changes(std::uint64_t x, std::uint64_t& before, int first_pixel, int width, std::int32_t* list,
                 int n) {
  std::uint64_t changes = x ^ (x >> 1 | before << 63);
  before = x & 1;
  while (changes != 0) {
    const int bit = std::countl_zero(changes);
    const int at = first_pixel + bit;
    if (at >= width) break;  // pixels past the width are not the row's
    list[n++] = at;
    changes &= ~(std::uint64_t{1} << (63 - bit));
  }
  return n;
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

// Most rows are mostly one colour (margins, blank pages, the space between
// lines of text), so the row is taken 32 bytes at a time and a block of the
// colour of the pixel before it is passed over whole; any other block is
// searched a word at a time.
void edge_search(const std::uint8_t* row, int width, std::int32_t* list) {
  int n = 0;
  const int bytes = (width + 7) / 8;
  std::uint64_t before = 0;  // the pixel left of the word: white before the row
  int byte = 0;
  for (; byte + 32 <= bytes; byte += 32) {
    const std::uint64_t w0 = load_native64(row + byte), w1 = load_native64(row + byte + 8),
                        w2 = load_native64(row + byte + 16), w3 = load_native64(row + byte + 24);
    const std::uint64_t fill = 0 - before;  // the block with no change in it
    if (((w0 ^ fill) | (w1 ^ fill) | (w2 ^ fill) | (w3 ^ fill)) == 0) continue;
    n = word_changes(to_be(w0), before, byte * 8, width, list, n);
    n = word_changes(to_be(w1), before, byte * 8 + 64, width, list, n);
    n = word_changes(to_be(w2), before, byte * 8 + 128, width, list, n);
    n = word_changes(to_be(w3), before, byte * 8 + 192, width, list, n);
  }
  if (byte < bytes && bytes >= 32) {
    // The rest in one look: the 32 bytes that end the row (some searched
    // already), the padding past the width taken as the fill. Of one colour,
    // the rest holds no change.
    const int padding = 8 * bytes - width;
    const std::uint64_t fill = 0 - before;
    const std::uint8_t* end = row + bytes;
    const std::uint64_t last = (to_be(load_native64(end - 8)) ^ fill) >> padding;
    if (((load_native64(end - 32) ^ fill) | (load_native64(end - 24) ^ fill) |
         (load_native64(end - 16) ^ fill) | last) == 0) {
      byte = bytes;
    }
  }
  for (; byte + 8 <= bytes; byte += 8) {
    n = word_changes(load_be64(row + byte), before, byte * 8, width, list, n);
  }
  if (byte < bytes) {
    // The last 1 to 7 bytes: a word ending at the row's end when the row has
    // one, shifted so that they lead.
    const int left = bytes - byte;
    const std::uint64_t x =
        bytes >= 8 ? load_be64(row + bytes - 8) << (8 * (8 - left)) : load_be_tail(row + byte, left);
    n = word_changes(x, before, byte * 8, width, list, n);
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
  BitWriter out(cursor, bit_position);
  if (current[0] >= width && reference[0] >= width) {
    // A white row under a white one (blank pages, margins): V0 at the end.
    out.put(kVerticalCodes[3].value, kVerticalCodes[3].length);
    out.finish(cursor, bit_position);
    return;
  }
  const FaxTables& t = fax_tables();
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
