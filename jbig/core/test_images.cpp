/*
 * Makes bi-level test pictures in memory and folders for test files. The drawn bitmaps start from
 * a zeroed one and set bits in it, keeping pad bits 0 so that Bitmap's bytewise comparison holds.
 * The text page instead passes through a PBM file in the build tree: a readable copy is returned
 * at once, otherwise an outside tool draws it and it is read back.
 */
#include "test_images.h"

#include "testing/outside_tool.h"
#include "testing/pnm.h"

#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>

#include <unistd.h>

namespace jbigtest {

Bitmap Blank(std::uint32_t w, std::uint32_t h) {
  Bitmap b{w, h, {}};
  b.bits.assign(std::size_t{b.Stride()} * h, 0);
  return b;
}

namespace {

void ClearPadBits(Bitmap& b) {
  if (b.width % 8 == 0) return;
  // Width 10 shifts by 6 and gives 0xC0, keeping the last byte's two leftmost pixels.
  const std::uint8_t mask = static_cast<std::uint8_t>(0xFF << (8 - b.width % 8));
  for (std::uint32_t y = 0; y < b.height; ++y) b.bits[std::size_t{y} * b.Stride() + b.Stride() - 1] &= mask;
}

}  // namespace

Bitmap Black(std::uint32_t w, std::uint32_t h) {
  Bitmap b = Blank(w, h);
  std::fill(b.bits.begin(), b.bits.end(), 0xFF);
  ClearPadBits(b);
  return b;
}

Bitmap Noise(std::uint32_t w, std::uint32_t h, unsigned seed, double blackShare) {
  Bitmap b = Blank(w, h);
  // The seed repeats an image only with the same standard library, which is free in how it maps
  // random numbers to the distribution.
  std::mt19937 rng(seed);
  std::bernoulli_distribution black(blackShare);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      if (black(rng))
        b.bits[std::size_t{y} * b.Stride() + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  return b;
}

std::optional<Bitmap> ReadPbm(const std::string& path) {
  const test_support::PnmImage pbm = test_support::ReadPnmFile(path);
  if (pbm.kind != 4) return std::nullopt;
  return Bitmap{static_cast<std::uint32_t>(pbm.width), static_cast<std::uint32_t>(pbm.height),
                test_support::PbmRows(pbm)};
}

Bitmap TextPage(std::uint32_t w, std::uint32_t h) {
  const std::string dir = std::string(SCANDESK_BINARY_DIR) + "/fixtures/jbig";
  std::filesystem::create_directories(dir);
  const std::string pbm = dir + "/text-" + std::to_string(w) + "x" + std::to_string(h) + ".pbm";
  // The name holds only the size, so after changing the words or drawing options the old page is
  // returned until its file is deleted.
  if (auto cached = ReadPbm(pbm)) return *cached;

  // Lines of words in two sizes, like a typed page with headings.
  std::mt19937 rng(1);
  // These go inside single quotes in a shell command, so no word may contain one.
  const char* words[] = {"scanner", "cheque", "batch",  "image", "codec",      "stripe", "layer",
                         "typical", "coder",  "header", "index", "resolution", "memory", "file"};
  std::ostringstream text;
  for (int line = 0; line < 70; ++line) {
    for (int word = 0; word < 9; ++word) text << words[rng() % std::size(words)] << ' ';
    text << '\n';
  }
  // Parallel test processes may render at once: each writes its own file
  // and moves it into place.
  const std::string tmp = pbm + "." + std::to_string(getpid()) + ".part";
  const std::string cmd =
      "convert -size " + std::to_string(w) + "x" + std::to_string(h) +
      " xc:white -font DejaVu-Sans -fill black -pointsize 30 -annotate +100+120 'Scandesk test page'"
      " -pointsize 22 -interline-spacing 8 -annotate +100+200 '" +
      text.str() + "' -monochrome pbm:'" + tmp + "' && mv '" + tmp + "' '" + pbm + "'";
  if (test_support::RunTool(cmd) != 0) return Blank(0, 0);
  auto made = ReadPbm(pbm);
  return made ? *made : Blank(0, 0);
}

std::string ScratchDir(const std::string& name) {
  const std::string dir = std::string(SCANDESK_BINARY_DIR) + "/tmp/jbig/" + name;
  // Tests sharing a name would delete each other's files.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace jbigtest
