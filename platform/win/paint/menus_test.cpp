// The menus as a user meets them: the menu bar in the window's frame, popup
// menus as popups of their own, and the keyboard through them.
#include <win/classic_look.h>
#include <win/display.h>
#include <win/gdi_surface.h>
#include <win/golden_picture.h>
#include <win/timers.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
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
      // A copy runs: a probe may put the next one in its place.
      if (auto probe = OnProbe()) probe();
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
    return [into] {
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

// Menus stay on the screen: near its bottom a menu opens over the bar, near
// its right edge it is moved in and its submenu opens on the left.
TEST_F(Menus, MenusNearTheScreensEdgesOpenWhereTheyFit) {
  using winplat::look::kCaptionHeight, winplat::look::kMenuBarHeight, winplat::look::kThickFrame;
  const int screen_width = GetSystemMetrics(SM_CXSCREEN), screen_height = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    const char* name;
    POINT frame;
    bool near_edges;
  } cases[] = {
      {"room everywhere", {100, 100}, false},
      {"near the bottom right corner", {screen_width - 80, screen_height - 60}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowPos(frame_, nullptr, c.frame.x, c.frame.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT view{}, zoom{};
    // View, then Zoom under Toolbar and Status Bar.
    OnProbe() = [&] {
      const std::vector<HWND> popups = winplat::OpenMenuPopups();
      ASSERT_EQ(popups.size(), 2u);
      GetWindowRect(popups[0], &view);
      GetWindowRect(popups[1], &zoom);
    };
    Keys({{WM_SYSKEYDOWN, 'V'},
          {WM_KEYDOWN, VK_DOWN},
          {WM_KEYDOWN, VK_DOWN},
          {WM_KEYDOWN, VK_RIGHT},
          {kProbe, 0},
          {WM_KEYDOWN, VK_ESCAPE},
          {WM_KEYDOWN, VK_ESCAPE},
          {WM_KEYDOWN, VK_ESCAPE}});
    // The bar's item lies a pixel inside the bar.
    const int bar_top = c.frame.y + kThickFrame + kCaptionHeight;
    if (c.near_edges) {
      EXPECT_NEAR(view.bottom, bar_top, 1) << "over the bar";
      EXPECT_EQ(view.right, screen_width) << "moved in from the right edge";
      EXPECT_EQ(zoom.right, view.left + 3) << "on the left of its menu";
    } else {
      EXPECT_NEAR(view.top, bar_top + kMenuBarHeight, 1) << "under the bar";
      EXPECT_GT(view.left, c.frame.x);
      EXPECT_EQ(zoom.left, view.right - 3) << "on the right of its menu";
    }
    for (const RECT& r : {view, zoom}) {
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= screen_width && r.bottom <= screen_height)
          << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    }
  }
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

// The user turning from the program (a press outside all its windows, the
// keyboard gone to another program) ends the menu loop, open popups or not.
TEST_F(Menus, TheUserTurningFromTheProgramClosesItsMenus) {
  struct Case {
    const char* name;
    std::vector<std::pair<UINT, WPARAM>> keys;
    std::size_t popups;
  } cases[] = {
      {"the File menu open", {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'F'}, {WM_KEYUP, VK_MENU}}, 1},
      {"the Zoom submenu open", {{WM_SYSKEYDOWN, 'V'}, {WM_KEYDOWN, VK_UP}, {WM_KEYDOWN, VK_RIGHT}}, 2},
      {"only the bar marked", {{WM_SYSKEYDOWN, VK_F10}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND loop_before = nullptr, loop_after = frame_;
    std::size_t popups_before = 0, popups_after = 99;
    OnProbe() = [&] {
      loop_before = winplat::MenuLoopWindow();
      popups_before = winplat::OpenMenuPopups().size();
      winplat::DisplayInput input;
      input.kind = winplat::DisplayInput::Kind::CancelModes;
      ASSERT_TRUE(winplat::PostDisplayInput(frame_, input));
      OnProbe() = [&] {
        loop_after = winplat::MenuLoopWindow();
        popups_after = winplat::OpenMenuPopups().size();
      };
      PostMessageA(frame_, kProbe, 0, 0);
      // Should the menus stay, the keys leave them.
      for (int i = 0; i < 3; ++i) PostMessageA(frame_, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    std::vector<std::pair<UINT, WPARAM>> keys = c.keys;
    keys.push_back({kProbe, 0});
    Keys(keys);
    EXPECT_EQ(loop_before, frame_);
    EXPECT_EQ(popups_before, c.popups);
    EXPECT_EQ(loop_after, nullptr) << "the menu loop still runs";
    EXPECT_EQ(popups_after, 0u);
    EXPECT_EQ(winplat::MenuLoopWindow(), nullptr);
    EXPECT_TRUE(Commands().empty());
  }
}

// A submenu opens when the pointer rests on its item, as on any desktop; only
// passing over the item opens nothing. Time runs on a test clock.
TEST_F(Menus, ASubmenuOpensWhenThePointerRestsOnItsItem) {
  auto clock = std::make_shared<winplat::ManualTimerClock>();
  winplat::SetTimerClock(clock);
  struct RealClockAgain {
    ~RealClockAgain() { winplat::SetTimerClock(nullptr); }
  } real_clock_again;
  // Should the menus stay open, Escape comes after five seconds of real time.
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::thread guard([&] {
    std::unique_lock lock(mutex);
    if (finished.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) return;
    for (int i = 0; i < 3; ++i) PostMessageA(frame_, WM_KEYDOWN, VK_ESCAPE, 0);
  });

  auto pointer = [](HWND top, UINT message, int x, int y) {
    winplat::DisplayInput input;
    input.kind = winplat::DisplayInput::Kind::Pointer;
    input.message = message;
    input.x = x;
    input.y = y;
    EXPECT_TRUE(winplat::PostDisplayInput(top, input));
  };
  // Runs `next` once the pointer input posted before it has been handled:
  // the display's input becomes its message at the end of the queue.
  auto after_input = [this](std::function<void()> next) {
    OnProbe() = [this, next] {
      OnProbe() = next;
      PostMessageA(frame_, kProbe, 0, 0);
    };
    PostMessageA(frame_, kProbe, 0, 0);
  };
  // Runs `next` once the test clock has moved on by `ms` and the timers due
  // by then (the menu's first) have come.
  static std::function<void()> later;
  static UINT_PTR later_timer;
  auto after_time = [clock](std::uint64_t ms, std::function<void()> next) {
    later = std::move(next);
    later_timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
      KillTimer(nullptr, later_timer);
      auto run = std::move(later);
      later = nullptr;
      run();
    });
    clock->Advance(std::max<std::uint64_t>(ms, 10));
  };
  const int status_bar_y = 3 + 17 + 8, zoom_y = 3 + 2 * 17 + 8;

  struct Case {
    const char* name;
    bool rest_on_zoom;
    std::vector<std::size_t> popups;  // open while resting, and a moment later
    std::vector<UINT> commands;
  } cases[] = {
      {"resting on Zoom opens it, and Fit to window runs", true, {1, 2}, {kZoom}},
      {"passing over Zoom to Status Bar opens nothing", false, {1, 1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Commands().clear();
    std::vector<std::size_t> popups;
    OnProbe() = [&] {
      const HWND view = winplat::OpenMenuPopups().back();
      pointer(view, WM_MOUSEMOVE, 30, zoom_y);
      if (!c.rest_on_zoom) pointer(view, WM_MOUSEMOVE, 30, status_bar_y);
      after_input([&] {
        after_time(399, [&] {
          popups.push_back(winplat::OpenMenuPopups().size());
          after_time(10, [&] {
            const std::vector<HWND> open = winplat::OpenMenuPopups();
            popups.push_back(open.size());
            if (open.size() == 2) {
              pointer(open.back(), WM_MOUSEMOVE, 30, 3 + 8);
              pointer(open.back(), WM_LBUTTONUP, 30, 3 + 8);
            } else {
              PostMessageA(frame_, WM_KEYDOWN, VK_ESCAPE, 0);
              PostMessageA(frame_, WM_KEYDOWN, VK_ESCAPE, 0);
            }
          });
        });
      });
    };
    Keys({{WM_SYSKEYDOWN, 'V'}, {kProbe, 0}});
    EXPECT_EQ(popups, c.popups);
    EXPECT_EQ(Commands(), c.commands);
    EXPECT_TRUE(winplat::OpenMenuPopups().empty());
  }
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  finished.notify_all();
  guard.join();
}

}  // namespace
