/*
 * Derives the encoder's tables from jbigDpTables once, at static initialisation, so that
 * jbigDiffDpPairCodes settles eight parents with shifts, masks and look-ups.
 */
#include "diff_dp_codes.h"

#include "dp_tables.h"

const JbigDiffDpParentTables jbigDiffDpParentTables = [] {
  JbigDiffDpParentTables t{};
  for (unsigned index = 0; index < 4096; ++index)
    for (unsigned phase = 0; phase < 4; ++phase)
      if (jbigDpTables[phase][index >> (12 - kJbigDpIndexBits[phase])] == kJbigDpCoded)
        t.codes[index] = static_cast<std::uint8_t>(t.codes[index] | (1u << phase));
  for (unsigned v = 0; v < 512; ++v) {
    for (unsigned i = 0; i < 4; ++i) t.windows[v] |= ((v >> (6 - 2 * i)) & 7u) << (8 * i);
    for (unsigned i = 0; i < 8; ++i) t.neighbours[v] |= std::uint64_t{(v >> (7 - i)) & 3u} << (8 * i);
  }
  for (unsigned u = 0; u < 256; ++u)
    for (unsigned i = 0; i < 8; ++i) {
      if ((u >> (7 - i)) & 1) t.uniform[u] |= std::uint64_t{0x10} << (8 * i);
      // Pixel b is bit b of the index here, while parent i above is bit 7 - i.
      t.passed[u][i] = (u >> i) & 1 ? 0 : 0xFFFF;
    }
  return t;
}();
