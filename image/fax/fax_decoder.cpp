#include "image/fax/fax_decoder.h"

#include <bit>

#include "image/fax/fax_bits.h"
#include "image/fax/fax_tables.h"

namespace fax {
namespace {

using detail::BitReader32;
using detail::BitReader64;

// Writes a decoder-form list without passing its capacity or width + 6.
// Elements go to `next` while it does not pass `last`, which leaves room for
// the four closing copies of the width.
class ListWriter {
 public:
  ListWriter(FaxChangeList list, int width, int next = 1) : begin_(list.data()) {
    std::size_t cap = list.size();
    std::size_t most = static_cast<std::size_t>(width) + 6;
    if (cap > most) cap = most;
    usable_ = cap >= 5 && next >= 0 && static_cast<std::size_t>(next) <= cap - 4;
    if (usable_) {
      next_ = begin_ + next;
      last_ = begin_ + (cap - 5);
    }
  }
  bool usable() const { return usable_; }
  bool push(int value) {
    if (next_ > last_) return false;
    *next_++ = value;
    return true;
  }
  void close(int width) {
    for (int i = 0; i < 4; ++i) *next_++ = width;
  }
  int count() const { return static_cast<int>(next_ - begin_); }
  // For a loop that keeps the write position in a register of its own.
  std::int32_t* next() const { return next_; }
  std::int32_t* last() const { return last_; }
  void set_next(std::int32_t* next) { next_ = next; }

 private:
  std::int32_t* begin_;
  std::int32_t* next_ = nullptr;
  std::int32_t* last_ = nullptr;
  bool usable_ = false;
};

// The modes other than V0, VR1 and VL1 (which the row decoder tells by their
// first bits), by their first 7 bits: VR2 and VR3, VL2 and VL3 (told apart
// by how b1 moves on), horizontal, pass and the extension code.
enum class Mode : std::uint8_t { kInvalid, kVerticalRight, kVerticalLeft, kHorizontal, kPass, kExtension };

struct ModeEntry {
  Mode mode = Mode::kInvalid;
  std::int8_t delta = 0;  // a1 - b1 of a vertical mode
};

struct ModeTable {
  ModeEntry entry[128];
};

constexpr void claim_mode(ModeTable& t, FaxCode code, ModeEntry e) {
  for (int index = code.value; index < 128; index += 1 << code.length) t.entry[index] = e;
}

constexpr ModeTable build_modes() {
  ModeTable t{};
  for (int d : {-3, -2, 2, 3}) {
    claim_mode(t, kVerticalCodes[d + 3],
               {d > 0 ? Mode::kVerticalRight : Mode::kVerticalLeft, static_cast<std::int8_t>(d)});
  }
  claim_mode(t, kHorizontalCode, {Mode::kHorizontal});
  claim_mode(t, kPassCode, {Mode::kPass});
  claim_mode(t, FaxCode{64, 7}, {Mode::kExtension});  // 0000001xxx
  return t;
}

constexpr ModeTable kModes = build_modes();

// What read_run gives for a failing run.
constexpr int kRunBadCode = -1;
constexpr int kRunUncompressed = -3;
constexpr int kRunPastWidth = -4;

FaxFailure run_failure(int run) {
  return run == kRunPastWidth ? FaxFailure::kRowTooLong : FaxFailure::kBadCode;
}

// One run of a colour (`table` the colour's decoding table): make-up codes,
// then a terminating code. Gives the run length, kRunUncompressed for the
// uncompressed-mode entry code where a run begins, kRunBadCode, or
// kRunPastWidth for a run longer than `room` (which fails at once).
template <class Reader>
[[gnu::always_inline]] inline int read_run(Reader& r, const FaxDecodeEntry* table, int room) {
  int run = 0;
  for (;;) {
    r.ensure(kLookupBits);
    const FaxDecodeEntry e = table[r.peek() & (kLookupSize - 1)];
    if (e < kDecodeMakeup) [[likely]] {
      r.skip(decoded_length(e));
      run += decoded_run(e);
      return run <= room ? run : kRunPastWidth;
    }
    if (e >= kDecodeUncompressed)
      return (run == 0 && e == kDecodeUncompressed) ? kRunUncompressed : kRunBadCode;
    r.skip(decoded_length(e));
    run += decoded_run(e);
    if (run > room) return kRunPastWidth;
  }
}

// The uncompressed mode that T.4 and T.6 offer as an extension: up to four 0s
// and a 1 are as many white pixels and a black one, 000001 five white
// pixels; six to ten 0s and a 1 leave the mode after h - 6 white pixels (h
// the number of 0s), a tag bit after them naming the colour that follows.
template <class Reader>
FaxFailure uncompressed(Reader& r, ListWriter& out, int colour, int p, int width) {
  constexpr FaxFailure kFailed = FaxFailure::kUncompressedMode;
  for (;;) {
    // The longest code word here, the exit after ten 0s, is twelve bits with
    // its tag bit; all of them must be in the buffer before it is consumed.
    r.ensure(12);
    const unsigned bits = r.peek() & 0x7FF;
    if (bits == 0) return kFailed;
    const int h = std::countr_zero(bits);
    if (h <= 4) {  // h white pixels, then one black
      if (h > 0 && colour == kBlack) {
        if (!out.push(p)) return kFailed;
        colour = kWhite;
      }
      if (colour == kWhite) {
        if (!out.push(p + h)) return kFailed;
        colour = kBlack;
      }
      p += h + 1;
      r.skip(static_cast<unsigned>(h) + 1);
    } else if (h == 5) {  // five white pixels
      if (colour == kBlack) {
        if (!out.push(p)) return kFailed;
        colour = kWhite;
      }
      p += 5;
      r.skip(6);
    } else {  // exit, after h - 6 white pixels, then the tag bit
      if (colour == kBlack && !out.push(p)) return kFailed;
      if (p + h - 6 != width) return kFailed;
      out.close(width);
      r.skip(static_cast<unsigned>(h) + 2);
      return r.overran() ? kFailed : FaxFailure::kNone;
    }
    if (p > width) return kFailed;
  }
}

// A line of the one-dimensional coding scheme (T.4 clause 4.1): white and
// black runs in turn, the first white (possibly of length 0).
template <class Reader>
FaxFailure mh_row(Reader& r, ListWriter& out, int width) {
  const FaxTables& t = fax_tables();
  int p = 0;
  for (int colour = kWhite;; colour ^= 1) {
    const int run = read_run(r, t.decode[colour], width - p);
    if (run < 0) {
      if (run != kRunUncompressed) return run_failure(run);
      r.skip(12);
      return uncompressed(r, out, colour, p, width);
    }
    p += run;
    if (!out.push(p)) return FaxFailure::kTooManyChanges;
    if (p == width) {
      out.close(width);
      return r.overran() ? FaxFailure::kDataEnded : FaxFailure::kNone;
    }
  }
}

// A line of the two-dimensional coding scheme (T.4 clause 4.2, every line of
// T.6): the mode codes read against the reference line's changing elements
// b1 and b2, as the encoder (fax_encoder.cpp) writes them.
//
// The reader is copied into a local for the row and handed back on every
// exit, so that its state, a0, b1 and the write position stay in registers
// (uncompressed mode, which takes the reader by reference, runs after it).
template <class Reader>
FaxFailure mr_row(Reader& reader, ListWriter& out, std::span<const std::int32_t> ref, int width) {
  const FaxTables& t = fax_tables();
  const std::int32_t* const b = ref.data();
  const std::ptrdiff_t refs = static_cast<std::ptrdiff_t>(ref.size() < (1u << 30) ? ref.size() : (1u << 30));
  auto in_ref = [refs](std::ptrdiff_t index) {
    return static_cast<std::size_t>(index) < static_cast<std::size_t>(refs);
  };
  // Steps b1 on by pairs (same colour) while it does not lie right of `a`.
  auto step_past = [&](std::ptrdiff_t b1, int a) {
    while (in_ref(b1) && b[b1] < width && b[b1] <= a) b1 += 2;
    return b1;
  };
  Reader r = reader;
  std::int32_t* o = out.next();
  std::int32_t* const o_first = o;
  std::int32_t* const o_last = out.last();
  // The colour of the run from a0 on changes with every element written.
  auto colour = [&] { return static_cast<int>((o - o_first) & 1); };
  int a0 = 0;
  bool row_ended = false;
  bool uncompressed_follows = false;
  const FaxFailure result = [&]() -> FaxFailure {
    std::ptrdiff_t b1 = 1;
    for (;;) {
      r.ensure(kUncompressed2d.length);  // the longest mode code
      const std::uint32_t bits = r.peek();
      // V0 (1), VR1 (011) and VL1 (010), most codes, are told from the
      // first bits alone and on branches of their own, so that the next
      // code's bits never wait for a table or for the reference row.
      if (!in_ref(b1)) [[unlikely]] {
        if (bits & 3) return FaxFailure::kBadCode;
      } else if (bits & 1) {  // V0: b1 moves to the next element, of the other colour
        r.skip(1);
        const int a1 = b[b1];
        ++b1;
        if ((a1 < a0) | (o > o_last)) return a1 < a0 ? FaxFailure::kMovesBack : FaxFailure::kTooManyChanges;
        *o++ = a1;
        a0 = a1;
        if (a0 >= width) break;
        continue;
      } else if (bits & 2) {  // VR1 (bit 2 set) or VL1
        r.skip(3);
        const int a1 = b[b1] + static_cast<int>((bits >> 1) & 2) - 1;
        ++b1;
        // After them b1 moves two elements on when the next one is not right
        // of a1; one at the width that is not means a1 ends the row or
        // passes it.
        if (b1 < refs && b[b1] <= a1) b1 += 2;
        if ((a1 < a0) | (o > o_last)) return a1 < a0 ? FaxFailure::kMovesBack : FaxFailure::kTooManyChanges;
        *o++ = a1;
        a0 = a1;
        if (a0 >= width) break;
        continue;
      }
      const ModeEntry m = kModes.entry[bits & 0x7F];
      // The other modes by how often they come in halftones, where they
      // are many: a chain of branches predicts better than a jump table
      // there.
      if (m.mode == Mode::kPass) {
        if (b1 < 0 || !in_ref(b1 + 1)) return FaxFailure::kBadCode;
        r.skip(kPassCode.length);
        const int b2 = b[b1 + 1];
        if (b2 < a0) return FaxFailure::kMovesBack;
        a0 = b2;
        b1 += 2;
      } else if (m.mode == Mode::kHorizontal) {
        r.skip(kHorizontalCode.length);
        const int c = colour();
        // Most pairs of runs (all the short ones of halftones) in one
        // lookup; the rest, and any that would fail, run by run.
        r.ensure(kRunPairBits);
        const std::uint32_t pair = t.run_pair[c][r.peek() & (kRunPairSize - 1)];
        const int first = static_cast<int>(pair & 0xFF);
        const int second = static_cast<int>((pair >> 8) & 0xFF);
        if (pair != 0 && a0 + first + second <= width && o < o_last) [[likely]] {
          r.skip(pair >> 16);
          a0 += first;
          *o++ = a0;
          a0 += second;
          *o++ = a0;
          b1 = step_past(b1, a0);
          if (a0 >= width) break;
          continue;
        }
        for (int i = 0; i < 2; ++i) {
          const int run = read_run(r, t.decode[c ^ i], width - a0);
          if (run < 0 || o > o_last) return run < 0 ? run_failure(run) : FaxFailure::kTooManyChanges;
          a0 += run;
          *o++ = a0;
        }
        b1 = step_past(b1, a0);
      } else if (m.mode == Mode::kVerticalLeft || m.mode == Mode::kVerticalRight) {
        if (!in_ref(b1)) return FaxFailure::kBadCode;
        // 000011 and 000010 (VR2, VL2), 0000011 and 0000010 (VR3, VL3).
        r.skip(static_cast<unsigned>(std::countr_zero(bits)) + 2);
        const int a1 = b[b1] + m.delta;
        b1 = step_past(m.mode == Mode::kVerticalRight ? b1 + 1 : b1 - 1, a1);
        if (a1 < a0 || o > o_last) return a1 < a0 ? FaxFailure::kMovesBack : FaxFailure::kTooManyChanges;
        *o++ = a1;
        a0 = a1;
      } else if (m.mode == Mode::kExtension) {
        if ((r.peek() & 0x3FF) != kUncompressed2d.value) return FaxFailure::kBadCode;
        r.skip(kUncompressed2d.length);
        uncompressed_follows = true;
        return FaxFailure::kNone;
      } else {
        return FaxFailure::kBadCode;
      }
      if (a0 >= width) break;
    }
    if (a0 > width) return FaxFailure::kRowTooLong;
    row_ended = true;
    return r.overran() ? FaxFailure::kDataEnded : FaxFailure::kNone;
  }();
  reader = r;
  out.set_next(o);
  if (uncompressed_follows) return uncompressed(reader, out, colour(), a0, width);
  if (row_ended) out.close(width);
  return result;
}

// Skips 0 fill bits up to the next code, which must be EOL (eleven 0s and a
// 1; T.4 lets any number of 0 fill bits stand before it).
template <class Reader>
bool consume_eol(Reader& r) {
  const FaxDecodeEntry* white = fax_tables().decode[kWhite];
  for (;;) {
    r.ensure(kLookupBits);
    if (r.exhausted()) return false;
    const FaxDecodeEntry e = white[r.peek() & (kLookupSize - 1)];
    if (e == kDecodeEol) {
      r.skip(kEolCode.length);
      return !r.overran();
    }
    if (e != kDecodeInvalid) return false;
    r.skip(1);
  }
}

// A row that failed within the longest code of the end of its data most
// likely failed on the zeros read beyond it: the data was cut short.
template <class Reader>
FaxFailure cut_short(const Reader& r, FaxFailure failure) {
  if (failure != FaxFailure::kNone && failure != FaxFailure::kUncompressedMode && r.near_end(kLookupBits)) {
    return FaxFailure::kDataEnded;
  }
  return failure;
}

// Runs `decode` (a function of the reader) from the position, and hands the
// position back. Data with a known end is read eight bytes at a time; data
// without one (the library export's) four, as its callers expect.
template <class Decode>
FaxFailure with_reader(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end, Decode&& decode) {
  auto run = [&](auto&& reader) {
    const FaxFailure result = decode(reader);
    reader.store(cursor, offset);
    return result;
  };
  return end ? run(BitReader64(cursor, offset, end)) : run(BitReader32(cursor, offset));
}

// The line coder's results: 0, 1 for a failure inside uncompressed mode, else -1.
int coder_result(FaxFailure failure) {
  return failure == FaxFailure::kNone ? 0 : failure == FaxFailure::kUncompressedMode ? 1 : -1;
}

}  // namespace

const char* fax_failure_text(FaxFailure failure) {
  switch (failure) {
    case FaxFailure::kNone:
      return "no failure";
    case FaxFailure::kArguments:
      return "unusable arguments";
    case FaxFailure::kBadCode:
      return "bad code";
    case FaxFailure::kRowTooLong:
      return "row longer than its width";
    case FaxFailure::kMovesBack:
      return "mode moves back";
    case FaxFailure::kTooManyChanges:
      return "too many changes";
    case FaxFailure::kUncompressedMode:
      return "bad uncompressed mode";
    case FaxFailure::kNoEol:
      return "no EOL";
    case FaxFailure::kDataEnded:
      return "data ended";
    case FaxFailure::kCodeTooLong:
      return "row code longer than the window";
    case FaxFailure::kNoEofb:
      return "no EOFB";
  }
  return "unknown failure";
}

FaxFailure skip_to_eol(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end) {
  return with_reader(cursor, offset, end, [](auto& r) {
    if (consume_eol(r)) return FaxFailure::kNone;
    return r.exhausted() ? FaxFailure::kDataEnded : FaxFailure::kNoEol;
  });
}

FaxFailure expect_eofb(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end) {
  return with_reader(cursor, offset, end, [](auto& r) {
    if (!consume_eol(r)) return FaxFailure::kNoEofb;
    r.ensure(kLookupBits);
    if (r.exhausted() || fax_tables().decode[kWhite][r.peek() & (kLookupSize - 1)] != kDecodeEol) {
      return FaxFailure::kNoEofb;
    }
    r.skip(kEolCode.length);
    return r.overran() ? FaxFailure::kNoEofb : FaxFailure::kNone;
  });
}

FaxFailure decode_mh_row(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end,
                         FaxChangeList list, int width, int* entries) {
  if (width <= 0) return FaxFailure::kArguments;
  ListWriter out(list, width);
  if (!out.usable()) return FaxFailure::kArguments;
  list[0] = 0;
  const FaxFailure result =
      with_reader(cursor, offset, end, [&](auto& r) { return cut_short(r, mh_row(r, out, width)); });
  if (result == FaxFailure::kNone && entries) *entries = out.count();
  return result;
}

FaxFailure decode_mr_row(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end,
                         FaxChangeList list, std::span<const std::int32_t> reference, int width,
                         int* entries) {
  if (width <= 0) return FaxFailure::kArguments;
  ListWriter out(list, width);
  if (!out.usable()) return FaxFailure::kArguments;
  list[0] = 0;
  const FaxFailure result = with_reader(
      cursor, offset, end, [&](auto& r) { return cut_short(r, mr_row(r, out, reference, width)); });
  if (result == FaxFailure::kNone && entries) *entries = out.count();
  return result;
}

int seek_eol(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end) {
  return skip_to_eol(cursor, offset, end) == FaxFailure::kNone ? 0 : -1;
}

int check_eofb(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end) {
  return expect_eofb(cursor, offset, end) == FaxFailure::kNone ? 0 : -1;
}

int dec_mh(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end, FaxChangeList list, int width,
           int* entries) {
  return coder_result(decode_mh_row(cursor, offset, end, list, width, entries));
}

int dec_mr(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end, FaxChangeList list,
           std::span<const std::int32_t> reference, int width, int* entries) {
  return coder_result(decode_mr_row(cursor, offset, end, list, reference, width, entries));
}

int dec_uncomp(int colour, const std::uint8_t*& cursor, int& offset, const std::uint8_t* end,
               FaxChangeList list, int next_entry, int position, int width, int* entries) {
  if (width <= 0 || position < 0 || position > width) return 1;
  ListWriter out(list, width, next_entry);
  if (!out.usable()) return 1;
  const FaxFailure result = with_reader(
      cursor, offset, end, [&](auto& r) { return uncompressed(r, out, colour & 1, position, width); });
  if (result == FaxFailure::kNone && entries) *entries = out.count();
  return coder_result(result);
}

}  // namespace fax
