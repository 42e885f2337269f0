// Transfers onto printer pages in the page's own format, a row at a time:
// one bit per pixel for black and white bands, one byte for grey, three for
// colour. A row's source rows are merged once, whole bytes at a time, and a
// destination row that takes the same source rows as the one above is that
// row again.
#include "transfer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace winplat::gdi {
namespace {

bool Merges(int mode) {
  return mode == BLACKONWHITE || mode == WHITEONBLACK;
}

// What one bit becomes: the same bit, its inverse, or always 0 or 1.
struct BitMap {
  std::uint8_t flip = 0;   // XORed in
  std::uint8_t force = 0;  // ORed in after clearing with `keep`
  std::uint8_t keep = 0xFF;
  std::uint8_t operator()(std::uint8_t v) const {
    return static_cast<std::uint8_t>(((v ^ flip) & keep) | force);
  }
};

// The map taking bits 0 and 1 to colours `zero` and `one`; false unless
// both are black or white.
bool BitMapOf(std::uint32_t zero, std::uint32_t one, BitMap* map) {
  zero &= kWhite;
  one &= kWhite;
  if ((zero != kWhite && zero != kBlack) || (one != kWhite && one != kBlack)) return false;
  if (zero == one) {
    map->keep = 0;
    map->force = zero == kWhite ? 0xFF : 0;
  } else {
    map->flip = one == kWhite ? 0 : 0xFF;
  }
  return true;
}

// For each destination byte of a row: where its source bits start and the
// table that spreads the eight source bits from there over its pixels.
// Bands of one page share these, so the last one made is kept.
struct BitColumns {
  long long x_begin = 0, dx = 0, sx = 0;
  int dw = 0, sw = 0, source_width = 0, mode = 0;
  std::size_t first_col = 0, end_col = 0;
  long long first_byte = 0;
  std::vector<long long> base;       // per destination byte, the source column
  std::vector<std::uint32_t> table;  // per destination byte, an index into tables
  std::vector<std::array<std::uint8_t, 256>> tables;

  bool Matches(const Transfer& t, const Raster& source, long long xb, std::size_t fc, std::size_t ec) const {
    return !base.empty() && x_begin == xb && dx == t.dx && sx == t.sx && dw == t.dw && sw == t.sw &&
           source_width == source.width && mode == t.stretch_mode && first_col == fc && end_col == ec;
  }
};

// Builds the byte plan; false when some destination byte reaches over more
// than eight source pixels (a reduction), which is done pixel by pixel.
bool MakeBitColumns(const std::vector<Span>& columns, long long x_begin, std::size_t first_col,
                    std::size_t end_col, BitColumns* plan) {
  const long long x0 = x_begin + static_cast<long long>(first_col);
  const long long x1 = x_begin + static_cast<long long>(end_col);
  plan->first_byte = x0 >> 3;
  const long long bytes = ((x1 - 1) >> 3) - plan->first_byte + 1;
  plan->base.assign(static_cast<std::size_t>(bytes), 0);
  plan->table.assign(static_cast<std::size_t>(bytes), 0);
  plan->tables.clear();
  std::unordered_map<std::uint32_t, std::uint32_t> known;
  for (long long j = 0; j < bytes; ++j) {
    const long long byte_x = (plan->first_byte + j) * 8;
    long long base = -1;
    std::uint32_t key = 0;  // three bits of offset per pixel, and the pixels drawn
    for (int k = 0; k < 8; ++k) {
      const long long x = byte_x + k;
      if (x < x0 || x >= x1) continue;
      const Span& s = columns[static_cast<std::size_t>(x - x_begin)];
      if (s.first != s.last) return false;
      if (base < 0) base = s.first;
      const long long offset = s.first - base;
      if (offset < 0 || offset > 7) return false;
      key |= static_cast<std::uint32_t>(offset) << (3 * k);
      key |= 1u << (24 + k);
    }
    auto [at, added] = known.try_emplace(key, static_cast<std::uint32_t>(plan->tables.size()));
    if (added) {
      std::array<std::uint8_t, 256> spread{};
      for (unsigned v = 0; v < 256; ++v) {
        unsigned out = 0;
        for (int k = 0; k < 8; ++k) {
          if (!(key & (1u << (24 + k)))) continue;
          const unsigned offset = (key >> (3 * k)) & 7;
          if (v & (0x80u >> offset)) out |= 0x80u >> k;
        }
        spread[v] = static_cast<std::uint8_t>(out);
      }
      plan->tables.push_back(spread);
    }
    plan->base[static_cast<std::size_t>(j)] = base;
    plan->table[static_cast<std::size_t>(j)] = at->second;
  }
  return true;
}

// Whether the source bits [first, last] of `row` are all 1 (all_ones) or
// any is 1 (otherwise).
bool TestBits(const std::uint8_t* row, long long first, long long last, bool all_ones) {
  for (long long c = first; c <= last; ++c) {
    const bool bit = (row[c >> 3] >> (7 - (c & 7))) & 1;
    if (bit != all_ones) return bit;
  }
  return all_ones;
}

// Writes the destination bytes `out` of a row over [x0, x1) of the page's
// row, keeping its pixels outside.
void PutBits(std::uint8_t* row, long long first_byte, long long x0, long long x1, const std::uint8_t* out) {
  const long long last_byte = (x1 - 1) >> 3;
  const auto head = static_cast<std::uint8_t>(0xFF >> (x0 & 7));
  const auto tail = static_cast<std::uint8_t>(0xFF << (7 - ((x1 - 1) & 7)));
  if (first_byte == last_byte) {
    const auto mask = static_cast<std::uint8_t>(head & tail);
    row[first_byte] = static_cast<std::uint8_t>((row[first_byte] & ~mask) | (out[0] & mask));
    return;
  }
  row[first_byte] = static_cast<std::uint8_t>((row[first_byte] & ~head) | (out[0] & head));
  std::memcpy(row + first_byte + 1, out + 1, static_cast<std::size_t>(last_byte - first_byte - 1));
  const std::size_t last = static_cast<std::size_t>(last_byte - first_byte);
  row[last_byte] = static_cast<std::uint8_t>((row[last_byte] & ~tail) | (out[last] & tail));
}

// A black and white source onto a black and white page.
bool BitsOntoPage(const Transfer& t, const Raster& source, Raster& page, long long x_begin, long long y_begin,
                  const std::vector<Span>& columns, std::size_t first_col, std::size_t end_col,
                  const std::vector<Span>& rows) {
  // Source bits to white (1) or black: the colours they stand for; after
  // merging, to the page's bits through the DC colours.
  BitMap in, out;
  switch (source.format) {
    case PixelFormat::Mono:
    case PixelFormat::Bilevel:
      break;
    case PixelFormat::Indexed1: {
      const std::uint32_t zero = source.palette.empty() ? kBlack : source.palette[0];
      const std::uint32_t one = source.palette.size() < 2 ? kBlack : source.palette[1];
      if (!BitMapOf(zero, one, &in)) return false;
      break;
    }
    default:
      return false;
  }
  if (!BitMapOf(Converted(t, source, page, kBlack), Converted(t, source, page, kWhite), &out)) return false;

  thread_local BitColumns plan;
  const bool spread = plan.Matches(t, source, x_begin, first_col, end_col) ||
                      MakeBitColumns(columns, x_begin, first_col, end_col, &plan);
  if (spread) {
    plan.x_begin = x_begin;
    plan.dx = t.dx;
    plan.sx = t.sx;
    plan.dw = t.dw;
    plan.sw = t.sw;
    plan.source_width = source.width;
    plan.mode = t.stretch_mode;
    plan.first_col = first_col;
    plan.end_col = end_col;
  } else {
    plan.base.clear();
  }

  const long long x0 = x_begin + static_cast<long long>(first_col);
  const long long x1 = x_begin + static_cast<long long>(end_col);
  const long long first_byte = x0 >> 3;
  const std::size_t out_bytes = static_cast<std::size_t>(((x1 - 1) >> 3) - first_byte + 1);
  const std::size_t source_bytes = static_cast<std::size_t>((source.width + 7) / 8);
  std::vector<std::uint8_t> merged(source_bytes + 1, 0);  // one byte more: reads take two
  std::vector<std::uint8_t> result(out_bytes);
  const bool and_rows = t.stretch_mode == BLACKONWHITE;
  const bool all_ones = and_rows;  // black wins a merge under BLACKONWHITE: all white to stay white
  Span made;
  // The spreading tables with the page's colours applied, one after another.
  std::vector<std::uint8_t> spreads;
  if (spread) {
    spreads.resize(plan.tables.size() * 256);
    for (std::size_t k = 0; k < plan.tables.size(); ++k) {
      for (unsigned v = 0; v < 256; ++v) spreads[k * 256 + v] = out(plan.tables[k][v]);
    }
  }
  // The merged source bits `result` was last made of: pages are mostly
  // white rows, and a row equal to the one made last is that result again.
  std::vector<std::uint8_t> result_of;

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Span r = rows[i];
    if (r.last < r.first) continue;
    if (r.first != made.first || r.last != made.last) {
      const std::uint8_t* first_row = source.Row(static_cast<int>(r.first));
      for (std::size_t b = 0; b < source_bytes; ++b) merged[b] = in(first_row[b]);
      for (long long y = r.first + 1; y <= r.last; ++y) {
        const std::uint8_t* next = source.Row(static_cast<int>(y));
        if (and_rows) {
          for (std::size_t b = 0; b < source_bytes; ++b) merged[b] &= in(next[b]);
        } else {
          for (std::size_t b = 0; b < source_bytes; ++b) merged[b] |= in(next[b]);
        }
      }
      if (spread) {
        if (result_of != merged) {
          const std::uint8_t* tables = spreads.data();
          for (std::size_t j = 0; j < out_bytes; ++j) {
            const long long base = plan.base[j];
            const std::size_t at = static_cast<std::size_t>(base >> 3);
            const unsigned pair = (unsigned{merged[at]} << 8) | merged[at + 1];
            const auto v = static_cast<std::uint8_t>(pair >> (8 - (base & 7)));
            result[j] = tables[std::size_t{plan.table[j]} * 256 + v];
          }
          result_of = merged;
        }
      } else {
        std::fill(result.begin(), result.end(), 0);
        for (long long x = x0; x < x1; ++x) {
          const Span& s = columns[static_cast<std::size_t>(x - x_begin)];
          const bool white = TestBits(merged.data(), s.first, s.last, all_ones);
          if (white)
            result[static_cast<std::size_t>((x >> 3) - first_byte)] |=
                static_cast<std::uint8_t>(0x80 >> (x & 7));
        }
        for (std::uint8_t& b : result) b = out(b);
      }
      made = r;
    }
    PutBits(page.Row(static_cast<int>(y_begin + static_cast<long long>(i))), first_byte, x0, x1,
            result.data());
  }
  return true;
}

// A source of greys or colours onto a page of one or three bytes a pixel:
// the source row in the page's format, merged and gathered byte by byte.
bool BytesOntoPage(const Transfer& t, const Raster& source, Raster& page, long long x_begin,
                   long long y_begin, const std::vector<Span>& columns, std::size_t first_col,
                   std::size_t end_col, const std::vector<Span>& rows) {
  const int size = page.format == PixelFormat::Grey8 ? 1 : 3;
  const std::size_t width = static_cast<std::size_t>(source.width);
  // Each source value as the page keeps it.
  std::vector<std::uint8_t> lookup;
  switch (source.format) {
    case PixelFormat::Indexed8: {
      lookup.assign(256 * 3, 0);
      for (std::size_t i = 0; i < 256; ++i) {
        const std::uint32_t c = i < source.palette.size() ? source.palette[i] & kWhite : kBlack;
        if (size == 1 && ContentOfColour(c) == PageContent::Colour) return false;
        lookup[3 * i] = static_cast<std::uint8_t>(c);
        lookup[3 * i + 1] = static_cast<std::uint8_t>(c >> 8);
        lookup[3 * i + 2] = static_cast<std::uint8_t>(c >> 16);
      }
      break;
    }
    case PixelFormat::Grey8:
      break;
    case PixelFormat::Bgr24:
      if (size != 3) return false;
      break;
    default:
      return false;
  }
  auto to_page = [&](const std::uint8_t* in, std::uint8_t* to) {
    if (source.format == PixelFormat::Indexed8) {
      if (size == 1) {
        for (std::size_t x = 0; x < width; ++x) to[x] = lookup[3 * in[x] + 1];
      } else {
        for (std::size_t x = 0; x < width; ++x) std::memcpy(to + 3 * x, &lookup[3 * in[x]], 3);
      }
    } else if (source.format == PixelFormat::Grey8 && size == 3) {
      for (std::size_t x = 0; x < width; ++x) to[3 * x] = to[3 * x + 1] = to[3 * x + 2] = in[x];
    } else {
      std::memcpy(to, in, width * static_cast<std::size_t>(size));
    }
  };
  const std::uint8_t flip = t.invert ? 0xFF : 0;
  const bool merges = Merges(t.stretch_mode);
  const bool and_merge = t.stretch_mode == BLACKONWHITE;
  const std::size_t row_size = width * static_cast<std::size_t>(size);
  std::vector<std::uint8_t> merged(row_size), line(row_size);
  const std::size_t drawn = end_col - first_col;
  std::vector<std::uint8_t> result(drawn * static_cast<std::size_t>(size));
  Span made;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Span r = rows[i];
    if (r.last < r.first) continue;
    if (r.first != made.first || r.last != made.last) {
      to_page(source.Row(static_cast<int>(r.first)), merged.data());
      for (long long y = r.first + 1; y <= r.last; ++y) {
        to_page(source.Row(static_cast<int>(y)), line.data());
        if (and_merge) {
          for (std::size_t b = 0; b < row_size; ++b) merged[b] &= line[b];
        } else {
          for (std::size_t b = 0; b < row_size; ++b) merged[b] |= line[b];
        }
      }
      std::uint8_t* to = result.data();
      for (std::size_t c = first_col; c < end_col; ++c) {
        const Span& s = columns[c];
        const std::uint8_t* from = merged.data() + static_cast<std::size_t>(s.first) * size;
        if (size == 1) {
          std::uint8_t v = *from;
          if (merges) {
            for (long long x = s.first + 1; x <= s.last; ++x) v = and_merge ? v & merged[x] : v | merged[x];
          }
          *to++ = v ^ flip;
        } else {
          std::uint8_t v[3] = {from[0], from[1], from[2]};
          if (merges) {
            for (long long x = s.first + 1; x <= s.last; ++x) {
              for (int k = 0; k < 3; ++k)
                v[k] = and_merge ? v[k] & merged[3 * x + k] : v[k] | merged[3 * x + k];
            }
          }
          *to++ = v[0] ^ flip;
          *to++ = v[1] ^ flip;
          *to++ = v[2] ^ flip;
        }
      }
      made = r;
    }
    std::uint8_t* row = page.Row(static_cast<int>(y_begin + static_cast<long long>(i)));
    std::memcpy(row + (x_begin + static_cast<long long>(first_col)) * size, result.data(), result.size());
  }
  return true;
}

}  // namespace

bool RunOntoPage(const Transfer& t, const Raster& source, long long x_begin, long long y_begin,
                 const std::vector<Span>& columns, std::size_t first_col, std::size_t end_col,
                 const std::vector<Span>& rows) {
  Raster& page = *t.dest;
  switch (page.format) {
    case PixelFormat::Bilevel:
      return BitsOntoPage(t, source, page, x_begin, y_begin, columns, first_col, end_col, rows);
    case PixelFormat::Grey8:
    case PixelFormat::Bgr24:
      return BytesOntoPage(t, source, page, x_begin, y_begin, columns, first_col, end_col, rows);
    default:
      return false;
  }
}

}  // namespace winplat::gdi
