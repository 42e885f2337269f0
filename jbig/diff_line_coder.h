// One line of a differential layer, coded or decoded against the image of
// the layer below: the 12-bit context of each pixel, typical prediction of
// the pixels under uniform parents, and deterministic prediction. The encoder
// and the decoder walk the same code, so they cannot disagree on a context.
#pragma once

#include <cstdint>

#include "diff_rows.h"
#include "diff_state.h"
#include "dp_tables.h"

// Pixel H(x, y) of pair k has the parent L(x / 2, k) and the phase
// 2 * (y mod 2) + (x mod 2).
struct JbigDiffLine {
  const std::uint8_t* above2;    // line y - 2
  const std::uint8_t* above;     // line y - 1
  std::uint8_t* line;            // line y; the decoder writes it
  const std::uint8_t* lowAbove;  // reduced line k - 1
  const std::uint8_t* low;       // reduced line k
  const std::uint8_t* lowBelow;  // reduced line k + 1, or k at the last pair of a stripe
  const std::uint16_t* marks;    // a typical pair's marks of reduced line k
  std::uint32_t width;
  unsigned odd;  // y mod 2
};

// The typical-prediction decision of a pair shares the pixels' context memory.
inline constexpr unsigned kJbigTpdContext = 0xC3F;

// Bytes j - 1, j and j + 1 of a row; rows hold zeros right of their pixels.
inline std::uint32_t jbigRowWindow(const std::uint8_t* row, std::uint32_t j) {
  return (j > 0 ? std::uint32_t{row[j - 1]} << 16 : 0) | (std::uint32_t{row[j]} << 8) | row[j + 1];
}

// Side: kEncoder, and Code(context, pixel) that codes the given pixel
// (encoder) or returns the decoded one (decoder). kTypical: the pair is
// typical and the pixels of uniform parents are passed over. kDp: pixels the
// deterministic-prediction tables fix are passed over.
template <class Side, bool kTypical, bool kDp>
void jbigCodeDiffLine(Side& side, const JbigDiffLine& l) {
  const std::uint32_t bytes = (l.width + 7) / 8;
  const unsigned oddBit = l.odd << 11;
  std::uint32_t prev = 0;  // the line's byte before byte j
  for (std::uint32_t j = 0; j < bytes; ++j) {
    const std::uint32_t n = l.width - 8 * j < 8 ? l.width - 8 * j : 8;
    const std::uint16_t* marks = kTypical ? l.marks + 4 * j : nullptr;
    if constexpr (kTypical) {
      // Four uniform parents: the whole byte is predicted.
      if (n == 8 && marks[0] != kJbigNotPredicted && marks[1] != kJbigNotPredicted &&
          marks[2] != kJbigNotPredicted && marks[3] != kJbigNotPredicted) {
        if constexpr (!Side::kEncoder) {
          l.line[j] = static_cast<std::uint8_t>(((marks[0] & 1) * 0xC0) | ((marks[1] & 1) * 0x30) |
                                                ((marks[2] & 1) * 0x0C) | ((marks[3] & 1) * 0x03));
        }
        prev = l.line[j];
        continue;
      }
    }
    // Windows with pixel x of this byte at bit 15 - b (rows) and reduced
    // pixel 4j + i at bit 15 - (4 (j mod 2) + i).
    const std::uint32_t a2 = jbigRowWindow(l.above2, j);
    const std::uint32_t a1 = jbigRowWindow(l.above, j);
    const std::uint32_t lowByte = j >> 1;
    const std::uint32_t lK = jbigRowWindow(l.low, lowByte);
    const std::uint32_t lB = jbigRowWindow(l.lowBelow, lowByte);
    const std::uint32_t lA = kDp ? jbigRowWindow(l.lowAbove, lowByte) : 0;
    const unsigned qBase = (j & 1) * 4;
    // The line as (byte before, byte): pixel x at bit 7 - b.
    std::uint32_t cur = (prev << 8) | (Side::kEncoder ? l.line[j] : 0);
#pragma GCC unroll 8
    for (unsigned b = 0; b < n; ++b) {
      unsigned pixel;
      if (kTypical && marks[b >> 1] != kJbigNotPredicted) {
        pixel = marks[b >> 1] & 1;
      } else {
        unsigned dp = kJbigDpCoded;
        if constexpr (kDp) {
          const unsigned q = qBase + (b >> 1);
          const unsigned reduced = (((lA >> (15 - q)) & 3) << 2) | ((lK >> (15 - q)) & 3);
          const unsigned parentColumn = b & ~1u;  // the window's pixels 2X - 1 .. 2X + 1
          const unsigned up1 = (a1 >> (14 - parentColumn)) & 7;
          const unsigned left = (cur >> (8 - b)) & 3;  // H(x - 2, y), H(x - 1, y)
          unsigned index;
          if (!l.odd) {
            index = (b & 1) ? (reduced << 5) | (up1 << 2) | left : (reduced << 4) | (up1 << 1) | (left & 1);
          } else {
            const unsigned up2 = (a2 >> (14 - parentColumn)) & 7;
            index = (b & 1) ? (reduced << 8) | (up2 << 5) | (up1 << 2) | left
                            : (reduced << 7) | (up2 << 4) | (up1 << 1) | (left & 1);
          }
          dp = jbigDpTables[(l.odd << 1) | (b & 1)][index];
        }
        if (dp != kJbigDpCoded) {
          pixel = dp;
        } else {
          const unsigned qr = qBase + ((b + 1) >> 1);  // Xr = (x + 1) / 2
          const unsigned cx = ((cur >> (8 - b)) & 3) | (((a1 >> (14 - b)) & 7) << 2) | (((a2 >> (15 - b)) & 1) << 5) |
                              (((lK >> (15 - qr)) & 3) << 6) | (((lB >> (15 - qr)) & 3) << 8) | ((b & 1) << 10) |
                              oddBit;
          pixel = side.Code(cx, (cur >> (7 - b)) & 1);
        }
      }
      if constexpr (!Side::kEncoder) cur |= pixel << (7 - b);
    }
    if constexpr (!Side::kEncoder) l.line[j] = static_cast<std::uint8_t>(cur);
    prev = cur & 0xFF;
  }
  // The next layer reads 0 right of the last pixel.
  if constexpr (!Side::kEncoder) l.line[bytes] = 0;
}

// Codes the one or two lines of the current pair of the higher image (one for
// the last pair of an odd-height image), as encoder and decoder share it.
template <class Side, bool kTypical, bool kDp>
void jbigCodeDiffPair(Side& side, JbigContext* ctx, bool singleLine, bool lastPairOfStripe) {
  const JbigImageBlock& hi = ctx->current;
  const std::int64_t k = ctx->diff.pair;
  const JbigLowerLines lower = jbigLowerLines(ctx, lastPairOfStripe);
  JbigDiffLine l{};
  l.lowAbove = lower.above;
  l.low = lower.own;
  l.lowBelow = lower.below;
  l.marks = ctx->diff.marks.get();
  l.width = hi.width;
  for (unsigned half = 0; half < (singleLine ? 1u : 2u); ++half) {
    const std::int64_t y = 2 * k + half;
    l.above2 = jbigDiffRow(hi, y - 2);
    l.above = jbigDiffRow(hi, y - 1);
    l.line = hi.rows[y];
    l.odd = half;
    jbigCodeDiffLine<Side, kTypical, kDp>(side, l);
  }
}
