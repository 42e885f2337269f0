/*
 * Moves a source rectangle onto a destination rectangle and converts the colours on the way.
 * SourceSpan says which source pixels one destination pixel takes, AxisSpans lists those spans for
 * the clipped columns and rows, and Run uses the lists to read, merge, convert and write row by
 * row. Run first offers the job to RunOntoPage when the destination is a page or 24-bit, then
 * copies unscaled rectangles directly, and leaves the rest to the span loop. Converted is the
 * shared colour rule: Run applies it to pixels, ContentOf to the colours a source can hold.
 */
#include "transfer.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace winplat::gdi {
namespace {

// The source spans of the destination pixels [begin, end) of an axis,
// clamped to the source raster's extent [0, limit).
std::vector<Span> AxisSpans(long long begin, long long end, long long origin, int dn, long long source_origin,
                            int sn, int limit, int mode) {
  // Needs begin <= end, which Run has checked. A pixel outside the source ends with last < first:
  // at limit 10 a span 12..12 is clamped to 12..9, and -5..-5 to 0..-5.
  std::vector<Span> spans(static_cast<std::size_t>(end - begin));
  for (long long p = begin; p < end; ++p) {
    Span s;
    SourceSpan(p - origin, dn, sn, mode, &s.first, &s.last);
    s.first = std::max<long long>(s.first + source_origin, 0);
    s.last = std::min<long long>(s.last + source_origin, limit - 1);
    spans[static_cast<std::size_t>(p - begin)] = s;
  }
  return spans;
}

bool Merges(int mode) {
  return mode == BLACKONWHITE || mode == WHITEONBLACK;
}

// Works on the whole colour word, so the result may be neither input: red AND blue gives black.
// Modes other than BLACKONWHITE are ORed, which holds because SourceSpan makes longer spans only
// for the modes Merges accepts.
std::uint32_t Merge(int mode, std::uint32_t a, std::uint32_t b) {
  return mode == BLACKONWHITE ? a & b : a | b;
}

// The destination columns [first, end) that reach the source; false when
// none does. Spans grow with the destination, so they form one run.
bool ColumnsReached(const std::vector<Span>& columns, std::size_t* first, std::size_t* end) {
  std::size_t f = 0;
  while (f < columns.size() && columns[f].last < columns[f].first) ++f;
  std::size_t e = columns.size();
  while (e > f && columns[e - 1].last < columns[e - 1].first) --e;
  *first = f;
  *end = e;
  return f < e;
}

// The copied top would still point into r's storage, so it is moved to the same offset in the
// copy's own.
Raster CopyOf(const Raster& r) {
  Raster copy = r;
  const std::ptrdiff_t offset = r.top - (r.storage.empty() ? r.top : r.storage.data());
  if (!r.storage.empty()) copy.top = copy.storage.data() + offset;
  return copy;
}

}  // namespace

// The inversion comes last and acts on the chosen colour, not on the bit: an inverted 0 bit lands
// as the complement of the text colour, not as the background.
std::uint32_t Converted(const Transfer& t, const Raster& source, const Raster& dest, std::uint32_t v) {
  if (source.IsMono() && !dest.IsMono())
    v = v == kBlack ? t.text_colour : t.background;
  else if (!source.IsMono() && dest.IsMono())
    v = v == t.source_background ? kWhite : kBlack;
  return t.invert ? v ^ kWhite : v;
}

// Judged by the colours the format or palette can hold, so a palette entry counts even when no
// pixel uses it. The source must not be null.
PageContent ContentOf(const Transfer& t) {
  const Raster& s = *t.source;
  std::vector<std::uint32_t> colours;
  switch (s.format) {
    case PixelFormat::Mono:
    case PixelFormat::Bilevel:
      colours = {kBlack, kWhite};
      break;
    case PixelFormat::Grey8:
      return PageContent::Grey;
    case PixelFormat::Indexed1:
    case PixelFormat::Indexed4:
    case PixelFormat::Indexed8:
      colours = s.palette;
      // A 4-bit source with 10 palette entries leaves six indices without a colour; black is
      // counted for them.
      if (colours.size() < (std::size_t{1} << BitsPerPixel(s.format))) colours.push_back(kBlack);
      break;
    default:
      return PageContent::Colour;
  }
  // A page is never a monochrome bitmap: it takes colours as they are.
  Raster page;
  page.format = PixelFormat::Bgr24;
  PageContent content = PageContent::Bilevel;
  for (const std::uint32_t c : colours)
    content = std::max(content, ContentOfColour(Converted(t, s, page, c & kWhite)));
  return content;
}

// With sn = 10 and dn = 4, merging gives the spans 0..2, 3..4, 5..7 and 8..9: no source pixel is
// skipped or taken twice. Without merging, pixel 1 takes only 1 * 10 / 4 = 2. dn must be positive.
void SourceSpan(long long d, long long dn, long long sn, int mode, long long* first, long long* last) {
  if (sn <= dn || !Merges(mode)) {
    *first = *last = d * sn / dn;
    return;
  }
  // Source pixel s lands on destination pixel s * dn / sn.
  *first = (d * sn + dn - 1) / dn;
  *last = ((d + 1) * sn + dn - 1) / dn - 1;
}

void Run(const Transfer& t) {
  if (!t.source || !t.dest || t.sw <= 0 || t.sh <= 0 || t.dw <= 0 || t.dh <= 0) return;
  Raster& dest = *t.dest;
  // Drawing a raster onto itself reads from a copy taken first.
  Raster own_copy;
  const Raster* source = t.source;
  if (t.source == t.dest) {
    own_copy = CopyOf(*t.source);
    source = &own_copy;
  }

  const long long x_begin = std::max<long long>(t.dx, 0);
  const long long x_end = std::min<long long>(t.dx + t.dw, dest.width);
  const long long y_begin = std::max<long long>(t.dy, 0);
  const long long y_end = std::min<long long>(t.dy + t.dh, dest.height);
  if (x_begin >= x_end || y_begin >= y_end) return;
  auto convert = [&](std::uint32_t v) { return Converted(t, *source, dest, v); };
  const int mode = t.stretch_mode;
  const bool page = ContentOf(dest.format) != PageContent::Colour || dest.format == PixelFormat::Bgr24;
  if (page) {
    // Printer pages and 24-bit bitmaps: row by row in their own format where
    // the source allows.
    const std::vector<Span> columns = AxisSpans(x_begin, x_end, t.dx, t.dw, t.sx, t.sw, source->width, mode);
    const std::vector<Span> rows = AxisSpans(y_begin, y_end, t.dy, t.dh, t.sy, t.sh, source->height, mode);
    std::size_t first_col = 0, end_col = 0;
    if (!ColumnsReached(columns, &first_col, &end_col)) return;
    // On false nothing has been drawn, so the general code below can start afresh.
    if (RunOntoPage(t, *source, x_begin, y_begin, columns, first_col, end_col, rows)) return;
  }

  if (t.sw == t.dw && t.sh == t.dh) {
    // Copied pixel for pixel (the common case of a window's painting): no
    // spans to merge, only the part the source covers.
    const long long shift_x = t.sx - t.dx, shift_y = t.sy - t.dy;
    // Source column is x + shift_x, and it must lie in the raster. With sx = -2 and dx = 5 the
    // shift is -7, so drawing starts at column 7 and columns 5 and 6 stay untouched.
    const long long x0 = std::max<long long>(x_begin, -shift_x);
    const long long x1 = std::min<long long>(x_end, source->width - shift_x);
    const long long y0 = std::max<long long>(y_begin, -shift_y);
    const long long y1 = std::min<long long>(y_end, source->height - shift_y);
    if (x0 >= x1 || y0 >= y1) return;
    if (source->IsMono() && dest.format == PixelFormat::Xrgb32 &&
        std::endian::native == std::endian::little) {
      // A monochrome picture onto a window's surface: each bit picks one of
      // two colours, written as whole words.
      const std::uint32_t colours[2] = {convert(kBlack) & kWhite, convert(kWhite) & kWhite};
      for (long long y = y0; y < y1; ++y) {
        const std::uint8_t* in = source->Row(static_cast<int>(y + shift_y));
        auto* out = reinterpret_cast<std::uint32_t*>(dest.Row(static_cast<int>(y))) + x0;
        for (long long x = x0; x < x1; ++x) {
          // The leftmost pixel is the top bit of its byte: column 10 is bit 5 of byte 1.
          const long long c = x + shift_x;
          *out++ = colours[(in[c >> 3] >> (7 - (c & 7))) & 1];
        }
      }
      return;
    }
    std::vector<std::uint32_t> line(static_cast<std::size_t>(x1 - x0));
    for (long long y = y0; y < y1; ++y) {
      DecodeRow(*source, static_cast<int>(y + shift_y), static_cast<int>(x0 + shift_x),
                static_cast<int>(x1 - x0), line.data());
      for (std::uint32_t& v : line) v = convert(v);
      EncodeRow(dest, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1 - x0), line.data());
    }
    return;
  }

  const std::vector<Span> columns = AxisSpans(x_begin, x_end, t.dx, t.dw, t.sx, t.sw, source->width, mode);
  const std::vector<Span> rows = AxisSpans(y_begin, y_end, t.dy, t.dh, t.sy, t.sh, source->height, mode);

  std::size_t first_col = 0, end_col = 0;
  if (!ColumnsReached(columns, &first_col, &end_col)) return;
  const int src_x0 = static_cast<int>(columns[first_col].first);
  const int src_width = static_cast<int>(columns[end_col - 1].last) - src_x0 + 1;

  std::vector<std::uint32_t> merged(static_cast<std::size_t>(src_width));
  std::vector<std::uint32_t> line(static_cast<std::size_t>(src_width));
  std::vector<std::uint32_t> out(end_col - first_col);
  // Starts as the empty span 0..-1, which no drawn row can equal, so the first one is sure to be
  // decoded.
  Span merged_rows;  // what `merged` holds now

  for (long long y = y_begin; y < y_end; ++y) {
    const Span r = rows[static_cast<std::size_t>(y - y_begin)];
    if (r.last < r.first) continue;
    // Neighbouring rows of an enlargement share a span: 2 source rows stretched to 6 are decoded
    // twice, not six times.
    if (r.first != merged_rows.first || r.last != merged_rows.last) {
      DecodeRow(*source, static_cast<int>(r.first), src_x0, src_width, merged.data());
      for (long long row = r.first + 1; row <= r.last; ++row) {
        DecodeRow(*source, static_cast<int>(row), src_x0, src_width, line.data());
        for (int i = 0; i < src_width; ++i) merged[i] = Merge(mode, merged[i], line[i]);
      }
      merged_rows = r;
    }
    for (std::size_t c = first_col; c < end_col; ++c) {
      const Span& s = columns[c];
      std::uint32_t v = merged[static_cast<std::size_t>(s.first - src_x0)];
      for (long long i = s.first + 1; i <= s.last; ++i)
        v = Merge(mode, v, merged[static_cast<std::size_t>(i - src_x0)]);
      // Converted only after merging, so black wins by the source's own colours, whatever the text
      // colour is.
      out[c - first_col] = convert(v);
    }
    EncodeRow(dest, static_cast<int>(y), static_cast<int>(x_begin + static_cast<long long>(first_col)),
              static_cast<int>(end_col - first_col), out.data());
  }
}

}  // namespace winplat::gdi
