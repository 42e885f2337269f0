#include "dp_tables.h"

#include "diff_dp_codes.h"
#include "diff_line_coder.h"
#include "resolution_reduction.h"

namespace {

// A value of the target is possible when some choice of the window pixels
// after it makes the reduction give the parent's value; the entry is that
// value when only one is possible.
constexpr std::array<std::array<std::uint8_t, 4096>, 4> BuildDpTables() {
  constexpr std::array<std::uint8_t, 4096> reduction = jbigBuildReductionTable();
  constexpr int kTargetPosition[4] = {4, 5, 7, 8};  // raster position in the 3 x 3 window
  std::array<std::array<std::uint8_t, 4096>, 4> tables{};
  for (int phase = 0; phase < 4; ++phase) {
    const int t = kTargetPosition[phase];
    const int freeBits = 8 - t;  // window pixels after the target
    for (unsigned index = 0; index < (1u << kJbigDpIndexBits[phase]); ++index) {
      const unsigned parent = (index >> t) & 1;
      const unsigned neighbours = index >> (t + 1);     // L(X - 1, k - 1), L(X, k - 1), L(X - 1, k)
      const unsigned before = index & ((1u << t) - 1);  // window pixels before the target
      bool possible[2] = {false, false};
      for (unsigned v = 0; v < 2; ++v) {
        for (unsigned rest = 0; rest < (1u << freeBits) && !possible[v]; ++rest) {
          const unsigned window = (before << (9 - t)) | (v << (8 - t)) | rest;
          possible[v] = reduction[(neighbours << 9) | window] == parent;
        }
      }
      tables[phase][index] =
          possible[0] != possible[1] ? static_cast<std::uint8_t>(possible[1]) : kJbigDpCoded;
    }
  }
  return tables;
}

constexpr std::array<std::array<std::uint8_t, 4096>, 4> InLineCoderOrder(
    const std::array<std::array<std::uint8_t, 4096>, 4>& standard) {
  std::array<std::array<std::uint8_t, 4096>, 4> tables{};
  for (unsigned phase = 0; phase < 4; ++phase) {
    const unsigned oddColumn = phase & 1;
    for (unsigned index = 0; index < 4096; ++index) {
      const unsigned above = index & 7, above2 = (index >> 3) & 7;
      const unsigned reduced = (((index >> 8) & 3) << 2) | ((index >> 6) & 3);
      const unsigned left = oddColumn ? (index >> 10) & 3 : (index >> 10) & 1;
      const unsigned lines =
          phase < 2 ? above : (above2 << 3) | above;  // the window lines before the target's
      const unsigned bits = phase < 2 ? 3 : 6;
      tables[phase][index] = standard[phase][(((reduced << bits) | lines) << (1 + oddColumn)) | left];
    }
  }
  return tables;
}

constexpr std::array<std::array<std::uint8_t, 4096>, 4> kStandardOrder = BuildDpTables();
constexpr std::array<std::array<std::uint8_t, 4096>, 4> kLineCoderOrder = InLineCoderOrder(kStandardOrder);

constexpr JbigDiffDpParentTables BuildParentTables() {
  JbigDiffDpParentTables t{};
  for (unsigned index = 0; index < 4096; ++index)
    for (unsigned phase = 0; phase < 4; ++phase)
      if (kStandardOrder[phase][index >> (12 - kJbigDpIndexBits[phase])] == kJbigDpCoded)
        t.codes[index] = static_cast<std::uint8_t>(t.codes[index] | (1u << phase));
  for (unsigned v = 0; v < 512; ++v) {
    for (unsigned i = 0; i < 4; ++i) t.windows[v] |= ((v >> (6 - 2 * i)) & 7u) << (8 * i);
    for (unsigned i = 0; i < 8; ++i) t.neighbours[v] |= std::uint64_t{(v >> (7 - i)) & 3u} << (8 * i);
  }
  for (unsigned u = 0; u < 256; ++u)
    for (unsigned i = 0; i < 8; ++i) {
      if ((u >> (7 - i)) & 1) t.uniform[u] |= std::uint64_t{0x10} << (8 * i);
      t.passed[u][i] = (u >> i) & 1 ? 0 : 0xFFFF;
    }
  return t;
}

constexpr std::array<std::array<std::uint8_t, 4096>, 4> BuildDecoderTables() {
  std::array<std::array<std::uint8_t, 4096>, 4> tables{};
  for (unsigned phase = 0; phase < 4; ++phase)
    for (unsigned rest = 0; rest < 1024; ++rest)
      for (unsigned left = 0; left < 4; ++left) {
        // Pixels of even columns read only the pixel next to them.
        const unsigned read = (phase & 1) ? left : left & 1;
        tables[phase][rest << 2 | left] = kLineCoderOrder[phase][rest | read << 10];
      }
  return tables;
}

}  // namespace

constinit const std::array<std::array<std::uint8_t, 4096>, 4> jbigDpTables = kStandardOrder;
constinit const std::array<std::array<std::uint8_t, 4096>, 4> jbigDiffDpTables = kLineCoderOrder;
// Built by the compiler, not at start-up: every process linking the codec
// would otherwise clear and fill their pages, though few code a
// differential layer.
constinit const JbigDiffDpParentTables jbigDiffDpParentTables = BuildParentTables();
constinit const std::array<std::array<std::uint8_t, 4096>, 4> jbigDiffDecoderDpTables = BuildDecoderTables();
