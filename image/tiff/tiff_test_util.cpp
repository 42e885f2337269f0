/*
 * Builds little-endian TIFF files in memory for tests, without judging whether the result is a
 * valid page. The entry helpers turn values into bytes with a type and a count, and BuildTiff lays
 * the pages out one after another: strips, values longer than 4 bytes, then the IFD, whose offset
 * is patched into the link left by the page before. SortEntries works on the finished bytes, so it
 * must come after BuildTiff.
 */
#include "image/tiff/tiff_test_util.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "image/tiff/tiff_io.h"
#include "image/tiff/tiff_type_size.h"

FixtureEntry ShortEntry(std::uint16_t tag, std::vector<std::uint16_t> values) {
  FixtureEntry e{tag, 3, static_cast<std::uint32_t>(values.size()), {}, false};
  for (std::uint16_t v : values) {
    e.value.push_back(static_cast<std::uint8_t>(v));
    e.value.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  return e;
}

FixtureEntry LongEntry(std::uint16_t tag, std::vector<std::uint32_t> values) {
  FixtureEntry e{tag, 4, static_cast<std::uint32_t>(values.size()), {}, false};
  for (std::uint32_t v : values) {
    std::uint8_t b[4];
    TiffPut32(b, v);
    e.value.insert(e.value.end(), b, b + 4);
  }
  return e;
}

// Takes the 8 bytes of two LONGs, then relabels them as one value of type 5; the count of 2 that
// LongEntry set must become 1.
FixtureEntry RationalEntry(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator) {
  FixtureEntry e = LongEntry(tag, {numerator, denominator});
  e.type = 5;
  e.count = 1;
  return e;
}

FixtureEntry AsciiEntry(std::uint16_t tag, const std::string& text) {
  FixtureEntry e{tag, 2, static_cast<std::uint32_t>(text.size() + 1), {}, false};
  e.value.assign(text.begin(), text.end());
  e.value.push_back(0);
  return e;
}

// The 4 bytes go into the entry untouched whatever type and count say, so a test can claim 1000
// values or point at any offset.
FixtureEntry RawEntry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t field) {
  FixtureEntry e{tag, type, count, std::vector<std::uint8_t>(4), true};
  TiffPut32(e.value.data(), field);
  return e;
}

std::vector<FixtureEntry> BasicEntries(std::uint32_t width, std::uint32_t length, std::uint16_t bits,
                                       std::uint16_t samples, std::uint16_t compression,
                                       std::uint16_t photometric) {
  std::vector<FixtureEntry> entries = {LongEntry(256, {width}), LongEntry(257, {length})};
  entries.push_back(samples == 3 ? ShortEntry(258, {bits, bits, bits}) : ShortEntry(258, {bits}));
  entries.push_back(ShortEntry(259, {compression}));
  entries.push_back(ShortEntry(262, {photometric}));
  entries.push_back(ShortEntry(277, {samples}));
  return entries;
}

namespace {

void Align(std::vector<std::uint8_t>& out) {
  if (out.size() % 2) out.push_back(0);
}

}  // namespace

BuiltTiff BuildTiff(const std::vector<FixturePage>& pages) {
  BuiltTiff built;
  std::vector<std::uint8_t>& out = built.bytes;
  out = {'I', 'I', 42, 0, 0, 0, 0, 0};
  std::size_t link = 4;  // where the offset of the next IFD goes
  for (const FixturePage& page : pages) {
    std::vector<FixtureEntry> entries = page.entries;
    if (!page.strips.empty()) {
      std::vector<std::uint32_t> offsets;
      std::vector<std::uint32_t> counts;
      for (const auto& strip : page.strips) {
        // Taken before the bytes are appended, so it is where the strip begins; strips follow each
        // other without padding.
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        counts.push_back(static_cast<std::uint32_t>(strip.size()));
        out.insert(out.end(), strip.begin(), strip.end());
      }
      Align(out);
      entries.push_back(LongEntry(273, offsets));
      entries.push_back(LongEntry(279, counts));
    }
    // The fields are gathered before the IFD exists, since long values are still being appended
    // and only their end gives the IFD's offset.
    std::vector<std::uint8_t> fields(entries.size() * 4);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const FixtureEntry& e = entries[i];
      if (e.raw_field || e.value.size() <= 4) {
        // A value under 4 bytes leaves the rest of its field zero.
        std::memcpy(&fields[4 * i], e.value.data(), std::min<std::size_t>(4, e.value.size()));
      } else {
        TiffPut32(&fields[4 * i], static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), e.value.begin(), e.value.end());
        Align(out);
      }
    }
    const std::uint32_t ifd = static_cast<std::uint32_t>(out.size());
    TiffPut32(&out[link], ifd);
    built.ifd_offsets.push_back(ifd);
    // The zero fill makes the next-IFD pointer 0, which ends the chain unless a following page
    // patches it through link.
    out.resize(out.size() + 2 + 12 * entries.size() + 4, 0);
    TiffPut16(&out[ifd], static_cast<std::uint16_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::uint8_t* p = &out[ifd + 2 + 12 * i];
      TiffPut16(p, entries[i].tag);
      TiffPut16(p + 2, entries[i].type);
      TiffPut32(p + 4, entries[i].count);
      std::memcpy(p + 8, &fields[4 * i], 4);
    }
    link = ifd + 2 + 12 * entries.size();
  }
  return built;
}

void SortEntries(BuiltTiff* built) {
  std::vector<std::uint8_t>& bytes = built->bytes;
  for (std::uint32_t ifd : built->ifd_offsets) {
    const std::size_t n = TiffGet16(&bytes[ifd]);
    std::vector<std::array<std::uint8_t, 12>> entries(n);
    for (std::size_t i = 0; i < n; ++i) std::memcpy(entries[i].data(), &bytes[ifd + 2 + 12 * i], 12);
    // Entries move as whole 12-byte blocks, so offsets in them stay right; a stable sort keeps
    // entries with one tag in the order given.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return TiffGet16(a.data()) < TiffGet16(b.data()); });
    for (std::size_t i = 0; i < n; ++i) std::memcpy(&bytes[ifd + 2 + 12 * i], entries[i].data(), 12);
  }
}
