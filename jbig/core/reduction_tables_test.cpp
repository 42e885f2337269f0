// The resolution-reduction table against its threshold rule and telling
// entries, and the deterministic-prediction tables derived from it.
#include <gtest/gtest.h>

#include "dp_tables.h"
#include "resolution_reduction.h"

namespace {

// The weighted threshold over the index layout: reduced neighbours in bits
// 11 (upper left), 10 (upper) and 9 (left); the 3 x 3 window in bits 8 to 0.
unsigned Threshold(unsigned index) {
  // Signed, because the sum can go below zero: index 0xE00 gives -7, which as an unsigned number
  // would pass the threshold.
  auto bit = [index](int n) { return static_cast<int>((index >> n) & 1); };
  // The window weighs 16 in all and the reduced neighbours take off up to 7, so 0xFFF gives 9 and
  // turns black.
  const int sum = 4 * bit(4) + 2 * (bit(5) + bit(3) + bit(7) + bit(1)) + (bit(8) + bit(6) + bit(2) + bit(0)) -
                  3 * bit(9) - 3 * bit(10) - bit(11);
  return sum >= 5 ? 1 : 0;
}

}  // namespace

TEST(JbigReductionTable, FollowsTheThresholdBut574Entries) {
  int exceptions = 0;
  for (unsigned i = 0; i < 4096; ++i) {
    ASSERT_LE(jbigReductionTable[i], 1) << i;
    exceptions += jbigReductionTable[i] != Threshold(i);
  }
  // With entries limited to 0 and 1, changing any single one moves this count by one.
  EXPECT_EQ(exceptions, 574);
}

// The last six cases are exceptions to the threshold: a lone centre or a single black edge line
// sums to 4 yet reduces to black, and 0x0EE sums to 10 yet reduces to white.
TEST(JbigReductionTable, TellingEntries) {
  const struct {
    unsigned index;
    unsigned value;
    const char* what;
  } cases[] = {
      {0x000, 0, "everything white"},
      {0xFFF, 1, "everything black"},
      {0xE00, 0, "black reduced neighbours over a white window"},
      {0x010, 1, "only the centre black"},
      {0x007, 1, "black bottom line"},
      {0x1C0, 1, "black top line"},
      {0x049, 1, "black right column"},
      {0x124, 1, "black left column"},
      {0x0EE, 0, "black window with a white diagonal"},
  };
  for (const auto& c : cases) EXPECT_EQ(jbigReductionTable[c.index], c.value) << c.what;
}

TEST(JbigDpTables, CountsOfEachPhase) {
  // Columns count the entries 0, 1 and 2; each row adds up to its phase's table size: 256, 512,
  // 2048 and 4096.
  const int expected[4][3] = {{19, 1, 236}, {64, 44, 404}, {271, 255, 1522}, {522, 522, 3052}};
  for (int phase = 0; phase < 4; ++phase) {
    int counts[3] = {0, 0, 0};
    const unsigned used = 1u << kJbigDpIndexBits[phase];
    for (unsigned i = 0; i < 4096; ++i) {
      const std::uint8_t e = jbigDpTables[phase][i];
      // Must stop the test here, since e indexes the three counters below.
      ASSERT_LE(e, 2) << "phase " << phase << " index " << i;
      if (i < used)
        ++counts[e];
      else
        ASSERT_EQ(e, 0) << "phase " << phase << " index " << i << " lies outside the table";
    }
    EXPECT_EQ(counts[0], expected[phase][0]) << "phase " << phase;
    EXPECT_EQ(counts[1], expected[phase][1]) << "phase " << phase;
    EXPECT_EQ(counts[2], expected[phase][2]) << "phase " << phase;
  }
  EXPECT_EQ(jbigDpTables[0][0], 0) << "a white parent in a white neighbourhood";
}
