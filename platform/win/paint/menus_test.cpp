// The menus as a user meets them: the menu bar in the window's frame, popup
// menus as popups of their own, and the keyboard through them.
#include <win/classic_look.h>
#include <win/display.h>
#include <win/gdi_surface.h>
#include <win/golden_picture.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr UINT kOpen = 101, kSave = 102, kPrint = 103, kExit = 104, kKeep = 105, kToolbar = 201,
               kStatusBar = 202, kZoom = 203;

std::vector<UINT>& Commands() {
  static std::vector<UINT> commands;
  return commands;
}
std::function<void()>& OnProbe() {
  static std::function<void()> probe;
  return probe;
}
constexpr UINT kProbe = WM_USER + 1;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      Commands().push_back(LOWORD(wparam));
      return 0;
    case kProbe:
      if (OnProbe()) OnProbe()();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(hdc, &client, reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1));
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "MenusFrame";
    RegisterClassA(&wc);
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kOpen, "&Open...\tCtrl+O");
    AppendMenuA(file, MF_STRING | MF_GRAYED, kSave, "&Save\tCtrl+S");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, kPrint, "&Print...");
    AppendMenuA(file, MF_STRING | MF_CHECKED, kKeep, "&Keep window places");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, kExit, "E&xit");
    HMENU zoom = CreatePopupMenu();
    AppendMenuA(zoom, MF_STRING | MF_CHECKED | MFT_RADIOCHECK, kZoom, "&Fit to window");
    HMENU view = CreatePopupMenu();
    AppendMenuA(view, MF_STRING | MF_CHECKED, kToolbar, "&Toolbar");
    AppendMenuA(view, MF_STRING, kStatusBar, "&Status Bar");
    AppendMenuA(view, MF_POPUP, reinterpret_cast<UINT_PTR>(zoom), "&Zoom");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
    frame_ = CreateWindowExA(0, "MenusFrame", "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 200,
                             nullptr, bar, nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
    Commands().clear();
  }
  void TearDown() override {
    OnProbe() = nullptr;
    DestroyWindow(frame_);
  }

  // Posts key presses (and releases) to the window, then pumps until the
  // queue is empty; the menu loop takes them as they come.
  void Keys(const std::vector<std::pair<UINT, WPARAM>>& keys) {
    for (auto [message, key] : keys) PostMessageA(frame_, message, key, 0);
    Pump();
  }
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  HWND frame_ = nullptr;
};

TEST_F(Menus, TheMenuBarIsPartOfTheFrameAndAltHighlightsIt) {
  RECT client{};
  GetClientRect(frame_, &client);
  EXPECT_EQ(client.bottom, 200 - 2 * winplat::look::kThickFrame - winplat::look::kCaptionHeight -
                               winplat::look::kMenuBarHeight);
  winplat::RgbImage picture;
  // Alt pressed alone and let go: the first item is highlighted; the probe
  // pictures the frame then, and Escape leaves the menus.
  OnProbe() = [&] {
    winplat::PaintWindowTree(frame_);
    winplat::ComposeWindow(frame_, &picture);
  };
  Keys({{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}, {kProbe, 0}, {WM_KEYDOWN, VK_ESCAPE}});
  EXPECT_EQ(
      winplat::CompareWithGolden(picture, SCANDESK_SOURCE_DIR "/platform/win/paint/golden/menu_bar.png"), "");
  EXPECT_TRUE(Commands().empty());
}

TEST_F(Menus, APopupShowsGreyCheckedAndSeparatorItems) {
  winplat::RgbImage file_menu, view_menu;
  // Alt+F opens the File menu; Right moves to View; Down and Right open Zoom.
  auto picture = [&](winplat::RgbImage* into) {
    return [this, into] {
      const std::vector<HWND> popups = winplat::OpenMenuPopups();
      ASSERT_FALSE(popups.empty());
      winplat::PaintWindowTree(popups.back());
      winplat::ComposeWindow(popups.back(), into);
    };
  };
  OnProbe() = picture(&file_menu);
  Keys({{WM_SYSKEYDOWN, VK_MENU},
        {WM_SYSKEYDOWN, 'F'},
        {WM_SYSKEYUP, 'F'},
        {WM_KEYUP, VK_MENU},
        {kProbe, 0},
        {WM_KEYDOWN, VK_ESCAPE},
        {WM_KEYDOWN, VK_ESCAPE}});
  EXPECT_EQ(
      winplat::CompareWithGolden(file_menu, SCANDESK_SOURCE_DIR "/platform/win/paint/golden/file_menu.png"),
      "");
  OnProbe() = picture(&view_menu);
  Keys({{WM_SYSKEYDOWN, VK_F10},
        {WM_KEYDOWN, VK_RIGHT},
        {WM_KEYDOWN, VK_DOWN},
        {WM_KEYDOWN, VK_DOWN},
        {WM_KEYDOWN, VK_DOWN},
        {WM_KEYDOWN, VK_RIGHT},
        {kProbe, 0},
        {WM_KEYDOWN, VK_ESCAPE},
        {WM_KEYDOWN, VK_ESCAPE},
        {WM_KEYDOWN, VK_ESCAPE}});
  EXPECT_EQ(
      winplat::CompareWithGolden(view_menu, SCANDESK_SOURCE_DIR "/platform/win/paint/golden/zoom_menu.png"),
      "");
  EXPECT_TRUE(Commands().empty());
  EXPECT_TRUE(winplat::OpenMenuPopups().empty());
}

TEST_F(Menus, ArrowsAndEnterRunACommandAndGreyItemsDoNothing) {
  struct Case {
    const char* name;
    std::vector<std::pair<UINT, WPARAM>> keys;
    std::vector<UINT> commands;
  } cases[] = {
      {"Alt, Down, Enter: the first item",
       {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}, {WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}},
       {kOpen}},
      {"Down skips the separator to Print",
       {{WM_SYSKEYDOWN, VK_F10},
        {WM_KEYDOWN, VK_RETURN},
        {WM_KEYDOWN, VK_DOWN},
        {WM_KEYDOWN, VK_DOWN},
        {WM_KEYDOWN, VK_RETURN}},
       {kPrint}},
      {"Up wraps to Exit", {{WM_SYSKEYDOWN, 'F'}, {WM_KEYDOWN, VK_UP}, {WM_KEYDOWN, VK_RETURN}}, {kExit}},
      {"a letter runs its item", {{WM_SYSKEYDOWN, 'V'}, {WM_KEYDOWN, 'S'}}, {kStatusBar}},
      {"a grey item stays, Escape twice leaves",
       {{WM_SYSKEYDOWN, 'F'},
        {WM_KEYDOWN, VK_DOWN},
        {WM_KEYDOWN, VK_RETURN},
        {WM_KEYDOWN, VK_ESCAPE},
        {WM_KEYDOWN, VK_ESCAPE}},
       {}},
      {"Left wraps round the bar",
       {{WM_SYSKEYDOWN, 'F'}, {WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_RETURN}},
       {kToolbar}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Commands().clear();
    Keys(c.keys);
    EXPECT_EQ(Commands(), c.commands);
    EXPECT_TRUE(winplat::OpenMenuPopups().empty());
  }
}

// The mouse, as a display reports it: a press on the bar opens that item's
// menu, letting go over an item runs it, a press elsewhere leaves the menus.
TEST_F(Menus, APressOnTheBarOpensItsMenuAndLettingGoOverAnItemRunsIt) {
  using Kind = winplat::DisplayInput::Kind;
  auto pointer = [](HWND top, UINT message, int x, int y) {
    winplat::DisplayInput input;
    input.kind = Kind::Pointer;
    input.message = message;
    input.x = x;
    input.y = y;
    ASSERT_TRUE(winplat::PostDisplayInput(top, input));
  };
  // Should the menus not close, Escape comes after five seconds.
  static HWND guarded;
  guarded = frame_;
  const UINT_PTR guard = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) {
    PostMessageA(guarded, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(guarded, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  const int bar_y = winplat::look::kThickFrame + winplat::look::kCaptionHeight + 9;
  const int print_y = 3 + 17 + 17 + 9 + 8;  // the edge, Open, Save, the separator, half of Print
  struct Case {
    const char* name;
    std::function<void(HWND popup)> in_menu;
    std::vector<UINT> commands;
  } cases[] = {
      {"let go over Print",
       [&](HWND popup) {
         pointer(popup, WM_MOUSEMOVE, 30, print_y);
         pointer(popup, WM_LBUTTONDOWN, 30, print_y);
         pointer(popup, WM_LBUTTONUP, 30, print_y);
       },
       {kPrint}},
      {"let go over the grey Save",
       [&](HWND popup) {
         pointer(popup, WM_LBUTTONUP, 30, 3 + 17 + 8);
         pointer(frame_, WM_LBUTTONDOWN, 150, 150);
       },
       {}},
      {"a press in the client area leaves", [&](HWND) { pointer(frame_, WM_LBUTTONDOWN, 150, 150); }, {}},
      {"a second press on File closes it", [&](HWND) { pointer(frame_, WM_LBUTTONDOWN, 14, bar_y); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Commands().clear();
    bool opened = false;
    int probes = 0;
    // The press reaches the bar through the queue after the probe: the probe
    // comes again until the menu is open.
    OnProbe() = [&] {
      const std::vector<HWND> popups = winplat::OpenMenuPopups();
      opened = popups.size() == 1;
      if (opened) {
        c.in_menu(popups.back());
      } else if (++probes < 20) {
        PostMessageA(frame_, kProbe, 0, 0);
      }
    };
    pointer(frame_, WM_LBUTTONDOWN, 14, bar_y);
    pointer(frame_, WM_LBUTTONUP, 14, bar_y);
    PostMessageA(frame_, kProbe, 0, 0);
    Pump();
    EXPECT_TRUE(opened);
    EXPECT_EQ(Commands(), c.commands);
    EXPECT_TRUE(winplat::OpenMenuPopups().empty());
  }
  KillTimer(nullptr, guard);
}

}  // namespace
