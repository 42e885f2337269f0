// The 113-state probability estimation table of T.82's adaptive binary
// arithmetic coder (states 0 to 112, with the standard's columns LSZ, NLPS,
// NMPS and SWTCH), padded with zero records to 128.
#pragma once

#include <cstdint>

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
