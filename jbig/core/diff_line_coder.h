// One line of a differential layer, coded or decoded against the image of
// the layer below: the 12-bit context of each pixel, typical prediction of
// the pixels under uniform parents, and deterministic prediction. The encoder
// and the decoder walk the same code, so they cannot disagree on a context.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "diff_dp_codes.h"
#include "diff_rows.h"
#include "diff_state.h"
#include "diff_typical.h"
#include "dp_tables.h"

// Pixel H(x, y) of pair k has the parent L(x / 2, k) and the phase
// 2 * (y mod 2) + (x mod 2).
struct JbigDiffLine {
  const std::uint8_t* above2;    // line y - 2
  const std::uint8_t* above;     // line y - 1
  std::uint8_t* line;            // line y; the decoder writes it
  const std::uint8_t* below;     // line y + 1 of the encoder's first line of a pair
  const std::uint8_t* lowAbove;  // reduced line k - 1
  const std::uint8_t* low;       // reduced line k
  const std::uint8_t* lowBelow;  // reduced line k + 1, or k at the last pair of a stripe
  const std::uint8_t* uniform;   // a typical pair's marks of reduced line k
  JbigDiffLowPair* lowPairs;     // of a typical pair (JbigDiffState)
  std::uint64_t* dpCodes;        // the encoder's deterministic prediction (jbigDiffDpPairCodes)
  std::uint32_t width;
  unsigned odd;  // y mod 2
  // Whether white stretches are worth looking for: not where typical
  // prediction is on, which passes over them and leaves only the dense pairs.
  bool whiteRuns;
};

// The coders number the 4096 contexts of a differential layer their own way,
// so that a pixel's context gathers from three registers with one shift and
// one mask each. Any one-to-one numbering codes the same bytes, as long as the
// pair decision keeps sharing the statistics of the pixels' context 0xC3F.
// Bit of the coders' number for each bit of the context as the format counts
// it (H: this layer, L: the layer below, Xr = (x + 1) / 2, k'' as the format
// says):
inline constexpr int kJbigDiffLabelBit[12] = {
    5,   // 0: H(x - 1, y)
    6,   // 1: H(x - 2, y)
    0,   // 2: H(x + 1, y - 1)
    1,   // 3: H(x, y - 1)
    2,   // 4: H(x - 1, y - 1)
    11,  // 5: H(x, y - 2)
    3,   // 6: L(Xr, k)
    4,   // 7: L(Xr - 1, k)
    9,   // 8: L(Xr, k'')
    10,  // 9: L(Xr - 1, k'')
    7,   // 10: x mod 2
    8,   // 11: y mod 2
};

inline constexpr unsigned jbigDiffLabel(unsigned context) {
  unsigned label = 0;
  for (int bit = 0; bit < 12; ++bit) label |= ((context >> bit) & 1u) << kJbigDiffLabelBit[bit];
  return label;
}

// The typical-prediction decision of a pair shares the pixels' context memory.
inline constexpr unsigned kJbigTpdContext = 0xC3F;
inline constexpr unsigned kJbigTpdLabel = jbigDiffLabel(kJbigTpdContext);

// The decoder numbers the contexts its own way, with the two pixels left of
// a pixel, which it decodes just before, in bits 0 and 1: from the pixels it
// keeps in the order decoded, a context then takes them with one mask.
inline constexpr int kJbigDiffDecoderLabelBit[12] = {0, 1, 5, 6, 7, 11, 3, 4, 9, 10, 2, 8};
static_assert(
    [] {
      unsigned bits = 0;
      for (int bit : kJbigDiffDecoderLabelBit) bits |= 1u << bit;
      return bits == 0xFFF;
    }(),
    "each bit of a context has a bit of its own");

inline constexpr unsigned jbigDiffDecoderLabel(unsigned context) {
  unsigned label = 0;
  for (int bit = 0; bit < 12; ++bit) label |= ((context >> bit) & 1u) << kJbigDiffDecoderLabelBit[bit];
  return label;
}
inline constexpr unsigned kJbigTpdDecoderLabel = jbigDiffDecoderLabel(kJbigTpdContext);
// The decoder's bit of x mod 2, which tells apart the two contexts of a
// white pixel among white neighbours.
inline constexpr unsigned kJbigDiffDecoderPhaseX = 1u << kJbigDiffDecoderLabelBit[10];

// Bytes j - 1 .. j + 2 of a row as one big-endian word, byte j - 1 read as 0
// for the first byte. Rows hold zeros right of their pixels, and their
// stride leaves room for two bytes past the last.
inline std::uint32_t jbigRowWindow(const std::uint8_t* row, std::uint32_t j) {
  std::uint32_t window;
  std::memcpy(&window, row + j - (j > 0 ? 1 : 0), sizeof window);
  if constexpr (std::endian::native == std::endian::little) window = __builtin_bswap32(window);
  return j > 0 ? window : window >> 8;
}

// Pixels 8j - 1 .. 8j + 8 of a row, pixel 8j + i in bit 8 - i.
inline std::uint32_t jbigRowTen(const std::uint8_t* row, std::uint32_t j) {
  return (jbigRowWindow(row, j) >> 15) & 0x3FF;
}

// The registers the contexts of the eight pixels of byte j are taken from.
// Line y - 1 (pixels x - 1 .. x + 1 to bits 2 .. 0) and line y - 2 (pixel x
// to bit 11), both after a shift by 7 - b for pixel 8j + b:
inline std::uint32_t jbigDiffHighRegister(const std::uint8_t* above, const std::uint8_t* above2,
                                          std::uint32_t j) {
  return jbigRowTen(above, j) | (std::uint32_t{above2[j]} << 11);
}

// Reduced pixels Xr - 1 and Xr of reduced lines k and k'' (to bits 4, 3 and
// 10, 9) after a shift by 4 - (b + 1) / 2: the six reduced pixels 4j - 1 ..
// 4j + 4 of each line, at bits 8 .. 3 and 14 .. 9. Both bytes under reduced
// byte m take theirs from the ten pixels 8m - 1 .. 8m + 8 of each line
// (JbigDiffLowPair, diff_state.h).
inline JbigDiffLowPair jbigDiffLowRegisters(const std::uint8_t* low, const std::uint8_t* lowBelow,
                                            std::uint32_t m) {
  const std::uint32_t both = jbigRowTen(low, m) | (jbigRowTen(lowBelow, m) << 10);
  return {((both >> 1) & 0x1F8) | ((both >> 5) & 0x7E00), ((both << 3) & 0x1F8) | ((both >> 1) & 0x7E00)};
}
inline std::uint32_t jbigDiffLowRegister(const std::uint8_t* low, const std::uint8_t* lowBelow,
                                         std::uint32_t j) {
  const JbigDiffLowPair pair = jbigDiffLowRegisters(low, lowBelow, j >> 1);
  return (j & 1) ? pair.odd : pair.even;
}

// The contexts of the eight pixels of a byte at once, one 16-bit lane per
// pixel (lane b for pixel 8j + b): each part of the context moves by a
// different amount from pixel to pixel, and a multiplication by a power of
// two per lane moves all eight copies of it in one step. The bits a lane
// needs all stay below bit 16, so what the lanes lose at the top is never
// read. kLine: `line` is the encoder's (byte before, byte) of line y; the
// decoder adds the two pixels left of each pixel as it decodes them, and
// numbers the contexts its own way (kJbigDiffDecoderLabelBit).
using JbigDiffLanes = std::uint16_t __attribute__((vector_size(16)));

template <bool kOdd, bool kLine>
inline JbigDiffLanes jbigDiffByteLabels(std::uint32_t high, std::uint32_t lowReg, std::uint32_t line) {
  constexpr JbigDiffLanes kPerPixel = {1, 2, 4, 8, 16, 32, 64, 128};
  // Reduced pixels move on at pixels 1, 3, 5 and 7.
  constexpr JbigDiffLanes kPerReduced = {1, 2, 2, 4, 4, 8, 8, 16};
  constexpr std::uint16_t kX = kLine ? 0x80 : kJbigDiffDecoderPhaseX;
  constexpr JbigDiffLanes kPhase = {0, kX, 0, kX, 0, kX, 0, kX};
  const JbigDiffLanes up = JbigDiffLanes{} + static_cast<std::uint16_t>(high & 0x3FF);
  const JbigDiffLanes up2 = JbigDiffLanes{} + static_cast<std::uint16_t>(high >> 11);
  const JbigDiffLanes low = JbigDiffLanes{} + static_cast<std::uint16_t>(lowReg);
  // Line y - 1 to bits 2 .. 0, or the decoder's 7 .. 5.
  const JbigDiffLanes above = kLine ? ((up * kPerPixel) >> 7) & 0x7 : ((up * kPerPixel) >> 2) & 0xE0;
  JbigDiffLanes labels =
      above | ((up2 * (kPerPixel << 4)) & 0x800) | (((low * kPerReduced) >> 4) & 0x618) | kPhase;
  if constexpr (kOdd) labels |= 0x100;
  if constexpr (kLine) {
    const JbigDiffLanes left = JbigDiffLanes{} + static_cast<std::uint16_t>(line);
    labels |= ((left * kPerPixel) >> 3) & 0x60;
  }
  return labels;
}

// The decoder's deterministic-prediction indexes (jbigDiffDecoderDpTables'
// order, the two pixels left of the target still to be added in bits 0 and
// 1) of the eight pixels of a byte, lane b for pixel 8j + b, parent p =
// b / 2: `up` and `up2` hold pixels 8j - 1 .. 8j + 8 of lines y - 1 and
// y - 2 (pixel 8j + i in bit 8 - i), `reduced` the reduced pixels 4j - 1 ..
// 4j + 3 of reduced lines k - 1 (bits 9 .. 5) and k (bits 4 .. 0), pixel
// 4j - 1 highest.
template <bool kOdd>
inline JbigDiffLanes jbigDiffDecoderDpIndexes(std::uint32_t up, std::uint32_t up2, std::uint32_t reduced) {
  constexpr JbigDiffLanes kPerParent = {1, 1, 2, 2, 4, 4, 8, 8};
  const JbigDiffLanes windows =
      (JbigDiffLanes{} + static_cast<std::uint16_t>(up)) * (kPerParent * kPerParent);
  // Reduced line k - 1 to bits 11 .. 10 as they stand, line k to bits 9 .. 8.
  const JbigDiffLanes parents = (JbigDiffLanes{} + static_cast<std::uint16_t>(reduced)) * (kPerParent << 2);
  JbigDiffLanes indexes = ((windows >> 5) & 0x1C) | ((parents << 3) & 0x300) | (parents & 0xC00);
  if constexpr (kOdd) {
    const JbigDiffLanes windows2 =
        (JbigDiffLanes{} + static_cast<std::uint16_t>(up2)) * (kPerParent * kPerParent);
    indexes |= (windows2 >> 2) & 0xE0;
  }
  return indexes;
}

// The decoder's deterministic-prediction tables: jbigDiffDpTables with the
// two pixels left of the target in bits 0 and 1, where the decoder's
// contexts have them too, and the rest of the index above them.
extern const std::array<std::array<std::uint8_t, 4096>, 4> jbigDiffDecoderDpTables;

// Reduced pixels 4j - 1 .. 4j + 3 of a reduced line, the first in bit 4.
inline std::uint32_t jbigDiffReducedFive(const std::uint8_t* low, std::uint32_t j) {
  const std::uint32_t m = j >> 1;
  const std::uint32_t pair = (m > 0 ? std::uint32_t{low[m - 1]} << 8 : 0) | low[m];
  return (pair >> (4 - 4 * (j & 1))) & 0x1F;
}

// What deterministic prediction reads around byte j besides the line above:
// pixels 8j - 1 .. 8j + 8 of line y - 2 as jbigRowTen gives them (odd lines
// only), and the reduced pixels of lines k - 1 and k as
// (jbigDiffReducedFive(lowAbove, j) << 5) | jbigDiffReducedFive(low, j).
struct JbigDiffDpInputs {
  std::uint32_t up2;
  std::uint32_t reduced;
};

template <bool kOdd>
inline JbigDiffDpInputs jbigDiffDpInputs(const JbigDiffLine& l, std::uint32_t j) {
  return {kOdd ? jbigRowTen(l.above2, j) : 0,
          (jbigDiffReducedFive(l.lowAbove, j) << 5) | jbigDiffReducedFive(l.low, j)};
}

// The encoder's pixels of line y around byte j as (byte before, byte).
inline std::uint32_t jbigDiffLineBits(const std::uint8_t* line, std::uint32_t j) {
  return (jbigRowWindow(line, j) >> 16) & 0xFFFF;
}

// The decoder's pixel 8j + b (jbigCodeDiffByte) shifted into `recent`, its
// pixels in the order decoded: the one deterministic prediction fixes, or
// the one decoded in the context of lane b.
template <bool kDp, bool kOdd, class Side>
[[gnu::always_inline]] inline std::uint32_t jbigDecodeDiffPixel(Side& side, const std::uint16_t* labels,
                                                                const std::uint16_t* dpIndexes, unsigned b,
                                                                std::uint32_t recent) {
  unsigned fixed = kJbigDpCoded;
  if constexpr (kDp)
    fixed = jbigDiffDecoderDpTables[(unsigned{kOdd} << 1) | (b & 1)][dpIndexes[b] | (recent & 3)];
  if (fixed != kJbigDpCoded) return 2 * recent + fixed;
  return jbigPushTopBit(recent, side.Code(labels[b] | (recent & 3), 0));
}

// Codes byte j of line y (n pixels of it, 8 but in the last byte; kOdd: y
// mod 2), its contexts gathered from `high` (jbigDiffHighRegister),
// `lowReg` (jbigDiffLowRegister) and, in the encoder, `lineBits`
// (jbigDiffLineBits), and deterministic prediction's from `dp`.
// Side: kEncoder, Code(label, pixelBits) that codes the pixel in bit 31 of
// pixelBits, its other bits anything (encoder), or returns the decoded pixel
// in bit 31 the same way (decoder), the context numbered as above (the
// decoder's own way), and
// CodeWhiteBytes(label, n) that codes the 8n white pixels of n bytes in turn
// in contexts label and label with x mod 2 set when that needs no more than
// the interval to shrink, false with nothing coded otherwise. kTypical: the pixels in
// `predicted` (pixel 8j + b in bit 7 - b) are passed over, their values in
// `predictedValue`. kDp: pixels the deterministic-prediction tables fix are
// passed over; the encoder learns which from `dpCodes`, the codes of the
// byte's four parents (jbigDiffDpPairCodes, parent 4j + i in byte i), which
// pass over the pixels typical prediction predicts too.
template <class Side, bool kTypical, bool kDp, bool kOdd, unsigned kPixels>
inline void jbigCodeDiffByte(Side& side, const JbigDiffLine& l, std::uint32_t j, unsigned n,
                             std::uint32_t high, std::uint32_t lowReg, unsigned predicted,
                             unsigned predictedValue, std::uint32_t lineBits, JbigDiffDpInputs dp = {},
                             std::uint32_t dpCodes = 0) {
  if constexpr (kPixels != 0)
    n = kPixels;
  else
    n &= 7;  // the last byte's 1 to 7 pixels; the bound also shows the compiler labels[b] stays inside
  std::uint8_t* const line = l.line;
  // The line's pixels as (byte before, byte), pixel 8j + b in bit 7 - b: the
  // encoder's all known, the decoder's only those of the byte before.
  std::uint32_t hist = lineBits;
  if constexpr (!Side::kEncoder) hist = j > 0 ? line[j - 1] << 8 : 0u;
  if constexpr (kPixels == 8 && !kDp && !kTypical) {
    // Eight white pixels among white neighbours (the bulk of a page without
    // typical prediction, where typical prediction passes over them instead)
    // have only the two contexts of their phases, and are coded at once when
    // all of them are more probable symbols.
    const std::uint32_t lineBits = Side::kEncoder ? 0x3FF : 0x300;
    if ((high | lowReg | (hist & lineBits)) == 0 && side.CodeWhiteBytes(unsigned{kOdd} << 8, 1)) {
      if constexpr (!Side::kEncoder) line[j] = 0;
      return;
    }
  }
  std::uint16_t labels[8];
  // The encoder's labels with their pixels: lane b holds the label of pixel
  // 8j + b in its low half and the pixel in bit 31.
  std::uint32_t coded[8];
  {
    JbigDiffLanes v = jbigDiffByteLabels<kOdd, Side::kEncoder>(high, lowReg, hist);
    if constexpr (Side::kEncoder) {
      constexpr JbigDiffLanes kToTop = {0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000};
      const JbigDiffLanes pixels = (JbigDiffLanes{} + static_cast<std::uint16_t>(hist)) * kToTop;
      JbigDiffLanes first, second;
      if constexpr (kDp) {
        // The pixels the codes pass over go to the unchanging contexts of
        // their values: every pixel is then coded, with no test, and no
        // branch on the data to mispredict.
        const std::uint32_t two = (dpCodes >> (2 * unsigned{kOdd})) & 0x03030303u;
        const unsigned codedPixels = (two * 0x01041040u) >> 24;  // pixel 8j + b in bit b
        JbigDiffLanes passed;
        std::memcpy(&passed, jbigDiffDpParentTables.passed[codedPixels], sizeof passed);
        v = (v & ~passed) | (passed & ((pixels >> 15) | kJbigUnchangingContext));
      }
      if constexpr (std::endian::native == std::endian::little) {
        first = __builtin_shufflevector(v, pixels, 0, 8, 1, 9, 2, 10, 3, 11);
        second = __builtin_shufflevector(v, pixels, 4, 12, 5, 13, 6, 14, 7, 15);
      } else {
        first = __builtin_shufflevector(pixels, v, 0, 8, 1, 9, 2, 10, 3, 11);
        second = __builtin_shufflevector(pixels, v, 4, 12, 5, 13, 6, 14, 7, 15);
      }
      std::memcpy(coded, &first, sizeof first);
      std::memcpy(coded + 4, &second, sizeof second);
    } else {
      std::memcpy(labels, &v, sizeof labels);
    }
  }
  std::uint16_t dpIndexes[8];
  if constexpr (kDp && !Side::kEncoder) {
    const JbigDiffLanes v = jbigDiffDecoderDpIndexes<kOdd>(high & 0x3FF, dp.up2, dp.reduced);
    std::memcpy(dpIndexes, &v, sizeof dpIndexes);
  }
  // The pixels read the lanes from memory: left in a vector register, they
  // are saved and reloaded around every pixel, since the coder may call out
  // to write a byte. The decoder with deterministic prediction, which has
  // more to keep in registers, does better without.
  if constexpr (Side::kEncoder)
    asm("" : : "m"(coded) : "memory");
  else if constexpr (!kDp)
    asm("" : : "m"(labels) : "memory");
  if constexpr (!Side::kEncoder) {
    // The decoder's pixels in the order decoded, the latest in bit 0: its
    // two left neighbours are bits 0 and 1, where its contexts read them.
    std::uint32_t recent = j > 0 ? line[j - 1] : 0u;
    if constexpr (kTypical && kPixels == 8) {
      // Most bytes a typical pair codes have no predicted pixel: those go
      // without a test per parent.
      if (predicted == 0) {
#pragma GCC unroll 8
        for (unsigned b = 0; b < 8; ++b)
          recent = jbigDecodeDiffPixel<kDp, kOdd>(side, labels, dpIndexes, b, recent);
        line[j] = static_cast<std::uint8_t>(recent);
        return;
      }
    }
    if constexpr (kTypical && !kDp && kPixels == 8) {
      // Predicted pixels come in pairs under one parent: both go in at once.
#pragma GCC unroll 4
      for (unsigned b = 0; b < 8; b += 2) {
        if ((predicted >> (6 - b)) & 1) {
          recent = 4 * recent + ((predictedValue >> (6 - b)) & 3);
          continue;
        }
#pragma GCC unroll 2
        for (unsigned i = b; i < b + 2; ++i)
          recent = jbigDecodeDiffPixel<kDp, kOdd>(side, labels, dpIndexes, i, recent);
      }
      line[j] = static_cast<std::uint8_t>(recent);
      return;
    }
#pragma GCC unroll 8
    for (unsigned b = 0; b < n; ++b) {
      // Predicted pixels come in pairs under one parent: the parent is
      // tested once, and the second test of the pair folds into the first.
      if (kTypical && ((predicted >> (7 - (b & ~1u))) & 1)) {
        recent = 2 * recent + ((predictedValue >> (7 - b)) & 1);
        continue;
      }
      recent = jbigDecodeDiffPixel<kDp, kOdd>(side, labels, dpIndexes, b, recent);
    }
    // Pixels right of the image stay white, whatever their parents predict.
    line[j] = static_cast<std::uint8_t>(recent << (8 - n));
    return;
  }
  // The encoder's pixels are all known.
  if constexpr (kDp) {
#pragma GCC unroll 8
    for (unsigned b = 0; b < n; ++b) side.Code(coded[b] & 0xFFFF, coded[b]);
    return;
  }
  if constexpr (kTypical && kPixels == 8) {
    // Most bytes a typical pair codes have no predicted pixel: those go
    // without a test per parent.
    if (predicted == 0) {
#pragma GCC unroll 8
      for (unsigned b = 0; b < 8; ++b) side.Code(coded[b] & 0xFFFF, coded[b]);
      return;
    }
  }
#pragma GCC unroll 8
  for (unsigned b = 0; b < n; ++b) {
    // Predicted pixels come in pairs under one parent: the parent is tested
    // once, and the second test of the pair folds into the first.
    if (kTypical && ((predicted >> (7 - (b & ~1u))) & 1)) continue;
    side.Code(coded[b] & 0xFFFF, coded[b]);
  }
}

// The encoder's deterministic-prediction codes of the parents of reduced
// byte m (jbigDiffDpPairCodes), worked out by the first line of a pair from
// lines y - 1 (`up`) and y (`current`) over bytes 2m - 1 .. 2m + 2 and kept
// for the second. With kTypical, uniform parents code nothing.
template <bool kTypical, bool kOdd>
inline std::uint64_t jbigDiffDpCodesOf(const JbigDiffLine& l, std::uint32_t m, std::uint32_t up,
                                       std::uint32_t current) {
  if constexpr (kOdd) {
    return l.dpCodes[m];
  } else {
    const std::uint64_t codes =
        jbigDiffDpPairCodes(up, current, jbigRowWindow(l.below, 2 * m), jbigRowWindow(l.lowAbove, m) >> 16,
                            jbigRowWindow(l.low, m) >> 16, kTypical ? l.uniform[m] : 0);
    l.dpCodes[m] = codes;
    return codes;
  }
}

// Codes the two bytes j and j + 1 of a line under reduced byte m. In a
// typical pair (kTypical), one of whose parents at least is not uniform; the
// decoder's bytes whose parents are all uniform already hold their
// prediction.
template <class Side, bool kTypical, bool kDp, bool kOdd>
inline void jbigCodeDiffBytePair(Side& side, const JbigDiffLine& l, std::uint32_t j, std::uint32_t m) {
  // The encoder's deterministic prediction has typical prediction in its
  // codes already.
  constexpr bool kPredictedByCodes = Side::kEncoder && kDp;
  // Both bytes' predicted pixels and their values, byte j in bits 15 .. 8.
  const unsigned predicted = kTypical && !kPredictedByCodes ? jbigDoubledBits[l.uniform[m]] : 0;
  const unsigned predictedValue = kTypical && !kPredictedByCodes ? jbigDoubledBits[l.low[m]] & predicted : 0;
  // The decoder's deterministic prediction reads reduced pixels 8m - 1 ..
  // 8m + 7 of lines k - 1 and k (jbigDiffDpInputs) for both bytes.
  constexpr bool kDecoderDp = !Side::kEncoder && kDp;
  std::uint32_t dpReducedEven = 0, dpReducedOdd = 0;
  const auto dpReduced = [&] {
    const std::uint32_t above = jbigRowWindow(l.lowAbove, m) >> 16, own = jbigRowWindow(l.low, m) >> 16;
    dpReducedEven = (((above >> 4) & 0x1F) << 5) | ((own >> 4) & 0x1F);
    dpReducedOdd = ((above & 0x1F) << 5) | (own & 0x1F);
  };
  JbigDiffLowPair lowRegs;
  if constexpr (kTypical) {
    // Both lines of a typical pair visit the same byte pairs: the first
    // line's registers are kept for the second, with the decoder's reduced
    // pixels for deterministic prediction above the 16 bits the contexts read.
    if constexpr (kOdd) {
      lowRegs = l.lowPairs[m];
      if constexpr (kDecoderDp) {
        dpReducedEven = lowRegs.even >> 16;
        dpReducedOdd = lowRegs.odd >> 16;
      }
    } else {
      lowRegs = jbigDiffLowRegisters(l.low, l.lowBelow, m);
      if constexpr (kDecoderDp) {
        dpReduced();
        l.lowPairs[m] = {lowRegs.even | dpReducedEven << 16, lowRegs.odd | dpReducedOdd << 16};
      } else {
        l.lowPairs[m] = lowRegs;
      }
    }
  } else {
    lowRegs = jbigDiffLowRegisters(l.low, l.lowBelow, m);
    if constexpr (kDecoderDp) dpReduced();
  }
  // Lines y - 1 and y - 2 over bytes j - 1 .. j + 2, for both bytes' jbigDiffHighRegister.
  const std::uint32_t up = jbigRowWindow(l.above, j), up2 = jbigRowWindow(l.above2, j);
  // The encoder's line y over the same bytes.
  const std::uint32_t current = Side::kEncoder ? jbigRowWindow(l.line, j) : 0;
  if constexpr (kPredictedByCodes) {
    // The first line settles the pixels of both, and a byte none of whose
    // pixels is coded is passed over.
    const std::uint64_t codes = jbigDiffDpCodesOf<kTypical, kOdd>(l, m, up, current);
    constexpr std::uint32_t kLine = 0x03030303u << (2 * unsigned{kOdd});
    if ((codes & kLine) != 0)
      jbigCodeDiffByte<Side, kTypical, kDp, kOdd, 8>(
          side, l, j, 8, ((up >> 15) & 0x3FF) | ((up2 >> 5) & 0x7F800), lowRegs.even, 0, 0,
          (current >> 16) & 0xFFFF, {}, static_cast<std::uint32_t>(codes));
    if (((codes >> 32) & kLine) != 0)
      jbigCodeDiffByte<Side, kTypical, kDp, kOdd, 8>(
          side, l, j + 1, 8, ((up >> 7) & 0x3FF) | ((up2 << 3) & 0x7F800), lowRegs.odd, 0, 0,
          (current >> 8) & 0xFFFF, {}, static_cast<std::uint32_t>(codes >> 32));
    return;
  }
  // Deterministic prediction's inputs of both bytes.
  JbigDiffDpInputs dpEven{}, dpOdd{};
  if constexpr (kDp) {
    dpEven = {kOdd ? (up2 >> 15) & 0x3FF : 0, dpReducedEven};
    dpOdd = {kOdd ? (up2 >> 7) & 0x3FF : 0, dpReducedOdd};
  }
  if ((predicted >> 8) != 0xFF)
    jbigCodeDiffByte<Side, kTypical, kDp, kOdd, 8>(
        side, l, j, 8, ((up >> 15) & 0x3FF) | ((up2 >> 5) & 0x7F800), lowRegs.even, predicted >> 8,
        predictedValue >> 8, (current >> 16) & 0xFFFF, dpEven);
  if ((predicted & 0xFF) != 0xFF)
    jbigCodeDiffByte<Side, kTypical, kDp, kOdd, 8>(
        side, l, j + 1, 8, ((up >> 7) & 0x3FF) | ((up2 << 3) & 0x7F800), lowRegs.odd, predicted & 0xFF,
        predictedValue & 0xFF, (current >> 8) & 0xFFFF, dpOdd);
}

// Codes the byte pairs of a typical pair's sixteen bytes from byte j (under
// reduced bytes m ..) whose parents are open: `open` holds the top bit of
// byte i for pair i. The decoder does it in a call of its own: inlined into
// the line walk, the walk's values took the registers and the decoder's were
// kept on the stack around each pixel. The encoder, whose pixels are known
// in advance, does better inlined.
template <class Side, bool kDp, bool kOdd>
inline void jbigCodeDiffOpenPairs(Side& side, const JbigDiffLine& l, std::uint32_t j, std::uint32_t m,
                                  std::uint64_t open) {
  for (; open != 0; open &= open - 1) {
    const unsigned i = static_cast<unsigned>(std::countr_zero(open)) / 8;
    jbigCodeDiffBytePair<Side, true, kDp, kOdd>(side, l, j + 2 * i, m + i);
  }
}
template <class Side, bool kDp, bool kOdd>
[[gnu::noinline]] void jbigDecodeDiffOpenPairs(Side& side, const JbigDiffLine& l, std::uint32_t j,
                                               std::uint32_t m, std::uint64_t open) {
  Side local = side;  // a copy whose registers no store through a pointer can change
  jbigCodeDiffOpenPairs<Side, kDp, kOdd>(local, l, j, m, open);
  side = local;
}

// The bytes from byte j on (j even), in whole byte pairs up to byte `full`,
// whose pixels and every neighbour their contexts read are white: their
// contexts are those of their phases alone. The decoder's own line is not
// known yet but for the two pixels left of byte j.
template <bool kEncoder>
inline std::uint32_t jbigDiffWhiteRun(const JbigDiffLine& l, std::uint32_t j, std::uint32_t full) {
  const std::uint32_t m = j / 2;
  if (j > 0 &&
      (((l.line[j - 1] & 3u) | (l.above[j - 1] & 1u) | ((l.low[m - 1] | l.lowBelow[m - 1]) & 1u)) != 0))
    return 0;
  std::uint32_t n = 0;
  for (; j + n + 1 < full; n += 2) {
    const std::uint32_t p = j + n;
    unsigned any =
        l.above[p] | l.above[p + 1] | l.above2[p] | l.above2[p + 1] | l.low[p / 2] | l.lowBelow[p / 2];
    if constexpr (kEncoder) any |= l.line[p] | l.line[p + 1];
    if (any != 0) break;
  }
  // The last pixel reads the first one right of the run in the line above
  // and in the reduced lines.
  const std::uint32_t end = j + n;
  if (n > 0 && ((l.above[end] | l.low[end / 2] | l.lowBelow[end / 2]) & 0x80u) != 0) n -= 2;
  return n;
}

// Codes a line; the arguments as for jbigCodeDiffByte.
template <class Side, bool kTypical, bool kDp, bool kOdd>
void jbigCodeDiffLine(Side& side, const JbigDiffLine& l) {
  const std::uint32_t bytes = (l.width + 7) / 8;
  const std::uint32_t full = l.width / 8;
  std::uint32_t j = 0;
  if constexpr (kTypical) {
    // Sixteen bytes at a time, under 64 reduced pixels whose marks are read
    // at once: the decoder writes every byte's prediction first, and only
    // the bytes under a parent that is not uniform are coded.
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    for (; j + 16 <= full; j += 16) {
      const std::uint32_t m = j >> 1;
      std::uint64_t open;  // byte i of the marks in bits 8i .. 8i + 7, inverted
      std::memcpy(&open, l.uniform + m, sizeof open);
      if constexpr (!Side::kEncoder) {
        // Under white parents the rows, which come zeroed and are decoded
        // once, already hold the prediction.
        std::uint64_t parents;
        std::memcpy(&parents, l.low + m, sizeof parents);
        if (parents != 0) jbigWriteDoubled(l.low + m, l.line + j);
      }
      if constexpr (std::endian::native == std::endian::big) open = __builtin_bswap64(open);
      open = ~open;
      // The top bit of each byte of `open` that is not all zero.
      open = (((open & kLow7) + kLow7) | open) & ~kLow7;
      if constexpr (Side::kEncoder)
        jbigCodeDiffOpenPairs<Side, kDp, kOdd>(side, l, j, m, open);
      else if (open != 0)
        jbigDecodeDiffOpenPairs<Side, kDp, kOdd>(side, l, j, m, open);
    }
    // Two bytes at a time, under one byte of the reduced line.
    for (; j + 1 < full; j += 2) {
      const std::uint32_t m = j >> 1;
      const unsigned doubled = jbigDoubledBits[l.low[m]];
      if constexpr (!Side::kEncoder) {
        l.line[j] = static_cast<std::uint8_t>(doubled >> 8);
        l.line[j + 1] = static_cast<std::uint8_t>(doubled);
      }
      if (l.uniform[m] != 0xFF) jbigCodeDiffBytePair<Side, true, kDp, kOdd>(side, l, j, m);
    }
  } else {
    // White stretches without deterministic prediction (the bulk of a page
    // without typical prediction) go as runs of white bytes while no decision
    // would shrink the interval below its floor.
    std::uint32_t noRunBefore = 0;  // past a run found that could not be coded at once
    for (; j + 1 < full; j += 2) {
      if (!kDp && l.whiteRuns && j >= noRunBefore) {
        const std::uint32_t run = jbigDiffWhiteRun<Side::kEncoder>(l, j, full);
        if (run > 0) {
          if (side.CodeWhiteBytes(unsigned{kOdd} << 8, run)) {
            if constexpr (!Side::kEncoder) std::memset(l.line + j, 0, run);
            j += run - 2;
            continue;
          }
          noRunBefore = j + run;
        }
      }
      jbigCodeDiffBytePair<Side, false, kDp, kOdd>(side, l, j, j >> 1);
    }
  }
  for (; j < bytes; ++j) {
    unsigned predicted = 0, predictedValue = 0;
    if constexpr (kTypical) {
      const unsigned shift = (j & 1) ? 0 : 4;
      predicted = jbigDoubledBits[(l.uniform[j >> 1] >> shift) & 0xF];
      predictedValue = jbigDoubledBits[(l.low[j >> 1] >> shift) & 0xF] & predicted;
    }
    const std::uint32_t high = jbigDiffHighRegister(l.above, l.above2, j);
    const std::uint32_t lowReg = jbigDiffLowRegister(l.low, l.lowBelow, j);
    JbigDiffDpInputs dp{};
    std::uint32_t dpCodes = 0;
    if constexpr (kDp && Side::kEncoder)
      dpCodes = static_cast<std::uint32_t>(
          ((j & 1) ? l.dpCodes[j >> 1]
                   : jbigDiffDpCodesOf<kTypical, kOdd>(l, j >> 1, jbigRowWindow(l.above, j),
                                                       jbigRowWindow(l.line, j))) >>
          (32 * (j & 1)));
    else if constexpr (kDp)
      dp = jbigDiffDpInputs<kOdd>(l, j);
    const std::uint32_t lineBits = Side::kEncoder ? jbigDiffLineBits(l.line, j) : 0;
    if (j < full)
      jbigCodeDiffByte<Side, kTypical, kDp, kOdd, 8>(side, l, j, 8, high, lowReg, predicted, predictedValue,
                                                     lineBits, dp, dpCodes);
    else
      jbigCodeDiffByte<Side, kTypical, kDp, kOdd, 0>(side, l, j, l.width - 8 * j, high, lowReg, predicted,
                                                     predictedValue, lineBits, dp, dpCodes);
  }
  // The next layer reads 0 right of the last pixel.
  if constexpr (!Side::kEncoder) l.line[bytes] = 0;
}

// Codes the one or two lines of the current pair of the higher image (one for
// the last pair of an odd-height image), as encoder and decoder share it.
// Inlined into its caller, so that the coder's registers in `side` stay in
// machine registers rather than being read and written around every store
// into the context memory.
template <class Side, bool kTypical, bool kDp>
[[gnu::always_inline]] inline void jbigCodeDiffPair(Side& side, JbigContext* ctx, bool singleLine,
                                                    bool lastPairOfStripe) {
  const JbigImageBlock& hi = ctx->current;
  const std::int64_t k = ctx->diff.pair;
  const JbigLowerLines lower = jbigLowerLines(ctx, lastPairOfStripe);
  JbigDiffLine l{};
  l.lowAbove = lower.above;
  l.low = lower.own;
  l.lowBelow = lower.below;
  l.uniform = ctx->diff.uniform.get();
  l.lowPairs = ctx->diff.lowPairs.get();
  l.dpCodes = ctx->diff.dpCodes.get();
  l.width = hi.width;
  l.whiteRuns = !(ctx->options & kJbigTpdon);
  for (unsigned half = 0; half < (singleLine ? 1u : 2u); ++half) {
    const std::int64_t y = 2 * k + half;
    l.above2 = jbigDiffRow(hi, y - 2);
    l.above = jbigDiffRow(hi, y - 1);
    l.line = hi.rows[y];
    if constexpr (kDp && Side::kEncoder) l.below = jbigDiffRow(hi, y + 1);
    l.odd = half;
    if (half)
      jbigCodeDiffLine<Side, kTypical, kDp, true>(side, l);
    else
      jbigCodeDiffLine<Side, kTypical, kDp, false>(side, l);
  }
}
