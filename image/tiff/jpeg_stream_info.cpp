/*
 * Walks the marker segments of a JPEG stream from its start to the first scan, without decoding
 * any image data. Table segments only have the position of each table noted, and the frame header
 * gives the components and the quantisation table each one uses. The scan header then adds the
 * Huffman table numbers, and the noted positions are copied out in frame order. A false return can
 * leave the caller's struct partly filled.
 */
#include "image/tiff/jpeg_stream_info.h"

#include <array>

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFF;

std::uint16_t Big16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// The Huffman numbers stay -1 until the scan header names the component.
struct FrameComponent {
  int id = 0;
  int quantisation = 0;
  int dc = -1;
  int ac = -1;
};

}  // namespace

bool ParseJpegStream(const std::uint8_t* data, std::size_t size, JpegStreamInfo* info) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  std::array<std::uint32_t, 4> quantisation;
  std::array<std::uint32_t, 4> dc;
  std::array<std::uint32_t, 4> ac;
  quantisation.fill(kNone);
  dc.fill(kNone);
  ac.fill(kNone);
  std::vector<FrameComponent> frame;

  std::size_t at = 2;
  for (;;) {
    // A marker: 0xFF, any fill 0xFF bytes, then its code.
    if (at >= size || data[at] != 0xFF) return false;
    while (at < size && data[at] == 0xFF) ++at;
    if (at >= size) return false;
    const std::uint8_t marker = data[at++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no segment
    if (marker == 0xD9 || at + 2 > size) return false;
    // The length counts its own two bytes, so 2 means an empty segment.
    const std::size_t length = Big16(data + at);
    if (length < 2 || at + length > size) return false;
    const std::size_t body = at + 2;
    const std::size_t end = at + length;
    // Moving on before the switch lets a handled or skipped segment simply break to reach the next
    // marker; body and end still bound the current one.
    at = end;

    switch (marker) {
      case 0xDB:  // quantisation tables
        for (std::size_t p = body; p < end;) {
          const int precision = data[p] >> 4;
          const int id = data[p] & 0x0F;
          // One or two bytes for each of 64 values. Two one-byte tables in one segment make a body
          // of 130 bytes and two rounds of this loop.
          const std::size_t bytes = precision ? 128 : 64;
          if (id > 3 || p + 1 + bytes > end) return false;
          // Points past the precision and id byte; a later table with the same id replaces this
          // one.
          quantisation[id] = static_cast<std::uint32_t>(p + 1);
          p += 1 + bytes;
        }
        break;
      case 0xC4:  // Huffman tables
        for (std::size_t p = body; p < end;) {
          const int table_class = data[p] >> 4;
          const int id = data[p] & 0x0F;
          if (table_class > 1 || id > 3 || p + 17 > end) return false;
          // The 16 counts add up to the number of symbol bytes after them: counts of 2 and 1 with
          // the rest 0 give 3, so the table takes 17 + 3 = 20 bytes.
          std::size_t values = 0;
          for (int i = 0; i < 16; ++i) values += data[p + 1 + i];
          if (p + 17 + values > end) return false;
          (table_class ? ac : dc)[id] = static_cast<std::uint32_t>(p + 1);
          p += 17 + values;
        }
        break;
      case 0xC0:  // baseline and extended sequential frames
      case 0xC1: {
        if (length < 8 || data[body] != 8) return false;
        info->height = Big16(data + body + 1);
        info->width = Big16(data + body + 3);
        info->components = data[body + 5];
        // Three components need a length of exactly 8 + 9 = 17.
        if (info->components < 1 || length != 8 + 3 * static_cast<std::size_t>(info->components))
          return false;
        frame.clear();
        for (int c = 0; c < info->components; ++c) {
          const std::uint8_t* p = data + body + 6 + 3 * c;
          if ((p[2] & 0x0F) > 3) return false;
          frame.push_back({p[0], p[2] & 0x0F, -1, -1});
        }
        break;
      }
      case 0xDA: {  // first scan: the tables each component uses
        if (frame.empty() || length < 3) return false;
        const int count = data[body];
        if (length < 3 + 2 * static_cast<std::size_t>(count)) return false;
        for (int s = 0; s < count; ++s) {
          const std::uint8_t* p = data + body + 1 + 2 * s;
          for (FrameComponent& c : frame) {
            if (c.id == p[0]) {
              c.dc = p[1] >> 4;
              c.ac = p[1] & 0x0F;
            }
          }
        }
        info->quantisation_tables.clear();
        info->dc_tables.clear();
        info->ac_tables.clear();
        for (const FrameComponent& c : frame) {
          // A component the first scan leaves out still has -1 and fails here. The range checks
          // must come before the lookups, as the scan's four-bit numbers reach 15 and the arrays
          // hold four entries.
          if (c.dc < 0 || c.dc > 3 || c.ac > 3) return false;
          if (quantisation[c.quantisation] == kNone || dc[c.dc] == kNone || ac[c.ac] == kNone) return false;
          info->quantisation_tables.push_back(quantisation[c.quantisation]);
          info->dc_tables.push_back(dc[c.dc]);
          info->ac_tables.push_back(ac[c.ac]);
        }
        return true;
      }
      case 0xC2:  // progressive, lossless and arithmetic frames are not ours
      case 0xC3:
      case 0xC5:
      case 0xC6:
      case 0xC7:
      case 0xC9:
      case 0xCA:
      case 0xCB:
      case 0xCD:
      case 0xCE:
      case 0xCF:
        return false;
      default:
        break;
    }
  }
}
