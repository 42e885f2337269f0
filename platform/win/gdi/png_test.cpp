// PNG output checked with independent readers (netpbm and ImageMagick).
#include "gdi_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The shell's `command -v` exits with 0 only when it finds the tool, so the test can skip instead
// of failing on a machine without it.
bool HaveTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The pixels of a PNG as netpbm's pngtopnm reads them, as plain text.
std::string PlainPpm(const std::string& png) {
  const std::string out = png + ".txt";
  // The pipeline's status is that of its last command. The empty string returned on failure can't
  // equal the expected samples, so a broken PNG fails the comparison in the test.
  if (std::system(("pngtopnm '" + png + "' | pnmtoplainpnm > '" + out + "' 2>/dev/null").c_str()) != 0)
    return "";
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(out);
  return text;
}

TEST(WritePng, ASurfaceReadsBackTheSameInOtherTools) {
  if (!HaveTool("pngtopnm") || !HaveTool("pnmtoplainpnm")) GTEST_SKIP() << "netpbm is not installed";
  gdi_test::Canvas canvas(3, 2);
  const COLORREF pixels[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                 {RGB(1, 2, 3), RGB(255, 255, 255), RGB(128, 64, 32)}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      HBRUSH brush = CreateSolidBrush(pixels[y][x]);
      // FillRect leaves out the right and bottom edges, so this rectangle covers exactly the pixel
      // (x, y).
      RECT r{x, y, x + 1, y + 1};
      FillRect(canvas.dc(), &r, brush);
      DeleteObject(brush);
    }
  }
  // The process id keeps test runs going on at the same time from writing to one file.
  const std::string path =
      (fs::path(SCANDESK_BINARY_DIR) / ("png-test-" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(winplat::WriteDCToPng(canvas.dc(), path));
  // Plain PPM: P3, width height, maxval, then the samples row by row.
  std::string expected = "P3\n3 2\n255\n";
  std::string samples;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      samples += std::to_string(GetRValue(pixels[y][x])) + " " + std::to_string(GetGValue(pixels[y][x])) +
                 " " + std::to_string(GetBValue(pixels[y][x])) + " ";
  std::string plain = PlainPpm(path);
  // Compare the numbers only; the tools choose their own line breaks.
  std::string numbers;
  // A run of spaces and line breaks is remembered here and written as one space before the next
  // character, so "P3\n3 2\n" becomes "P3 3 2" with nothing trailing.
  bool space = false;
  for (char c : plain) {
    if (c == '\n' || c == ' ') {
      space = true;
      continue;
    }
    if (space && !numbers.empty()) numbers += ' ';
    numbers += c;
    space = false;
  }
  // The last sample also added a space, which is cut off to match.
  EXPECT_EQ(numbers, "P3 3 2 255 " + samples.substr(0, samples.size() - 1));

  if (HaveTool("identify")) {
    // The output is like "3 2 srgb"; only the first two words are read back.
    const std::string cmd =
        "identify -format '%w %h %[channels]' '" + path + "' > '" + path + ".id' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(path + ".id");
    std::string w, h;
    in >> w >> h;
    EXPECT_EQ(w + "x" + h, "3x2");
    fs::remove(path + ".id");
  }
  fs::remove(path);
}

TEST(WritePng, AFileThatCannotBeWrittenIsReported) {
  gdi_test::Canvas canvas(2, 2);
  EXPECT_FALSE(winplat::WriteDCToPng(canvas.dc(), "/nonexistent-folder/x.png"));
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  winplat::RgbImage empty;
  // WritePng checks the image before it opens the path, so no unused.png appears.
  EXPECT_FALSE(winplat::WritePng(empty, "unused.png"));
}

}  // namespace
