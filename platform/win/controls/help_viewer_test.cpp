/*
 * Opens real help windows on files written to /tmp and checks them from outside: by scroll
 * position, by the pixels of a snapshot, by the count of open windows and by the text of message
 * boxes. The fixture writes a small guide and installs an observer that ends modal boxes, since
 * ShowHelpFile would otherwise wait in its error box. Tests drive the window with sent messages,
 * whose effect is complete when the call returns. Those that need other files write them beside
 * the guide and remove them themselves.
 */
#include "../user/test_support.h"

#include <win/gdi_surface.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Ends every message box at once with OK, keeping its text.
class BoxCloser : public winplat::ModalObserver {
 public:
  void OnModalStart(const winplat::ModalDialogInfo& info) override {
    // Other dialogs are ended as well, but leave no text behind.
    if (info.is_message_box) texts.push_back(info.text);
  }
  void OnModalIdle(HWND dialog) override { EndDialog(dialog, IDOK); }
  std::vector<std::string> texts;
};

class HelpViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    closer_ = std::make_shared<BoxCloser>();
    winplat::SetModalObserver(closer_);
    path_ = "/tmp/help_viewer_test_" + std::to_string(getpid()) + ".hlp";
    std::ofstream out(path_, std::ios::binary);
    // A byte-order mark, a heading and a blank line ending in CR LF, then multi-byte letters
    // ending in LF alone. With the 200 lines below, the file has 203 lines.
    out << "\xEF\xBB\xBF# Guide\r\n\r\n\xC3\xA9t\xC3\xA9 \xE3\x83\x98\xE3\x83\xAB\xE3\x83\x97\n";
    for (int i = 1; i <= 200; ++i) out << "Line " << i << " of the guide\n";
  }
  void TearDown() override {
    winplat::SetModalObserver(nullptr);
    std::remove(path_.c_str());
  }
  static int ScrollPos(HWND hwnd) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(hwnd, SB_VERT, &info);
    return info.nPos;
  }
  std::shared_ptr<BoxCloser> closer_;
  std::string path_;
};

TEST_F(HelpViewer, ShowsTheFileScrollsAndCloses) {
  HWND hwnd = winplat::ShowHelpFile(nullptr, path_.c_str());
  ASSERT_NE(hwnd, nullptr);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(GetParent(hwnd), nullptr);
  EXPECT_EQ(winplat::HelpWindowFile(hwnd), path_);
  char title[128] = {};
  GetWindowTextA(hwnd, title, sizeof title);
  EXPECT_NE(std::string(title).find(".hlp"), std::string::npos) << title;
  usertest::DrainQueue();

  // Text was drawn: some dark pixels on the white page.
  winplat::RgbImage image;
  ASSERT_TRUE(winplat::SnapshotWindow(hwnd, &image));
  int dark = 0;
  // Counts black text and leaves out the white page.
  for (COLORREF c : image.pixels) dark += GetRValue(c) < 100;
  EXPECT_GT(dark, 100);

  EXPECT_EQ(ScrollPos(hwnd), 0);
  SendMessageA(hwnd, WM_VSCROLL, SB_PAGEDOWN, 0);
  const int page = ScrollPos(hwnd);
  // The bounds are loose because the lines on a page depend on the font's height.
  EXPECT_GT(page, 5);
  SendMessageA(hwnd, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(ScrollPos(hwnd), page - 1);
  SendMessageA(hwnd, WM_KEYDOWN, VK_END, 0);
  const int last = ScrollPos(hwnd);
  // The end is 203 less the visible lines, so this holds while fewer than 53 fit.
  EXPECT_GT(last, 150);
  SendMessageA(hwnd, WM_VSCROLL, SB_LINEDOWN, 0);  // stays at the end
  EXPECT_EQ(ScrollPos(hwnd), last);
  SendMessageA(hwnd, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(ScrollPos(hwnd), 0);

  // The window is destroyed inside this call, so its page must be gone right after it.
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(winplat::OpenHelpWindowCount(), 0u);
  EXPECT_TRUE(closer_->texts.empty());
}

TEST_F(HelpViewer, WinHelpShowsTheSameWindowAndQuitClosesIt) {
  HWND owner = usertest::MakeWindow();
  EXPECT_TRUE(WinHelpA(owner, path_.c_str(), HELP_CONTENTS, 0));
  // The same file and owner again: a second window, not the first one reused.
  EXPECT_TRUE(WinHelpA(owner, path_.c_str(), HELP_CONTENTS, 0));
  EXPECT_EQ(winplat::OpenHelpWindowCount(), 2u);
  // No name is needed here, as the command is looked at first.
  EXPECT_TRUE(WinHelpA(owner, nullptr, HELP_QUIT, 0));
  EXPECT_EQ(winplat::OpenHelpWindowCount(), 0u);
  DestroyWindow(owner);
}

TEST_F(HelpViewer, AMissingFileIsReportedInABox) {
  EXPECT_FALSE(WinHelpA(nullptr, "/nonexistent/ScandeskQX770kE.hlp", HELP_CONTENTS, 0));
  // A null name gets a box too, hence two texts below.
  EXPECT_EQ(winplat::ShowHelpFile(nullptr, nullptr), nullptr);
  ASSERT_EQ(closer_->texts.size(), 2u);
  EXPECT_NE(closer_->texts[0].find("/nonexistent/ScandeskQX770kE.hlp"), std::string::npos)
      << closer_->texts[0];
  EXPECT_EQ(winplat::OpenHelpWindowCount(), 0u);
}

// A help file is drawn from the lines that are visible only: a 4 MiB line
// and two million line ends draw exactly as a short file with the same top.
TEST_F(HelpViewer, AHugeLineAndManyLinesDrawAsTheirVisiblePartAlone) {
  const std::string top = "# Guide\nA long line ";
  const std::string huge = path_ + ".huge", small = path_ + ".small";
  {
    std::ofstream out(huge, std::ios::binary);
    // About 6.2 million bytes in all, under the 8 MiB limit.
    out << top << std::string(std::size_t{4} << 20, 'x') << "\nLine 3\n" << std::string(2000000, '\n');
  }
  {
    std::ofstream out(small, std::ios::binary);
    // 3000 is past the point where Paint cuts: a client area 620 wide gives 4 * 621 = 2484 bytes,
    // so both windows draw the same piece of the long line.
    out << top << std::string(3000, 'x') << "\nLine 3\n" << std::string(100, '\n');
  }
  HWND big_window = winplat::ShowHelpFile(nullptr, huge.c_str());
  HWND small_window = winplat::ShowHelpFile(nullptr, small.c_str());
  ASSERT_NE(big_window, nullptr);
  ASSERT_NE(small_window, nullptr);
  usertest::DrainQueue();
  winplat::RgbImage big_image, small_image;
  ASSERT_TRUE(winplat::SnapshotWindow(big_window, &big_image));
  ASSERT_TRUE(winplat::SnapshotWindow(small_window, &small_image));
  EXPECT_TRUE(big_image.pixels == small_image.pixels);
  int dark = 0;
  for (COLORREF c : big_image.pixels) dark += GetRValue(c) < 100;
  EXPECT_GT(dark, 100);

  SendMessageA(big_window, WM_KEYDOWN, VK_END, 0);
  // The file has 2,000,003 lines: three with text and one for each further line end. The end is
  // that less the visible lines.
  EXPECT_GT(ScrollPos(big_window), 1999000);
  SendMessageA(big_window, WM_KEYDOWN, VK_PRIOR, 0);
  SendMessageA(big_window, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(ScrollPos(big_window), 0);
  DestroyWindow(big_window);
  DestroyWindow(small_window);
  std::remove(huge.c_str());
  std::remove(small.c_str());
  EXPECT_TRUE(closer_->texts.empty());
}

// Beyond a sane size a file is no help file: the box the user gets for a
// missing one, and no window.
TEST_F(HelpViewer, AFileBeyondEightMebibytesGetsTheMissingFilesBox) {
  const std::string big = path_ + ".big";
  // The limit itself, which must open, and one byte more, which must not.
  for (const off_t size : {off_t{8} << 20, (off_t{8} << 20) + 1}) {
    SCOPED_TRACE(size);
    {
      std::ofstream out(big, std::ios::binary);
      out << "# Guide\n";
    }
    // Grows the file to the wanted size without writing its megabytes.
    ASSERT_EQ(truncate(big.c_str(), size), 0);
    // The box counted below must belong to this size alone.
    closer_->texts.clear();
    HWND hwnd = winplat::ShowHelpFile(nullptr, big.c_str());
    if (size == off_t{8} << 20) {
      EXPECT_NE(hwnd, nullptr);
      EXPECT_TRUE(closer_->texts.empty());
      DestroyWindow(hwnd);
      continue;
    }
    EXPECT_EQ(hwnd, nullptr);
    ASSERT_EQ(closer_->texts.size(), 1u);
    EXPECT_EQ(closer_->texts[0], "The help file \"" + big + "\" cannot be opened.");
  }
  std::remove(big.c_str());
  EXPECT_EQ(winplat::OpenHelpWindowCount(), 0u);
}

}  // namespace
