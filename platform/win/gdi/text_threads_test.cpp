// One font drawn by several threads at once, as the interface font is by the
// dialogs on the scanner driver's thread and by the windows of the
// user-interface thread: the glyphs the font loads on first use, those of its
// fallback face included, come out the same on every thread.
#include "gdi_test_util.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(TextThreads, ThreadsDrawingWithOneFontGetTheSamePicture) {
  constexpr int kThreads = 8;
  HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Shell Dlg");
  ASSERT_NE(font, nullptr);
  const std::string text = "Open 開く ファイル 한국어 中文";
  struct Drawn {
    winplat::RgbImage picture;
    SIZE extent{};
  };
  std::latch start(kThreads);
  auto draw = [&](Drawn* drawn, bool together) {
    gdi_test::Canvas canvas(240, 20);
    // The threads ask for the font's first glyphs at the same moment.
    if (together) start.arrive_and_wait();
    HGDIOBJ previous = SelectObject(canvas.dc(), font);
    GetTextExtentPoint32A(canvas.dc(), text.c_str(), static_cast<int>(text.size()), &drawn->extent);
    TextOutA(canvas.dc(), 2, 2, text.c_str(), static_cast<int>(text.size()));
    SelectObject(canvas.dc(), previous);
    drawn->picture = canvas.Image();
  };
  std::vector<Drawn> drawn(kThreads);
  std::vector<std::thread> threads;
  for (Drawn& one : drawn) threads.emplace_back(draw, &one, true);
  for (std::thread& thread : threads) thread.join();
  Drawn alone;
  draw(&alone, false);
  for (const Drawn& one : drawn) {
    EXPECT_EQ(one.extent.cx, alone.extent.cx);
    EXPECT_EQ(one.picture.pixels, alone.picture.pixels);
  }
  DeleteObject(font);
}

}  // namespace
