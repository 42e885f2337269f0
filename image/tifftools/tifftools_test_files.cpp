/*
 * Makes one-page files with repeatable pixels, reads pages back through CTiffFile and through
 * libtiff's command-line tools, and decodes raw IFD bytes. WriteOurPage and LibtiffPage both lay
 * rows out at the TiffRowStride spacing with zeroed padding, so their buffers can be compared
 * directly. The libtiff helpers send a tool's output to a temporary folder and parse it from
 * there. The byte-level helpers work on a whole file in memory: offsets found by IfdOffsets can be
 * passed to EntriesAt. Failed reads come back as empty buffers, zeros or marker texts.
 */
#include "image/tifftools/tifftools_test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "image/tiff/tiff_file.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

namespace tifftools_test {

Bytes WriteOurPage(const std::string& path, const PageSpec& spec) {
  const std::int64_t stride = TiffRowStride(spec.width, spec.bits);
  Bytes pixels(static_cast<std::size_t>(stride * spec.length));
  std::uint32_t x = spec.seed;
  for (auto& b : pixels) {
    // A linear congruential step, so one seed gives the same pixels on each run. Bits 16 to 23 are
    // taken because the lowest bits of such a sequence repeat after very few steps.
    x = x * 1103515245 + 12345;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  // Padding past the width is not image; keep it 0 so buffers compare.
  const int used_bytes = spec.bits == 1 ? (spec.width + 7) / 8 : spec.width;
  for (int y = 0; y < spec.length; ++y) {
    std::uint8_t* row = pixels.data() + std::ptrdiff_t(y) * stride;
    // The leftmost pixel is the high bit: at width 37 a row uses 5 bytes, the last holds 5 pixels,
    // and the mask 0xF8 clears its 3 spare bits.
    if (spec.bits == 1 && spec.width % 8)
      row[used_bytes - 1] &= static_cast<std::uint8_t>(0xFF << (8 - spec.width % 8));
    std::fill(row + used_bytes, row + stride, 0);
  }
  CTiffFile tiff;
  EXPECT_EQ(tiff.TiffOpen(path.c_str(), "w"), &tiff);
  tiff.TiffSetTagOld(&tiff, 256, 1, spec.width);
  tiff.TiffSetTagOld(&tiff, 257, 1, spec.length);
  tiff.TiffSetTagOld(&tiff, 258, 1, spec.bits);
  tiff.TiffSetTagOld(&tiff, 277, 1, 1);
  tiff.TiffSetTagOld(&tiff, 259, 1, 1);
  tiff.TiffSetTagOld(&tiff, 282, 1, 200);
  tiff.TiffSetTagOld(&tiff, 283, 1, 200);
  // Type 2 is ASCII, whose count includes the terminating zero, hence the + 1.
  if (!spec.description.empty())
    tiff.TiffSetTag(&tiff, 270, 2, int(spec.description.size() + 1), spec.description.c_str());
  EXPECT_EQ(tiff.TiffWriteLines(&tiff, pixels.data(), spec.length), 0);
  EXPECT_EQ(tiff.TiffClose(&tiff), 0);
  return pixels;
}

Bytes ReadOurPage(const std::string& path, int page) {
  CTiffFile tiff;
  if (!tiff.TiffOpen(path.c_str(), "r")) return {};
  Bytes pixels;
  std::int32_t width = 0, length = 0, bits = 0;
  if (tiff.TiffSetPage(&tiff, page) == 0 && tiff.TiffGetTagOld(&tiff, 256, &width) == 0 &&
      tiff.TiffGetTagOld(&tiff, 257, &length) == 0 && tiff.TiffGetTagOld(&tiff, 258, &bits) == 0) {
    pixels.assign(static_cast<std::size_t>(TiffRowStride(width, bits) * length), 0);
    // A page that fails partway gives an empty result, not a half-filled buffer.
    if (tiff.TiffReadImage(&tiff, pixels.data()) != 0) pixels.clear();
  }
  tiff.TiffClose(&tiff);
  return pixels;
}

int OurPageCount(const std::string& path) {
  CTiffFile tiff;
  if (!tiff.TiffOpen(path.c_str(), "r")) return 0;
  const int pages = tiff.TiffGetPageCount(&tiff);
  tiff.TiffClose(&tiff);
  return pages;
}

std::string OurDescription(const std::string& path, int page) {
  CTiffFile tiff;
  if (!tiff.TiffOpen(path.c_str(), "r")) return "<unreadable>";
  std::string text = "<none>";
  if (tiff.TiffSetPage(&tiff, page) == 0) {
    const int size = tiff.TiffGetTagSize(&tiff, 270);
    if (size > 0) {
      // The extra zero byte ends the text even when the stored value has no terminator of its own.
      std::vector<char> value(std::size_t(size) + 1, 0);
      std::uint16_t type = 0;
      tiff.TiffGetTag(&tiff, 270, &type, size, value.data());
      text = value.data();
    }
  }
  tiff.TiffClose(&tiff);
  return text;
}

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

Bytes LibtiffPage(const std::string& path, int page, const PageSpec& spec) {
  test_support::TempFolder dir;
  const std::string one = dir / "page.tif", pnm = dir / "page.pnm";
  // The ",n" suffix selects a directory counted from 0, so page 1 becomes ",0". tifftopnm runs
  // only if tiffcp succeeded.
  const std::string cmd = "tiffcp " + test_support::ShellQuote(path + "," + std::to_string(page - 1)) + " " +
                          test_support::ShellQuote(one) + " && tifftopnm " + test_support::ShellQuote(one) +
                          " > " + test_support::ShellQuote(pnm) + " 2>/dev/null";
  if (test_support::RunTool(cmd) != 0) return {};
  std::istringstream in(Slurp(pnm));
  std::string magic;
  int w = 0, h = 0, maxval = 1;
  in >> magic >> w >> h;
  // P4 is the raw bitmap format, whose header has no maximum value; reading one would eat into the
  // pixels.
  if (magic != "P4") in >> maxval;
  // Exactly one whitespace byte separates header and pixels. Skipping more could swallow pixel
  // bytes that look like whitespace.
  in.get();
  if (w != spec.width || h != spec.length) return {};
  const std::int64_t stride = TiffRowStride(w, spec.bits);
  const int row = spec.bits == 1 ? (w + 7) / 8 : w;
  Bytes pixels(static_cast<std::size_t>(stride * h), 0);
  // PNM rows are packed without padding, so each is read to its own stride position and the gap
  // stays 0.
  for (int y = 0; y < h; ++y) in.read(reinterpret_cast<char*>(pixels.data() + y * stride), row);
  return in ? pixels : Bytes{};
}

std::string LibtiffDescription(const std::string& path, int page) {
  test_support::TempFolder dir;
  const std::string out = dir / "info.txt";
  test_support::RunTool("tiffinfo " + test_support::ShellQuote(path) + " > " + test_support::ShellQuote(out) +
                        " 2>/dev/null");
  // tiffinfo lists the directories in order, each with its fields.
  std::istringstream in(Slurp(out));
  std::string line;
  int directory = 0;
  while (std::getline(in, line)) {
    // The first heading raises the counter to 1, which matches pages counted from 1.
    if (line.rfind("TIFF Directory", 0) == 0) ++directory;
    const auto at = line.find("ImageDescription: ");
    // 18 is the length of "ImageDescription: ", so only the value is returned.
    if (directory == page && at != std::string::npos) return line.substr(at + 18);
  }
  return "<none>";
}

std::string TiffinfoComplaints(const std::string& path) {
  test_support::TempFolder dir;
  const std::string err = dir / "err.txt";
  test_support::RunTool("tiffinfo -D " + test_support::ShellQuote(path) + " > /dev/null 2> " +
                        test_support::ShellQuote(err));
  return Slurp(err);
}

std::uint32_t U32At(const Bytes& file, std::size_t p) {
  // Reading past the end gives 0, which IfdOffsets takes as the end of the chain.
  if (p + 4 > file.size()) return 0;
  return std::uint32_t{file[p]} | std::uint32_t{file[p + 1]} << 8 | std::uint32_t{file[p + 2]} << 16 |
         std::uint32_t{file[p + 3]} << 24;
}

std::vector<Entry> EntriesAt(const Bytes& file, std::uint32_t offset) {
  std::vector<Entry> entries;
  if (offset + 2u > file.size()) return entries;
  const int n = file[offset] | file[offset + 1] << 8;
  for (int i = 0; i < n; ++i) {
    // Entries are 12 bytes each after the 2-byte count: with the IFD at 8, entry 1 starts at 22. A
    // list cut off by the end of the file yields the entries that fit.
    const std::size_t p = offset + 2 + 12u * i;
    if (p + 12 > file.size()) break;
    entries.push_back({static_cast<std::uint16_t>(file[p] | file[p + 1] << 8),
                       static_cast<std::uint16_t>(file[p + 2] | file[p + 3] << 8), U32At(file, p + 4),
                       U32At(file, p + 8)});
  }
  return entries;
}

std::vector<std::uint32_t> IfdOffsets(const Bytes& file) {
  std::vector<std::uint32_t> offsets;
  // The limit of 1000 ends the walk on a chain that loops back on itself.
  for (std::uint32_t at = U32At(file, 4); at != 0 && offsets.size() < 1000;) {
    offsets.push_back(at);
    const std::size_t n = file.size() > at + 1u ? std::size_t(file[at] | file[at + 1] << 8) : 0;
    // The next pointer follows the last entry: an IFD at 8 with 10 entries has it at 130.
    at = U32At(file, at + 2 + 12 * n);
  }
  return offsets;
}

bool Contains(const Bytes& file, const std::string& text) {
  return std::search(file.begin(), file.end(), text.begin(), text.end()) != file.end();
}

}  // namespace tifftools_test
