// The Modified Huffman code words of ITU-T T.4 (T.6 uses the same), written
// as they are transmitted, and every table the coder derives from them:
// T.4 Table 1 (terminating codes, runs 0 to 63) and Table 2 (make-up codes,
// multiples of 64 up to 1728), and the extended make-up codes (1792 to 2560)
// that T.4 lists for both colours alike. The
// tables are built at compile time; a clash between two code words (a typing
// error in the lists) stops the build.
#include "image/fax/fax_tables.h"

#include <string_view>

namespace fax {
namespace {

constexpr std::string_view kWhiteTerm[kTermCount] = {
    "00110101", "000111",   "0111",     "1000",     "1011",     "1100",     "1110",     "1111",
    "10011",    "10100",    "00111",    "01000",    "001000",   "000011",   "110100",   "110101",
    "101010",   "101011",   "0100111",  "0001100",  "0001000",  "0010111",  "0000011",  "0000100",
    "0101000",  "0101011",  "0010011",  "0100100",  "0011000",  "00000010", "00000011", "00011010",
    "00011011", "00010010", "00010011", "00010100", "00010101", "00010110", "00010111", "00101000",
    "00101001", "00101010", "00101011", "00101100", "00101101", "00000100", "00000101", "00001010",
    "00001011", "01010010", "01010011", "01010100", "01010101", "00100100", "00100101", "01011000",
    "01011001", "01011010", "01011011", "01001010", "01001011", "00110010", "00110011", "00110100",
};

constexpr std::string_view kBlackTerm[kTermCount] = {
    "0000110111",   "010",          "11",           "10",           "011",          "0011",
    "0010",         "00011",        "000101",       "000100",       "0000100",      "0000101",
    "0000111",      "00000100",     "00000111",     "000011000",    "0000010111",   "0000011000",
    "0000001000",   "00001100111",  "00001101000",  "00001101100",  "00000110111",  "00000101000",
    "00000010111",  "00000011000",  "000011001010", "000011001011", "000011001100", "000011001101",
    "000001101000", "000001101001", "000001101010", "000001101011", "000011010010", "000011010011",
    "000011010100", "000011010101", "000011010110", "000011010111", "000001101100", "000001101101",
    "000011011010", "000011011011", "000001010100", "000001010101", "000001010110", "000001010111",
    "000001100100", "000001100101", "000001010010", "000001010011", "000000100100", "000000110111",
    "000000111000", "000000100111", "000000101000", "000001011000", "000001011001", "000000101011",
    "000000101100", "000001011010", "000001100110", "000001100111",
};

// Make-up codes 64..1728 of each colour, by run / 64 - 1.
constexpr std::string_view kWhiteMakeup[27] = {
    "11011",     "10010",     "010111",    "0110111",   "00110110",  "00110111",  "01100100",
    "01100101",  "01101000",  "01100111",  "011001100", "011001101", "011010010", "011010011",
    "011010100", "011010101", "011010110", "011010111", "011011000", "011011001", "011011010",
    "011011011", "010011000", "010011001", "010011010", "011000",    "010011011",
};

constexpr std::string_view kBlackMakeup[27] = {
    "0000001111",    "000011001000",  "000011001001",  "000001011011",  "000000110011",  "000000110100",
    "000000110101",  "0000001101100", "0000001101101", "0000001001010", "0000001001011", "0000001001100",
    "0000001001101", "0000001110010", "0000001110011", "0000001110100", "0000001110101", "0000001110110",
    "0000001110111", "0000001010010", "0000001010011", "0000001010100", "0000001010101", "0000001011010",
    "0000001011011", "0000001100100", "0000001100101",
};

// Extended make-up codes 1792..2560, shared by both colours.
constexpr std::string_view kExtendedMakeup[13] = {
    "00000001000",  "00000001100",  "00000001101",  "000000010010", "000000010011",
    "000000010100", "000000010101", "000000010110", "000000010111", "000000011100",
    "000000011101", "000000011110", "000000011111",
};

constexpr FaxCode to_code(std::string_view bits) {
  std::uint16_t value = 0;
  for (std::size_t i = 0; i < bits.size(); ++i) {
    if (bits[i] == '1') value = static_cast<std::uint16_t>(value | (1u << i));
  }
  return {value, static_cast<std::uint8_t>(bits.size())};
}

// Marks every 13-bit index that begins with `code` with `entry`; false when
// an index was already taken (the code words would not be prefix-free).
constexpr bool claim(FaxDecodeEntry (&table)[kLookupSize], FaxCode code, FaxDecodeEntry entry) {
  const int step = 1 << code.length;
  for (int index = code.value; index < kLookupSize; index += step) {
    if (table[index] != kDecodeInvalid) return false;
    table[index] = entry;
  }
  return true;
}

constexpr FaxDecodeEntry run_entry(int run, FaxCode code) {
  return static_cast<FaxDecodeEntry>(run << 4 | code.length);
}

struct Built {
  FaxTables tables{};
  bool consistent = true;
};

constexpr Built build() {
  Built b;
  FaxTables& t = b.tables;
  const std::string_view* term[2] = {kWhiteTerm, kBlackTerm};
  const std::string_view* makeup[2] = {kWhiteMakeup, kBlackMakeup};
  for (int colour = 0; colour < 2; ++colour) {
    for (auto& entry : t.decode[colour]) entry = kDecodeInvalid;
    t.makeup[colour][0] = {0, 0};
    for (int run = 0; run < kTermCount; ++run) {
      t.term[colour][run] = to_code(term[colour][run]);
      b.consistent &= claim(t.decode[colour], t.term[colour][run], run_entry(run, t.term[colour][run]));
    }
    for (int k = 1; k < kMakeupCount; ++k) {
      std::string_view bits = k <= 27 ? makeup[colour][k - 1] : kExtendedMakeup[k - 28];
      t.makeup[colour][k] = to_code(bits);
      b.consistent &= claim(t.decode[colour], t.makeup[colour][k], run_entry(64 * k, t.makeup[colour][k]));
    }
    b.consistent &= claim(t.decode[colour], kEolCode, kDecodeEol);
    b.consistent &= claim(t.decode[colour], to_code("000000001111"), kDecodeUncompressed);
    // What no code claims must begin with seven 0 bits: the code words cover
    // every other prefix.
    for (int index = 0; index < kLookupSize; ++index) {
      if (t.decode[colour][index] == kDecodeInvalid && (index & 0x7F) != 0) b.consistent = false;
    }
  }
  for (int colour = 0; colour < 2; ++colour) {
    for (int index = 0; index < kRunPairSize; ++index) {
      const FaxDecodeEntry first = t.decode[colour][index];
      std::uint32_t pair = 0;
      if (first < kDecodeMakeup) {
        const unsigned rest = static_cast<unsigned>(index) >> decoded_length(first);
        const FaxDecodeEntry second = t.decode[colour ^ 1][rest];
        const unsigned length = decoded_length(first) + decoded_length(second);
        if (second < kDecodeMakeup && length <= kRunPairBits) {
          pair = static_cast<std::uint32_t>(decoded_run(first)) |
                 static_cast<std::uint32_t>(decoded_run(second)) << 8 | length << 16;
        }
      }
      t.run_pair[colour][index] = pair;
    }
  }
  for (int v = 0; v < 256; ++v) {
    int r = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (v & (1 << bit)) r |= 0x80 >> bit;
    }
    t.reverse[v] = static_cast<std::uint8_t>(r);
  }
  return b;
}

constexpr Built kBuilt = build();
static_assert(kBuilt.consistent, "the T.4 code words are not prefix-free or leave gaps");

}  // namespace

const FaxTables& fax_tables() {
  return kBuilt.tables;
}

}  // namespace fax
