// Constant code tables of the CCITT T.4/T.6 line coder.
//
// Codes are stored in the coder's inner bit order: the first transmitted bit
// of a code is bit 0 of the stored value (see fax_bit_order.h).
#pragma once

#include <array>
#include <cstdint>

namespace fax {

struct FaxCode {
  std::uint16_t value;
  std::uint8_t length;
};

inline constexpr int kWhite = 0;
inline constexpr int kBlack = 1;

// Runs 0..63 of each colour.
inline constexpr int kTermCount = 64;
// Make-up codes by run / 64: 1..27 the colour's own (64..1728), 28..40 the
// extended make-up codes (1792..2560) that both colours share; 0 is unused.
inline constexpr int kMakeupCount = 41;
inline constexpr int kLongestMakeup = 2560;

// Decoding tables are indexed by the next 13 bits of the stream. An entry
// holds the run of the code those bits begin with times 16 plus the code's
// length, so that one load gives both; the entries from kDecodeEol up stand
// for what is not a run.
inline constexpr int kLookupBits = 13;
inline constexpr int kLookupSize = 1 << kLookupBits;
using FaxDecodeEntry = std::uint16_t;
inline constexpr FaxDecodeEntry kDecodeEol = 0xFFF0;           // begins with EOL
inline constexpr FaxDecodeEntry kDecodeInvalid = 0xFFE0;       // no code of this colour
inline constexpr FaxDecodeEntry kDecodeUncompressed = 0xFFD0;  // 000000001111
// Entries below this one are terminating codes (runs 0..63).
inline constexpr FaxDecodeEntry kDecodeMakeup = kTermCount << 4;
inline constexpr int decoded_run(FaxDecodeEntry e) {
  return e >> 4;
}
inline constexpr unsigned decoded_length(FaxDecodeEntry e) {
  return e & 15u;
}

// Horizontal mode's two runs in one lookup when both are terminating codes
// that end within the next 10 bits: an entry holds the first run, the
// second one times 256 and their codes' length times 65536; 0 otherwise.
inline constexpr int kRunPairBits = 10;
inline constexpr int kRunPairSize = 1 << kRunPairBits;

// Two-dimensional mode codes (pass, horizontal, the seven vertical codes of
// the two-dimensional coding scheme, T.4 clause 4.2, which T.6 codes every
// line with), EOL and the uncompressed-mode entry, inner order.
inline constexpr FaxCode kPassCode{8, 4};        // 0001
inline constexpr FaxCode kHorizontalCode{4, 3};  // 001
inline constexpr FaxCode kVerticalCodes[7] = {
    {32, 7},  // VL3 0000010
    {16, 6},  // VL2 000010
    {2, 3},   // VL1 010
    {1, 1},   // V0  1
    {6, 3},   // VR1 011
    {48, 6},  // VR2 000011
    {96, 7},  // VR3 0000011
};
inline constexpr FaxCode kEolCode{2048, 12};  // 000000000001
// 0000001111: the two-dimensional extension code that enters uncompressed mode.
inline constexpr FaxCode kUncompressed2d{0x3C0, 10};

struct FaxTables {
  FaxCode term[2][kTermCount];
  FaxCode makeup[2][kMakeupCount];
  FaxDecodeEntry decode[2][kLookupSize];
  std::uint32_t run_pair[2][kRunPairSize];  // by the colour of the first run
  std::uint8_t reverse[256];                // bit reversal of a byte
};

const FaxTables& fax_tables();

}  // namespace fax
