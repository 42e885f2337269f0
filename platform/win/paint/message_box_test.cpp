// Message boxes laid out from their text: the icon, the wrapped text, the
// buttons in order with the default one focused, and the keys that answer.
#include <win/gdi_surface.h>
#include <win/golden_picture.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT kProbe = WM_USER + 7;
// Returned by reference so that Show and TearDown can replace the function that ProbeProc runs.
std::function<void()>& OnProbe() {
  static std::function<void()> probe;
  return probe;
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // With no probe set, the message falls through to DefWindowProcA, so a late one does nothing.
  // The probe is called in place, not through a copy: Show's probe counts its keys in its own
  // captured `next`, and a copy's count would be lost.
  if (message == kProbe && OnProbe()) {
    OnProbe()();
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = "BoxProbe";
    RegisterClassA(&wc);
    owner_ = CreateWindowExA(0, "BoxProbe", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                             nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Show leaves its probe set, and that probe can hold references to locals of a test that has
    // ended, so it goes before the window does.
    OnProbe() = nullptr;
    DestroyWindow(owner_);
  }
  // Shows a box; once it is up, `while_up` runs on it, then the keys go one
  // after the other to wherever the focus is then, as a keyboard's do.
  int Show(const char* text, UINT type, std::function<void(HWND)> while_up, std::vector<WPARAM> keys) {
    std::size_t next = 0;
    HWND owner = owner_;
    // Each run sends one key and posts the next run behind it. With one key, the first run sends
    // it and the second finds `next` at 1 and ends the chain.
    OnProbe() = [while_up, keys, next, owner]() mutable {
      // The box's own message loop dispatches the probe, so the active window here is the box.
      if (next == 0 && while_up) while_up(GetActiveWindow());
      if (next >= keys.size()) return;
      // The focus is read anew for each key: a Tab sent by the run before has been handled by now
      // and may have moved it.
      PostMessageA(GetFocus(), WM_KEYDOWN, keys[next], 0);
      PostMessageA(GetFocus(), WM_KEYUP, keys[next], 0);
      ++next;
      PostMessageA(owner, kProbe, 0, 0);
    };
    // A probe the last box left behind would run this chain twice.
    MSG stale;
    while (PeekMessageA(&stale, owner_, kProbe, kProbe, PM_REMOVE)) {
    }
    // Posted before the call below, which does not return until the box is answered.
    PostMessageA(owner_, kProbe, 0, 0);
    return MessageBoxA(owner_, text, "Pagedesk for QX-335k/770k", type);
  }
  HWND owner_ = nullptr;
};

TEST_F(MessageBoxes, AWarningWithYesNoCancelIsLaidOutFromItsText) {
  winplat::RgbImage picture;
  std::string focus;
  const int answer = Show(
      "The images of this batch have not been saved.\nDo you want to save them before the scanner "
      "is closed? Pages not saved are lost when the program ends.",
      MB_YESNOCANCEL | MB_ICONWARNING,
      [&](HWND box) {
        winplat::PaintWindowTree(box);
        winplat::ComposeWindow(box, &picture);
        char text[32] = {};
        // The button's text keeps its mnemonic mark, hence "&Yes" below.
        GetWindowTextA(GetFocus(), text, sizeof text);
        focus = text;
      },
      {VK_ESCAPE});
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(focus, "&Yes") << "the first button is the default";
  EXPECT_EQ(
      winplat::CompareWithGolden(picture, SCANDESK_SOURCE_DIR "/platform/win/paint/golden/warning_box.png"),
      "");
}

TEST_F(MessageBoxes, KeysAnswerAsInAnyDialog) {
  struct Case {
    UINT type;
    // Sent in order: two Tabs go from Yes over No to Cancel, which Return then presses.
    std::vector<WPARAM> keys;
    int answer;
  } cases[] = {
      {MB_YESNOCANCEL, {VK_RETURN}, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {MB_YESNOCANCEL, {'N'}, IDNO},
      {MB_YESNOCANCEL, {VK_TAB, VK_TAB, VK_RETURN}, IDCANCEL},
      {MB_OKCANCEL | MB_ICONQUESTION, {VK_ESCAPE}, IDCANCEL},
      {MB_OK | MB_ICONINFORMATION, {VK_RETURN}, IDOK},
      {MB_YESNO | MB_ICONERROR, {'Y'}, IDYES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(Show("Scanning ended.", c.type, nullptr, c.keys), c.answer);
  }
}

TEST_F(MessageBoxes, ALongTextWrapsAndTheBoxGrowsDownward) {
  RECT short_box{}, long_box{};
  Show("Short.", MB_OK, [&](HWND box) { GetWindowRect(box, &short_box); }, {VK_RETURN});
  std::string text;
  // 12 times 26 characters make 312, far too many for one line.
  for (int i = 0; i < 12; ++i) text += "paper jam near the feeder ";
  Show(text.c_str(), MB_OK, [&](HWND box) { GetWindowRect(box, &long_box); }, {VK_RETURN});
  // At 13 pixels a line, a single extra line would not pass the 20; two add 26.
  EXPECT_GT(long_box.bottom - long_box.top, short_box.bottom - short_box.top + 20);
  EXPECT_LE(long_box.right - long_box.left, 520) << "wrapped to a readable width";
}

// Japanese and Chinese have no spaces between words: a long message still
// wraps to the box's readable width instead of running off as one line.
TEST_F(MessageBoxes, AJapaneseOrChineseMessageWrapsWithinTheReadableWidth) {
  struct Case {
    const char* language;
    const char* text;
  } cases[] = {
      {"japanese",
       "スキャナーを開けませんでした。スキャナーが接続されて電源が入っていること、ドライバーがインストールさ"
       "れていることを"
       "確認してください。"},
      {"chinese", "所有页面都保存到一个多页文件中，因此无法按 MICR 代码行命名。文件将使用您输入的名称。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    RECT box_rect{}, text_rect{};
    winplat::RgbImage picture;
    Show(c.text, MB_OK | MB_ICONERROR,
         [&](HWND box) {
           GetWindowRect(box, &box_rect);
           // A client rectangle starts at 0, 0, so its right and bottom are the text's width and
           // height.
           GetClientRect(GetDlgItem(box, IDC_MESSAGE_BOX_TEXT), &text_rect);
           winplat::PaintWindowTree(box);
           winplat::ComposeWindow(box, &picture);
         },
         {VK_RETURN});
    // Written out for looking at, not compared; the sizes below decide.
    winplat::WritePng(picture, std::string("long_") + c.language + "_box.png");
    EXPECT_LE(box_rect.right - box_rect.left, 520) << "wrapped to a readable width";
    EXPECT_LE(text_rect.right, 420);
    EXPECT_GE(text_rect.bottom, 2 * 13) << "two lines or more";
  }
}

TEST_F(MessageBoxes, AMessageLongerThanFourKilobytesIsDrawnToItsLastLine) {
  // The loop stops at 162 repeats, 4212 bytes, so the Japanese line starts beyond the first 4096.
  std::string text;
  while (text.size() < 4200) text += "paper jam near the feeder ";
  text += "\nスキャンを続けます";
  winplat::RgbImage shown;
  Show(text.c_str(), MB_OK,
       [&](HWND box) {
         winplat::PaintWindowTree(box);
         // Only the text control is pictured, so its bottom 13 rows are the last line, without
         // buttons or border.
         winplat::SnapshotWindow(GetDlgItem(box, IDC_MESSAGE_BOX_TEXT), &shown);
       },
       {VK_RETURN});
  // Stops the test here if the picture is too small, as the loop would otherwise start at a
  // negative row.
  ASSERT_GT(shown.height, 13);
  int ink = 0;
  for (int y = shown.height - 13; y < shown.height; ++y) {
    // Counts dark pixels by their red value: text counts, a light background does not.
    for (int x = 0; x < shown.width; ++x) ink += GetRValue(shown.At(x, y)) < 80;
  }
  EXPECT_GT(ink, 0) << "the last line is drawn";
}

}  // namespace
