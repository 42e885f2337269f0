#include "image/fax/fax_decoder.h"

#include <bit>

#include "image/fax/fax_bits.h"
#include "image/fax/fax_tables.h"

namespace fax {
namespace {

using detail::BitReader;

// Writes a decoder-form list without passing its capacity or width + 6.
class ListWriter {
 public:
  ListWriter(FaxChangeList list, int width, int next = 1) : data_(list.data()), n_(next) {
    std::size_t cap = list.size();
    std::size_t most = static_cast<std::size_t>(width) + 6;
    if (cap > most) cap = most;
    // Room for four closing copies of the width after the last element.
    last_element_ = cap >= 5 ? static_cast<int>(cap) - 5 : -1;
  }
  bool usable() const { return last_element_ >= 0 && n_ >= 0 && n_ <= last_element_ + 1; }
  bool push(int value) {
    if (n_ > last_element_) return false;
    data_[n_++] = value;
    return true;
  }
  void close(int width) {
    for (int i = 0; i < 4; ++i) data_[n_++] = width;
  }
  int count() const { return n_; }

 private:
  std::int32_t* data_;
  int n_;
  int last_element_;
};

// Vertical modes by how b1 moves on: V0; VR1 and VL1; VR2, VR3; VL2, VL3.
enum class Mode : std::uint8_t {
  kInvalid,
  kV0,
  kVertical1,
  kVerticalRight,
  kVerticalLeft,
  kHorizontal,
  kPass,
  kExtension
};

struct ModeEntry {
  Mode mode = Mode::kInvalid;
  std::int8_t delta = 0;  // a1 - b1 of a vertical mode
  std::uint8_t length = 7;
};

struct ModeTable {
  ModeEntry entry[128];
};

constexpr void claim_mode(ModeTable& t, FaxCode code, ModeEntry e) {
  e.length = code.length;
  for (int index = code.value; index < 128; index += 1 << code.length) t.entry[index] = e;
}

constexpr ModeTable build_modes() {
  ModeTable t{};
  for (int d = -3; d <= 3; ++d) {
    const Mode mode = d == 0              ? Mode::kV0
                      : d == 1 || d == -1 ? Mode::kVertical1
                      : d > 0             ? Mode::kVerticalRight
                                          : Mode::kVerticalLeft;
    claim_mode(t, kVerticalCodes[d + 3], {mode, static_cast<std::int8_t>(d), 0});
  }
  claim_mode(t, kHorizontalCode, {Mode::kHorizontal, 0, 0});
  claim_mode(t, kPassCode, {Mode::kPass, 0, 0});
  claim_mode(t, FaxCode{64, 7}, {Mode::kExtension, 0, 0});  // 0000001xxx
  return t;
}

constexpr ModeTable kModes = build_modes();

// One run of `colour`: make-up codes, then a terminating code. Gives the run
// length, kDecodeUncompressed for the uncompressed-mode entry code where a
// run begins, or -1. A run longer than `room` fails at once.
[[gnu::always_inline]] inline int read_run(BitReader& r, const FaxTables& t, int colour, int room) {
  const std::int32_t* table = t.decode[colour];
  int run = 0;
  for (;;) {
    if (r.exhausted()) return -1;
    const std::int32_t e = table[r.peek() & (kLookupSize - 1)];
    if (e < 64) {
      if (e < 0) return (run == 0 && e == kDecodeUncompressed) ? e : -1;
      r.skip(t.term_length[colour][e]);
      run += e;
      return run <= room ? run : -1;
    }
    r.skip(t.makeup_length[colour][e >> 6]);
    run += e;
    if (run > room) return -1;
  }
}

// The uncompressed mode that T.4 and T.6 offer as an extension: up to four 0s
// and a 1 are as many white pixels and a black one, 000001 five white
// pixels; six to ten 0s and a 1 leave the mode after h - 6 white pixels (h
// the number of 0s), a tag bit after them naming the colour that follows.
int uncompressed(BitReader& r, ListWriter& out, int colour, int p, int width) {
  for (;;) {
    if (r.exhausted()) return 1;
    const unsigned bits = r.peek() & 0x7FF;
    if (bits == 0) return 1;
    const int h = std::countr_zero(bits);
    if (h <= 4) {  // h white pixels, then one black
      if (h > 0 && colour == kBlack) {
        if (!out.push(p)) return 1;
        colour = kWhite;
      }
      if (colour == kWhite) {
        if (!out.push(p + h)) return 1;
        colour = kBlack;
      }
      p += h + 1;
      r.skip(static_cast<unsigned>(h) + 1);
    } else if (h == 5) {  // five white pixels
      if (colour == kBlack) {
        if (!out.push(p)) return 1;
        colour = kWhite;
      }
      p += 5;
      r.skip(6);
    } else {  // exit, after h - 6 white pixels, then the tag bit
      if (colour == kBlack && !out.push(p)) return 1;
      if (p + h - 6 != width) return 1;
      out.close(width);
      r.skip(static_cast<unsigned>(h) + 2);
      return r.overran() ? 1 : 0;
    }
    if (p > width) return 1;
  }
}

// A line of the one-dimensional coding scheme (T.4 clause 4.1): white and
// black runs in turn, the first white (possibly of length 0).
int mh_row(BitReader& r, ListWriter& out, int width) {
  const FaxTables& t = fax_tables();
  int p = 0;
  for (int colour = kWhite;; colour ^= 1) {
    const int run = read_run(r, t, colour, width - p);
    if (run < 0) {
      if (run != kDecodeUncompressed) return -1;
      r.skip(12);
      return uncompressed(r, out, colour, p, width);
    }
    p += run;
    if (!out.push(p)) return -1;
    if (p == width) {
      out.close(width);
      return r.overran() ? -1 : 0;
    }
  }
}

// A line of the two-dimensional coding scheme (T.4 clause 4.2, every line of
// T.6): the mode codes read against the reference line's changing elements
// b1 and b2, as the encoder (fax_encoder.cpp) writes them.
int mr_row(BitReader& r, ListWriter& out, std::span<const std::int32_t> ref, int width) {
  const FaxTables& t = fax_tables();
  const int refs = static_cast<int>(ref.size() < (1u << 30) ? ref.size() : (1u << 30));
  // Steps b1 on by pairs (same colour) while it does not lie right of `a`.
  auto step_past = [&](int b1, int a) {
    while (b1 >= 0 && b1 < refs && ref[b1] < width && ref[b1] <= a) b1 += 2;
    return b1;
  };
  int a0 = 0;
  int colour = kWhite;
  int b1 = 1;
  for (;;) {
    if (r.exhausted()) return -1;
    const std::uint32_t bits = r.peek();
    // V0, VR1 and VL1, the commonest modes, without the table.
    if ((bits & 1) || (bits & 3) == 2) {
      if (b1 < 0 || b1 >= refs) return -1;
      int a1 = ref[b1++];
      if (bits & 1) {
        r.skip(1);
      } else {
        r.skip(3);
        a1 += (bits & 4) ? 1 : -1;
        if (b1 < refs && ref[b1] < width && ref[b1] <= a1) b1 += 2;
      }
      if (a1 < a0 || !out.push(a1)) return -1;
      a0 = a1;
      colour ^= 1;
      if (a0 == width) {
        out.close(width);
        return r.overran() ? -1 : 0;
      }
      if (a0 > width) return -1;
      continue;
    }
    const ModeEntry m = kModes.entry[bits & 0x7F];
    switch (m.mode) {
      case Mode::kV0:
      case Mode::kVertical1:
      case Mode::kVerticalRight:
      case Mode::kVerticalLeft: {
        if (b1 < 0 || b1 >= refs) return -1;
        r.skip(m.length);
        const int a1 = ref[b1] + m.delta;
        if (m.mode == Mode::kV0) {
          ++b1;
        } else if (m.mode == Mode::kVertical1) {
          ++b1;
          if (b1 < refs && ref[b1] < width && ref[b1] <= a1) b1 += 2;
        } else {
          b1 = step_past(m.mode == Mode::kVerticalRight ? b1 + 1 : b1 - 1, a1);
        }
        if (a1 < a0) return -1;
        if (!out.push(a1)) return -1;
        a0 = a1;
        colour ^= 1;
        break;
      }
      case Mode::kHorizontal: {
        r.skip(m.length);
        for (int i = 0; i < 2; ++i) {
          const int run = read_run(r, t, colour ^ i, width - a0);
          if (run < 0) return -1;
          a0 += run;
          if (!out.push(a0)) return -1;
        }
        b1 = step_past(b1, a0);
        break;
      }
      case Mode::kPass: {
        if (b1 < 0 || b1 + 1 >= refs) return -1;
        r.skip(m.length);
        const int b2 = ref[b1 + 1];
        if (b2 < a0) return -1;
        a0 = b2;
        b1 += 2;
        break;
      }
      case Mode::kExtension:
        if ((r.peek() & 0x3FF) != kUncompressed2d.value) return -1;
        r.skip(kUncompressed2d.length);
        return uncompressed(r, out, colour, a0, width);
      case Mode::kInvalid:
        return -1;
    }
    if (a0 == width) {
      out.close(width);
      return r.overran() ? -1 : 0;
    }
    if (a0 > width) return -1;
  }
}

// Skips 0 fill bits up to the next code, which must be EOL (eleven 0s and a
// 1; T.4 lets any number of 0 fill bits stand before it).
bool consume_eol(BitReader& r) {
  const std::int32_t* white = fax_tables().decode[kWhite];
  for (;;) {
    if (r.exhausted()) return false;
    const std::int32_t e = white[r.peek() & (kLookupSize - 1)];
    if (e == kDecodeEol) {
      r.skip(kEolCode.length);
      return !r.overran();
    }
    if (e != kDecodeInvalid) return false;
    r.skip(1);
  }
}

int finish(int result, const BitReader& r, const ListWriter& out, const std::uint8_t*& cursor, int& offset,
           int* entries) {
  r.store(cursor, offset);
  if (result == 0 && entries) *entries = out.count();
  return result;
}

}  // namespace

int seek_eol(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end) {
  BitReader r(cursor, offset, end);
  const int result = consume_eol(r) ? 0 : -1;
  r.store(cursor, offset);
  return result;
}

int check_eofb(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end) {
  BitReader r(cursor, offset, end);
  int result = -1;
  if (consume_eol(r) && !r.exhausted() &&
      fax_tables().decode[kWhite][r.peek() & (kLookupSize - 1)] == kDecodeEol) {
    r.skip(kEolCode.length);
    if (!r.overran()) result = 0;
  }
  r.store(cursor, offset);
  return result;
}

int dec_mh(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end, FaxChangeList list, int width,
           int* entries) {
  if (width <= 0) return -1;
  BitReader r(cursor, offset, end);
  ListWriter out(list, width);
  if (!out.usable()) return -1;
  list[0] = 0;
  return finish(mh_row(r, out, width), r, out, cursor, offset, entries);
}

int dec_mr(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end, FaxChangeList list,
           std::span<const std::int32_t> reference, int width, int* entries) {
  if (width <= 0) return -1;
  BitReader r(cursor, offset, end);
  ListWriter out(list, width);
  if (!out.usable()) return -1;
  list[0] = 0;
  return finish(mr_row(r, out, reference, width), r, out, cursor, offset, entries);
}

int dec_uncomp(int colour, const std::uint8_t*& cursor, int& offset, const std::uint8_t* end,
               FaxChangeList list, int next_entry, int position, int width, int* entries) {
  if (width <= 0 || position < 0 || position > width) return 1;
  BitReader r(cursor, offset, end);
  ListWriter out(list, width, next_entry);
  if (!out.usable()) return 1;
  return finish(uncompressed(r, out, colour & 1, position, width), r, out, cursor, offset, entries);
}

}  // namespace fax
