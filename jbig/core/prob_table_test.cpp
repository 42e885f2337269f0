// Our probability estimation table against the one the JPEG arithmetic coder
// uses (the same 113 states), as libjpeg-turbo exports it.
#include <gtest/gtest.h>

#include "prob_table.h"

// Each entry packs Qe << 16 | next state after MPS << 8 | switch << 7 | next state after LPS.
extern "C" const long jpeg_aritab[];

TEST(ProbTable, MatchesTheJpegArithmeticCoderTable) {
  ASSERT_EQ(jpeg_aritab[0], 0x5A1D0181L) << "unexpected packing of the reference table";
  for (int st = 0; st < kJbigProbStates; ++st) {
    const long ref = jpeg_aritab[st];
    const JbigProbState& s = jbigProbTable[st];
    SCOPED_TRACE(st);
    EXPECT_EQ(s.lsz, static_cast<std::uint32_t>((ref >> 16) & 0xFFFF));
    EXPECT_EQ(s.nmps, (ref >> 8) & 0x7F);
    EXPECT_EQ(s.swtch, (ref >> 7) & 1);
    EXPECT_EQ(s.nlps, ref & 0x7F);
  }
  for (int st = kJbigProbStates; st < 128; ++st) EXPECT_EQ(jbigProbTable[st].lsz, 0u);
}
