// The 113-state probability estimation table of T.82's adaptive binary
// arithmetic coder (states 0 to 112, with the standard's columns LSZ, NLPS,
// NMPS and SWTCH), padded with zero records to 128.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

struct JbigProbState {
  std::uint32_t lsz;   // size of the less probable symbol's interval
  std::uint8_t nlps;   // next state after a less probable symbol
  std::uint8_t nmps;   // next state after a more probable symbol
  std::uint8_t swtch;  // 1: exchange the more probable symbol after an LPS
  std::uint8_t unused;
};

inline constexpr int kJbigProbStates = 113;

extern const JbigProbState jbigProbTable[128];

// One adaptive context: its state in the table and its more probable symbol.
// A cleared memory puts every context in state 0 with MPS 0.
struct JbigCxEntry {
  std::uint8_t st;
  std::uint8_t mps;
};

inline constexpr int kJbigContexts = 4096;
using JbigContextMemory = JbigCxEntry[kJbigContexts];

// A context as the decoder keeps it, in one word so that a decision needs a
// single load before its comparison: bits 0-15 the LSZ of its state, bits
// 24-31 the state with the more probable symbol in bit 7 (its row of the
// transitions), so that the symbol is bit 31.
using JbigDecoderEntry = std::uint32_t;
inline constexpr JbigDecoderEntry kJbigDecoderEntryCleared = 0x5A1D;  // state 0, MPS 0

inline std::uint32_t jbigEntryLsz(JbigDecoderEntry e) {
  return e & 0xFFFF;
}
inline unsigned jbigEntryMps(JbigDecoderEntry e) {
  return e >> 31;
}
// The entry after a renormalisation: [row][0] after the more probable
// symbol, [row][1] after the less probable one (NMPS; NLPS with SWTCH).
struct JbigDecoderTransitions {
  JbigDecoderEntry next[256][2];
};
extern const JbigDecoderTransitions jbigDecoderTransitions;
inline JbigDecoderEntry jbigEntryAfter(JbigDecoderEntry e, bool lps) {
  return jbigDecoderTransitions.next[e >> 24][lps];
}
using JbigDecoderMemory = JbigDecoderEntry[kJbigContexts];

// Puts every context of a memory in state 0 with MPS 0.
inline void jbigClearDecoderMemory(JbigDecoderMemory& mem) {
  std::fill(std::begin(mem), std::end(mem), kJbigDecoderEntryCleared);
}
