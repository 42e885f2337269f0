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
  for (COLORREF c : image.pixels) dark += GetRValue(c) < 100;
  EXPECT_GT(dark, 100);

  EXPECT_EQ(ScrollPos(hwnd), 0);
  SendMessageA(hwnd, WM_VSCROLL, SB_PAGEDOWN, 0);
  const int page = ScrollPos(hwnd);
  EXPECT_GT(page, 5);
  SendMessageA(hwnd, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(ScrollPos(hwnd), page - 1);
  SendMessageA(hwnd, WM_KEYDOWN, VK_END, 0);
  const int last = ScrollPos(hwnd);
  EXPECT_GT(last, 150);
  SendMessageA(hwnd, WM_VSCROLL, SB_LINEDOWN, 0);  // stays at the end
  EXPECT_EQ(ScrollPos(hwnd), last);
  SendMessageA(hwnd, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(ScrollPos(hwnd), 0);

  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(winplat::OpenHelpWindowCount(), 0u);
  EXPECT_TRUE(closer_->texts.empty());
}

TEST_F(HelpViewer, WinHelpShowsTheSameWindowAndQuitClosesIt) {
  HWND owner = usertest::MakeWindow();
  EXPECT_TRUE(WinHelpA(owner, path_.c_str(), HELP_CONTENTS, 0));
  EXPECT_TRUE(WinHelpA(owner, path_.c_str(), HELP_CONTENTS, 0));
  EXPECT_EQ(winplat::OpenHelpWindowCount(), 2u);
  EXPECT_TRUE(WinHelpA(owner, nullptr, HELP_QUIT, 0));
  EXPECT_EQ(winplat::OpenHelpWindowCount(), 0u);
  DestroyWindow(owner);
}

TEST_F(HelpViewer, AMissingFileIsReportedInABox) {
  EXPECT_FALSE(WinHelpA(nullptr, "/nonexistent/ScandeskQX770kE.hlp", HELP_CONTENTS, 0));
  EXPECT_EQ(winplat::ShowHelpFile(nullptr, nullptr), nullptr);
  ASSERT_EQ(closer_->texts.size(), 2u);
  EXPECT_NE(closer_->texts[0].find("/nonexistent/ScandeskQX770kE.hlp"), std::string::npos)
      << closer_->texts[0];
  EXPECT_EQ(winplat::OpenHelpWindowCount(), 0u);
}

}  // namespace
