/*
 * Checks the window side of the Win32 API as the platform layer provides it: creation and
 * destruction, ownership, activation, stacking, geometry, text, subclassing, painting and window
 * classes. A test makes windows, mostly through MakeWindow with a message handler or none, calls
 * the API on its own thread, then compares results, window state and the messages its handler saw.
 * Handlers write into locals of the test, so a window must be destroyed before those locals go out
 * of scope. Windows and queued messages belong to the thread and outlast a test that leaves them,
 * which is why tests destroy what they make and some drain the queue first.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <win/classic_look.h>
#include <win/display.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using usertest::MakeWindow;
using usertest::PumpUntil;

// The LPARAM is left out on purpose: for WM_NCCREATE and WM_CREATE it points to a structure that
// is valid only while the message is handled.
struct Logged {
  HWND hwnd;
  UINT message;
  WPARAM wparam;
};

// A window procedure that records every message of interest.
usertest::Handler Recorder(std::vector<Logged>* log) {
  // The lambda holds a bare pointer, so the log must outlive the window up to its WM_NCDESTROY.
  return [log](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    switch (m) {
      case WM_NCCREATE:
      case WM_CREATE:
      case WM_SIZE:
      case WM_MOVE:
      case WM_SHOWWINDOW:
      case WM_ENABLE:
      case WM_DESTROY:
      case WM_NCDESTROY:
        // Logged before the default processing below, so a message sent from inside that
        // processing lands after the one that caused it.
        log->push_back({h, m, w});
        break;
      default:
        break;
    }
    return DefWindowProcA(h, m, w, l);
  };
}

// Keeps the order of arrival, so tests can share one log between windows and still check each
// window's own sequence.
std::vector<UINT> MessagesOf(const std::vector<Logged>& log, HWND hwnd) {
  std::vector<UINT> out;
  for (const Logged& e : log) {
    if (e.hwnd == hwnd) out.push_back(e.message);
  }
  return out;
}

TEST(Windows, CreateAndDestroySendTheirMessagesInOrder) {
  std::vector<Logged> log;
  HWND parent = MakeWindow(Recorder(&log), nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND child = MakeWindow(Recorder(&log), parent, WS_CHILD | WS_VISIBLE, 5);
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(MessagesOf(log, parent),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  // Drops the creation messages, so the comparison below sees the destruction alone.
  log.clear();
  EXPECT_TRUE(DestroyWindow(parent));
  // Parent first on the way down, children first for the final message.
  std::vector<std::pair<HWND, UINT>> order;
  // Pairs are used because they compare with ==, which Logged does not define. The handle is kept,
  // since the order between the two windows is the point here.
  for (const Logged& e : log) order.emplace_back(e.hwnd, e.message);
  EXPECT_EQ(order,
            (std::vector<std::pair<HWND, UINT>>{
                {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(DestroyWindow(parent));
}

TEST(Windows, CreateFailsWhenCreationHandlerRefuses) {
  std::vector<Logged> log;
  auto refuse = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // Building the recorder anew for each message loses nothing: its only state is the pointer to
    // the log.
    Recorder (&log)(h, m, w, l);
    // Returning -1 from WM_CREATE makes the creation fail; the system then destroys the half-made
    // window and the caller gets null.
    return m == WM_CREATE ? -1 : DefWindowProcA(h, m, w, l);
  };
  EXPECT_EQ(MakeWindow(refuse), nullptr);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().message, static_cast<UINT>(WM_NCDESTROY)) << "a refused window is cleaned up";
  // The log is the one place to get this handle from, as MakeWindow returned null.
  EXPECT_FALSE(IsWindow(log.back().hwnd));

  // Cleared first, so an error left by an earlier call cannot satisfy the check below.
  SetLastError(0);
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST(Windows, OwnedPopupsGoBeforeTheirOwner) {
  std::vector<Logged> log;
  HWND owner = MakeWindow(Recorder(&log));
  HWND popup = MakeWindow(Recorder(&log), owner, WS_POPUP);
  // For a WS_POPUP window the parent argument names an owner, not a parent.
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  log.clear();
  DestroyWindow(owner);
  // Stops the test before front() is called on an empty log.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.front().hwnd, popup);
  EXPECT_FALSE(IsWindow(popup));
}

// The active window destroyed, the activation goes back where a user expects:
// to its owner when that takes input, else to the dialog holding the owner.
TEST(Windows, ClosingTheActiveWindowGivesTheActivationBack) {
  HWND main = MakeWindow(nullptr, nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND dialog = MakeWindow(nullptr, main, WS_POPUP | WS_CAPTION | WS_VISIBLE);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EnableWindow(main, FALSE);  // a modal dialog holds its owner
  // The box is owned by the disabled main, not by the dialog, so closing it cannot simply hand the
  // activation to its owner.
  HWND box = MakeWindow(nullptr, main, WS_POPUP | WS_CAPTION | WS_VISIBLE);
  EXPECT_EQ(GetActiveWindow(), box);
  DestroyWindow(box);
  EXPECT_EQ(GetActiveWindow(), dialog) << "the box's owner is held: the dialog";
  // The owner is enabled before the dialog goes, the order a modal dialog needs: a disabled main
  // could not take the activation back.
  EnableWindow(main, TRUE);
  DestroyWindow(dialog);
  EXPECT_EQ(GetActiveWindow(), main) << "the dialog gone: its owner";
  EXPECT_EQ(GetFocus(), main);
  DestroyWindow(main);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST(Windows, IconsTopmostAndBringingToTheTop) {
  HWND first = MakeWindow();
  HWND second = MakeWindow(nullptr, nullptr, WS_POPUP | WS_CAPTION);
  // Plain numbers stand in as handles; the test only needs the window to store them and hand them
  // back.
  HICON small = reinterpret_cast<HICON>(static_cast<INT_PTR>(0x51));
  HICON big = reinterpret_cast<HICON>(static_cast<INT_PTR>(0x52));
  // WM_SETICON returns the icon it replaces, so the first call for each size gives 0 and the
  // repeated ICON_BIG gives big.
  EXPECT_EQ(SendMessageA(second, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
  EXPECT_EQ(SendMessageA(second, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
  EXPECT_EQ(SendMessageA(second, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)),
            reinterpret_cast<LRESULT>(big));
  EXPECT_EQ(SendMessageA(second, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
  EXPECT_EQ(SendMessageA(second, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
  EXPECT_EQ(SendMessageA(first, WM_GETICON, ICON_BIG, 0), 0);

  RECT before{}, after{};
  GetWindowRect(second, &before);
  // The position 9, 9 and size 1, 1 must be ignored because of the two flags; the rectangles taken
  // before and after show it.
  EXPECT_TRUE(SetWindowPos(second, HWND_TOPMOST, 9, 9, 1, 1, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_TRUE(GetWindowLongPtrA(second, GWL_EXSTYLE) & WS_EX_TOPMOST);
  GetWindowRect(second, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right);
  // SWP_NOZORDER makes the insert-after argument void, so the topmost style from the earlier call
  // just stays.
  EXPECT_TRUE(SetWindowPos(second, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
  EXPECT_TRUE(GetWindowLongPtrA(second, GWL_EXSTYLE) & WS_EX_TOPMOST) << "no order change asked";
  EXPECT_TRUE(SetWindowPos(second, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_FALSE(GetWindowLongPtrA(second, GWL_EXSTYLE) & WS_EX_TOPMOST);

  // Activating the other window first gives BringWindowToTop a change to make.
  SetActiveWindow(first);
  EXPECT_TRUE(BringWindowToTop(second));
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_FALSE(BringWindowToTop(nullptr));
  DestroyWindow(second);
  DestroyWindow(first);
}

// WM_MOVE tells where the client area's corner went: on the screen for a
// top-level window, in the parent's client area for a child; the frame's
// border and caption (and menu bar) lie before it.
TEST(Windows, WmMoveCarriesTheClientAreasCorner) {
  std::vector<POINT> moves;
  auto record = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // Each half of the LPARAM is a signed 16-bit number. Without the cast to short, a corner at -5
    // would read as 65531.
    if (m == WM_MOVE) moves.push_back(POINT{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))});
    return DefWindowProcA(h, m, w, l);
  };
  using winplat::look::kCaptionHeight;
  using winplat::look::kThickFrame;
  // With a border of 4 and a caption of 18 the corner lies at 10 + 4 = 14 across and 20 + 4 + 18 =
  // 42 down.
  HWND top = MakeWindow(record, nullptr, WS_OVERLAPPEDWINDOW, 0, "", {10, 20, 310, 220});
  ASSERT_EQ(moves.size(), 1u) << "its creation";
  EXPECT_EQ(moves[0].x, 10 + kThickFrame);
  EXPECT_EQ(moves[0].y, 20 + kThickFrame + kCaptionHeight);
  SetWindowPos(top, nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[1].x, 100 + kThickFrame);
  EXPECT_EQ(moves[1].y, 50 + kThickFrame + kCaptionHeight);
  // The client origin mapped to the screen must agree with what the last WM_MOVE reported.
  POINT corner{0, 0};
  ClientToScreen(top, &corner);
  EXPECT_EQ(corner.x, moves[1].x);
  EXPECT_EQ(corner.y, moves[1].y);

  moves.clear();
  // WS_BORDER is one pixel wide, so a child placed at 5, 6 reports 6, 7, and after the move to 7,
  // 9 it reports 8, 10. Both are in the parent's client area, so the parent's place on the screen
  // plays no part.
  HWND child = MakeWindow(record, top, WS_CHILD | WS_BORDER, 0, "", {5, 6, 55, 46});
  MoveWindow(child, 7, 9, 50, 40, TRUE);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].x, 6);
  EXPECT_EQ(moves[0].y, 7);
  EXPECT_EQ(moves[1].x, 8);
  EXPECT_EQ(moves[1].y, 10);
  DestroyWindow(top);
}

// A topmost window (and a box it owns) stays above the others however they
// are raised: shown, activated, brought to the top or moved to the top.
TEST(Windows, ATopmostWindowStaysAboveRaisedWindowsThatAreNot) {
  // Input or messages left from an earlier test must not disturb the activation here.
  usertest::DrainQueue();
  HWND main = MakeWindow(nullptr, nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND review = MakeWindow(nullptr, nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE);
  ASSERT_TRUE(SetWindowPos(review, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  HWND box = MakeWindow(nullptr, review, WS_POPUP | WS_CAPTION | WS_VISIBLE);
  // Lists this thread's top-level windows from the bottom up, so the last entry is the one on top.
  auto order = [] {
    std::vector<HWND> bottom_first;
    for (const winplat::TopLevelWindow& w : winplat::TopLevelWindowsOfThread(GetCurrentThreadId())) {
      bottom_first.push_back(w.hwnd);
    }
    return bottom_first;
  };
  struct Raise {
    const char* name;
    std::function<void()> raise;
  } raises[] = {
      {"activated", [&] { SetActiveWindow(main); }},
      {"shown again", [&] { ShowWindow(main, SW_SHOW); }},
      {"brought to the top", [&] { BringWindowToTop(main); }},
      {"moved to the top", [&] { SetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
  };
  // The order expected is the same after each way of raising: main may come above other ordinary
  // windows, but not above review and its box.
  for (const Raise& r : raises) {
    SCOPED_TRACE(r.name);
    r.raise();
    EXPECT_EQ(order(), (std::vector<HWND>{main, review, box}));
  }
  const std::vector<winplat::TopLevelWindow> shown = winplat::TopLevelWindowsOfThread(GetCurrentThreadId());
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_FALSE(shown[0].topmost);
  EXPECT_TRUE(shown[1].topmost);
  EXPECT_TRUE(shown[2].topmost) << "a window owned by a topmost one is topmost too";
  // No longer topmost, it goes under the window raised after it.
  SetWindowPos(review, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // With review back among the ordinary windows, activating main is now enough to put it on top.
  SetActiveWindow(main);
  EXPECT_EQ(order().back(), main);
  DestroyWindow(box);
  DestroyWindow(review);
  DestroyWindow(main);
}

TEST(Windows, RelationsAndDialogItems) {
  HWND frame = MakeWindow();
  HWND child_a = MakeWindow(nullptr, frame, WS_CHILD, 1001);
  HWND child_b = MakeWindow(nullptr, frame, WS_CHILD, 1002);
  HWND grandchild = MakeWindow(nullptr, child_a, WS_CHILD, 7);
  HWND popup = MakeWindow(nullptr, child_b, WS_POPUP);  // owned by the child's top-level window
  // An overlapped window given a parent is owned by it too, but GetParent reports an owner only
  // for popups; GW_OWNER shows the link.
  HWND overlapped = MakeWindow(nullptr, frame, WS_OVERLAPPED);

  EXPECT_EQ(GetParent(child_a), frame);
  EXPECT_EQ(GetParent(popup), frame) << "a popup's parent is its owner";
  EXPECT_EQ(GetParent(overlapped), nullptr);
  EXPECT_EQ(GetWindow(overlapped, GW_OWNER), frame);
  EXPECT_EQ(GetDlgItem(frame, 1002), child_b);
  EXPECT_EQ(GetDlgItem(frame, 7), nullptr) << "only direct children";
  EXPECT_EQ(GetDlgCtrlID(child_b), 1002);
  EXPECT_TRUE(IsChild(frame, grandchild));
  EXPECT_FALSE(IsChild(child_b, grandchild));
  EXPECT_EQ(GetAncestor(grandchild, GA_ROOT), frame);
  // Siblings are listed in the order they were made: child_a first, child_b after it.
  EXPECT_EQ(GetWindow(frame, GW_CHILD), child_a);
  EXPECT_EQ(GetWindow(child_a, GW_HWNDNEXT), child_b);
  EXPECT_EQ(GetWindowThreadProcessId(child_a, nullptr), GetCurrentThreadId());
  // Destroying the frame takes its children and the windows it owns along, so nothing else needs
  // destroying.
  DestroyWindow(frame);
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_FALSE(IsWindow(overlapped));
}

TEST(Windows, TextRoundTripsAndIsReadAcrossThreadsWithoutWaiting) {
  HWND window = MakeWindow(nullptr, nullptr, WS_OVERLAPPEDWINDOW, 0, "first");
  char buffer[16];
  // The count returned leaves out the terminator.
  EXPECT_EQ(GetWindowTextA(window, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "first");
  EXPECT_TRUE(SetWindowTextA(window, "a longer caption"));
  EXPECT_EQ(GetWindowTextLengthA(window), 16);
  // A size of 6 leaves room for five characters and the terminator, though the text has 16.
  EXPECT_EQ(GetWindowTextA(window, buffer, 6), 5);
  EXPECT_STREQ(buffer, "a lon") << "cut to the buffer with its terminator";
  // This thread does not pump while the other reads.
  std::string seen;
  // The join blocks this thread, so a read that had to send a message to the window's thread and
  // wait for the answer would hang here.
  std::thread([&] {
    char other[32];
    GetWindowTextA(window, other, sizeof other);
    seen = other;
  }).join();
  EXPECT_EQ(seen, "a longer caption");
  DestroyWindow(window);
}

TEST(Windows, SubclassingChainsToTheOldProcedure) {
  // Static, because a window procedure is a plain function pointer: the filter can capture
  // nothing, yet may use statics.
  static WNDPROC old_proc;
  static std::vector<UINT> seen;
  // The static keeps its content if the test runs again in the same process.
  seen.clear();
  HWND window = MakeWindow([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_APP) return 10;
    return DefWindowProcA(h, m, w, l);
  });
  auto filter = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    seen.push_back(m);
    LRESULT r = CallWindowProcA(old_proc, h, m, w, l);
    return m == WM_APP ? r + 1 : r;
  };
  // The unary plus turns the lambda into a function pointer that can be cast. The call returns the
  // procedure it replaces, which the filter needs before the next message arrives.
  old_proc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+filter)));
  ASSERT_NE(old_proc, nullptr);
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(+filter));
  // The window's handler answers 10 and the filter adds 1.
  EXPECT_EQ(SendMessageA(window, WM_APP, 0, 0), 11);
  EXPECT_EQ(seen, std::vector<UINT>{WM_APP});
  // Put back before the destruction, so those messages go straight to the window's own procedure.
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old_proc));
  DestroyWindow(window);
}

TEST(Windows, EnableAndShowReportThePreviousStateAndNotify) {
  std::vector<Logged> log;
  HWND window = MakeWindow(Recorder(&log));
  log.clear();
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_FALSE(ShowWindow(window, SW_SHOW)) << "was hidden";
  EXPECT_TRUE(ShowWindow(window, SW_SHOW)) << "was visible";
  EXPECT_TRUE(IsWindowVisible(window));
  // EnableWindow returns whether the window was disabled before, so FALSE means it was enabled.
  EXPECT_FALSE(EnableWindow(window, FALSE)) << "was enabled";
  EXPECT_TRUE(EnableWindow(window, FALSE)) << "was disabled";
  EXPECT_FALSE(IsWindowEnabled(window));
  EXPECT_TRUE(EnableWindow(window, TRUE));
  EXPECT_TRUE(ShowWindow(window, SW_HIDE));
  std::vector<std::pair<UINT, WPARAM>> got;
  // Six calls led to four messages: the second SW_SHOW and the second disabling changed nothing
  // and sent none. The WPARAM carries the new state.
  for (const Logged& e : log) got.emplace_back(e.message, e.wparam);
  EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{
                     {WM_SHOWWINDOW, TRUE}, {WM_ENABLE, FALSE}, {WM_ENABLE, TRUE}, {WM_SHOWWINDOW, FALSE}}));
  ShowWindow(window, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(window));
  ShowWindow(window, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(window));
  DestroyWindow(window);
}

// Records what the layer tells an extension: each new client size in order, and how often the
// window's end was reported.
struct SurfaceProbe : winplat::WindowExtension {
  std::vector<std::pair<int, int>> sizes;
  int destroyed = 0;
  void OnClientSizeChanged(HWND, int w, int h) override { sizes.emplace_back(w, h); }
  void OnWindowDestroyed(HWND) override { ++destroyed; }
};

TEST(Windows, GeometryAndTheSurfaceExtension) {
  HWND frame = MakeWindow(nullptr, nullptr, WS_OVERLAPPEDWINDOW, 0, "", RECT{100, 50, 500, 350});
  HWND child = MakeWindow(nullptr, frame, WS_CHILD, 1, "", RECT{10, 20, 110, 70});
  // The test keeps its own reference, so the probe can still be read after its window is gone.
  auto probe = std::make_shared<SurfaceProbe>();
  ASSERT_TRUE(winplat::SetWindowExtension(child, "gdi.surface", probe));
  EXPECT_EQ(winplat::GetWindowExtensionAs<SurfaceProbe>(child, "gdi.surface"), probe);
  EXPECT_EQ(winplat::GetWindowExtension(child, "other"), nullptr);

  RECT r;
  ASSERT_TRUE(GetClientRect(child, &r));
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 100, 50}));
  // In screen coordinates the left edge is 100 + 4 + 10 = 114 and the top edge 50 + 4 + 18 + 20 =
  // 92.
  ASSERT_TRUE(GetWindowRect(child, &r));
  // The frame's client area starts inside its border (4) and caption (18).
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{114, 92, 214, 142}));
  POINT p{0, 0};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 114);
  EXPECT_EQ(p.y, 92);
  ScreenToClient(child, &p);
  EXPECT_EQ(p.x, 0);

  // This changes the size and is recorded; the next call keeps 401 by 300 and changes only the
  // place, so sizes holds one entry.
  EXPECT_TRUE(MoveWindow(child, 0, 0, 401, 300, TRUE));
  EXPECT_TRUE(MoveWindow(child, 5, 5, 401, 300, TRUE)) << "a move alone does not resize";
  EXPECT_EQ(probe->sizes, (std::vector<std::pair<int, int>>{{401, 300}}));
  DestroyWindow(frame);
  EXPECT_EQ(probe->destroyed, 1);
  EXPECT_FALSE(winplat::SetWindowExtension(child, "gdi.surface", probe)) << "the window is gone";
}

TEST(Windows, InvalidatedVisibleWindowGetsOnePaintAfterPostedMessages) {
  usertest::DrainQueue();
  std::vector<UINT> got;
  RECT painted{};
  bool erase = false;
  HWND window = MakeWindow([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_PAINT) {
      got.push_back(m);
      // Taking the update also clears it. Otherwise the window would stay due for painting and the
      // dispatch loop below would not run dry.
      winplat::TakePaintUpdate(h, &painted, &erase);
      return 0;
    }
    if (m == WM_APP) got.push_back(m);
    return DefWindowProcA(h, m, w, l);
  });
  MSG msg;
  RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
  InvalidateRect(window, &a, FALSE);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "a hidden window is not painted";
  ShowWindow(window, SW_SHOWNA);
  RECT whole{};
  // Also clears the update that showing the window caused, so the next one covers only the two
  // rectangles.
  EXPECT_TRUE(winplat::TakePaintUpdate(window, &whole, &erase)) << "a window that appears is painted";
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ((std::vector<LONG>{whole.left, whole.top, whole.right, whole.bottom}),
            (std::vector<LONG>{0, 0, client.right, client.bottom}));
  InvalidateRect(window, &a, FALSE);
  // The update grows to the box around both: 10,10,20,20 and 30,5,40,15 give 10,5,40,20. One
  // request to erase is enough for the whole update.
  InvalidateRect(window, &b, TRUE);
  // Posted after the invalidation but expected first, since WM_PAINT comes only when no posted
  // message waits.
  PostMessageA(window, WM_APP, 0, 0);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(got, (std::vector<UINT>{WM_APP, WM_PAINT}));
  EXPECT_EQ((std::vector<LONG>{painted.left, painted.top, painted.right, painted.bottom}),
            (std::vector<LONG>{10, 5, 40, 20}));
  EXPECT_TRUE(erase);
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
  DestroyWindow(window);
}

TEST(Windows, UpdateWindowPaintsAtOnceAndDefaultPaintValidates) {
  usertest::DrainQueue();
  int paints = 0;
  HWND window = MakeWindow(
      [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_PAINT) ++paints;
        return DefWindowProcA(h, m, w, l);
      },
      nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // A null rectangle means the whole client area; it merges with any update still pending, so a
  // single paint follows.
  InvalidateRect(window, nullptr, FALSE);
  // UpdateWindow sends WM_PAINT straight to the procedure, with no message loop; DefWindowProcA
  // then validates the window.
  UpdateWindow(window);
  EXPECT_EQ(paints, 1);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  DestroyWindow(window);
}

TEST(Windows, DestroyFromAnotherThreadIsRefused) {
  HWND window = MakeWindow();
  // Both start with values the checks below reject, so a call that never ran could not pass.
  BOOL result = TRUE;
  DWORD error = 0;
  std::thread([&] {
    result = DestroyWindow(window);
    // The last error is kept per thread, so it must be read on the thread that made the call.
    error = GetLastError();
  }).join();
  EXPECT_FALSE(result);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(IsWindow(window));
  DestroyWindow(window);
}

TEST(Windows, ClassesAreCaseInsensitiveAndRegisteredOnce) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "CaseProbe";
  ASSERT_NE(RegisterClassA(&wc), 0);
  // Only the letter case differs from the name registered above.
  wc.lpszClassName = "CASEPROBE";
  SetLastError(0);
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  HWND window = CreateWindowExA(0, "caseprobe", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  char name[32];
  // Gives the spelling used at registration, not the one passed to CreateWindowExA.
  GetClassNameA(window, name, sizeof name);
  EXPECT_STREQ(name, "CaseProbe");
  EXPECT_FALSE(UnregisterClassA("CaseProbe", nullptr)) << "a window of the class exists";
  DestroyWindow(window);
  EXPECT_TRUE(UnregisterClassA("CaseProbe", nullptr));
  EXPECT_TRUE(GetClassInfoA(nullptr, WC_DIALOG, &wc)) << "the dialog class is built in";
}

}  // namespace
