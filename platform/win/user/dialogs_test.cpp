#include "test_support.h"

#include <win/display.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

using usertest::MakeWindow;
using usertest::PumpUntil;

void Pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Waits (without pumping) until owner has a popup other than itself.
HWND WaitForPopup(HWND owner) {
  for (int i = 0; i < 10000; ++i) {
    HWND popup = GetLastActivePopup(owner);
    if (popup && popup != owner) return popup;
    Pause(1);
  }
  return nullptr;
}

std::string TextOf(HWND hwnd) {
  char buffer[256];
  GetWindowTextA(hwnd, buffer, sizeof buffer);
  return buffer;
}

constexpr UINT kPanelEvent = WM_APP + 6;
std::atomic<DWORD> hook_thread{0};
LRESULT CALLBACK PanelHook(int code, WPARAM w, LPARAM l) {
  auto* cwp = reinterpret_cast<CWPSTRUCT*>(l);
  if (cwp->message == kPanelEvent && cwp->wParam == 1) {
    hook_thread = GetCurrentThreadId();
    EndDialog(cwp->hwnd, cwp->lParam == 1 ? IDOK : IDCANCEL);
  }
  return CallNextHookEx(nullptr, code, w, l);
}

// A worker shows a box owned by the main window (the driver's callback does
// this); the main window finds it and a message sent to it runs on the worker.
TEST(MessageBox, OnAWorkerIsTheOwnersLastActivePopupAndRunsSentMessagesThere) {
  HWND main_window = MakeWindow(nullptr, nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  std::atomic<DWORD> worker_id{0};
  std::atomic<int> answer{-1};
  std::thread worker([&] {
    worker_id = GetCurrentThreadId();
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, PanelHook, nullptr, GetCurrentThreadId());
    answer = MessageBoxA(main_window, "Pocket full", "Pagedesk", MB_OK | MB_ICONWARNING);
    UnhookWindowsHookEx(hook);
  });
  HWND box = WaitForPopup(main_window);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(GetWindowThreadProcessId(box, nullptr), worker_id.load());
  EXPECT_EQ(GetWindow(box, GW_OWNER), main_window);
  EXPECT_FALSE(IsWindowEnabled(main_window)) << "the owner is disabled while the box runs";
  EXPECT_EQ(TextOf(box), "Pagedesk");
  EXPECT_EQ(TextOf(GetDlgItem(box, IDC_MESSAGE_BOX_TEXT)), "Pocket full");

  SendMessageA(box, kPanelEvent, 1, 2);  // button 2 pressed: Cancel
  worker.join();
  EXPECT_EQ(hook_thread.load(), worker_id.load());
  EXPECT_EQ(answer.load(), IDCANCEL);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindowEnabled(main_window));
  EXPECT_EQ(GetLastActivePopup(main_window), main_window);
  DestroyWindow(main_window);
}

struct BoxCase {
  UINT type;
  std::vector<int> buttons;
  int press;     // button clicked (0: the close box)
  int expected;  // the box's answer; -1: the box stays open
};

TEST(MessageBox, ButtonsAndAnswersByType) {
  const BoxCase cases[] = {
      {MB_OK, {IDOK}, IDOK, IDOK},
      {MB_OK, {IDOK}, 0, IDOK},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
      {MB_OKCANCEL | MB_ICONQUESTION, {IDOK, IDCANCEL}, 0, IDCANCEL},
      {MB_YESNO, {IDYES, IDNO}, IDYES, IDYES},
      {MB_YESNO, {IDYES, IDNO}, IDNO, IDNO},
      {MB_YESNO, {IDYES, IDNO}, 0, -1},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " press " << c.press);
    HWND owner = MakeWindow();
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = MessageBoxA(owner, "text", nullptr, c.type); });
    HWND box = WaitForPopup(owner);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TextOf(box), "Error") << "a null caption";
    for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
      bool wanted = std::find(c.buttons.begin(), c.buttons.end(), id) != c.buttons.end();
      EXPECT_EQ(GetDlgItem(box, id) != nullptr, wanted) << id;
    }
    if (c.press) {
      SendMessageA(GetDlgItem(box, c.press), BM_CLICK, 0, 0);
    } else {
      SendMessageA(box, WM_CLOSE, 0, 0);
    }
    if (c.expected < 0) {
      // Closing posted the box its Cancel command; the click comes behind it
      // and answers No only when Cancel left the box open.
      EXPECT_TRUE(PostMessageA(GetDlgItem(box, IDNO), BM_CLICK, 0, 0));
    }
    worker.join();
    EXPECT_EQ(answer.load(), c.expected < 0 ? IDNO : c.expected);
    DestroyWindow(owner);
  }
}

// A display that only tells its screen's size.
class ScreenOfSize : public winplat::DisplaySink {
 public:
  explicit ScreenOfSize(SIZE size) : size_(size) {}
  void OnThreadIdle(DWORD) override {}
  SIZE ScreenSize() const override { return size_; }

 private:
  SIZE size_;
};

// A box without an owner comes up in the middle of the screen the display
// shows, whole; headless, of a common desktop screen.
TEST(MessageBox, WithoutAnOwnerIsCentredOnTheScreen) {
  struct ScreenCase {
    const char* name;
    SIZE display;  // {0, 0}: none
    SIZE screen;
  };
  const ScreenCase cases[] = {
      {"headless", {0, 0}, {1920, 1080}},
      {"a 1024 by 768 display", {1024, 768}, {1024, 768}},
      {"a display that does not know its size", {-1, 0}, {1920, 1080}},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.display.cx || c.display.cy) winplat::SetDisplaySink(std::make_shared<ScreenOfSize>(c.display));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.screen.cx);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.screen.cy);
    std::atomic<DWORD> worker_id{0};
    std::thread worker([&] {
      worker_id = GetCurrentThreadId();
      MessageBoxA(nullptr, "The scanner is not connected.", "Scandesk", MB_OK | MB_ICONWARNING);
    });
    HWND box = nullptr;
    for (int i = 0; i < 10000 && !box; ++i) {
      for (const winplat::TopLevelWindow& w : winplat::TopLevelWindowsOfThread(worker_id.load())) {
        if (w.visible) box = w.hwnd;
      }
      if (!box) Pause(1);
    }
    ASSERT_NE(box, nullptr);
    RECT rect{};
    GetWindowRect(box, &rect);
    EXPECT_NEAR(rect.left + rect.right, c.screen.cx, 1);
    EXPECT_NEAR(rect.top + rect.bottom, c.screen.cy, 1);
    EXPECT_GE(rect.left, 0);
    EXPECT_GE(rect.top, 0);
    SendMessageA(box, WM_CLOSE, 0, 0);
    worker.join();
    winplat::SetDisplaySink(nullptr);
  }
}

TEST(MessageBox, BadTypeOrOwnerFailsAtOnce) {
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", 0x7 /* cancel/try/continue: not offered */), 0);
  HWND gone = MakeWindow();
  DestroyWindow(gone);
  EXPECT_EQ(MessageBoxA(gone, "x", "y", MB_OK), 0);
}

// A box over a dialog takes the keyboard; closed, it gives the keyboard back
// to the dialog's control that had it. A control gone meanwhile leaves the
// keyboard to the dialog's first control that takes it.
TEST(ModalLoop, ADialogHasItsKeyboardBackWhenABoxOverItCloses) {
  HWND main = MakeWindow(nullptr, nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND dialog = CreateWindowExA(0, WC_DIALOG, "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 100,
                                main, nullptr, nullptr, nullptr);
  HWND label = MakeWindow(nullptr, dialog, WS_CHILD | WS_VISIBLE, 1);
  HWND folder = MakeWindow(nullptr, dialog, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 2);
  HWND name = MakeWindow(nullptr, dialog, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 3);
  (void)label;
  EnableWindow(main, FALSE);  // the dialog holds its owner
  auto box_over_dialog = [&](const std::function<void()>& meanwhile) {
    HWND box = CreateWindowExA(0, WC_DIALOG, "Box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 50, main,
                               nullptr, nullptr, nullptr);
    HWND ok = MakeWindow(nullptr, box, WS_CHILD | WS_VISIBLE | WS_TABSTOP, IDOK);
    SetFocus(ok);
    EXPECT_EQ(GetActiveWindow(), box);
    meanwhile();
    DestroyWindow(box);
    EXPECT_EQ(GetActiveWindow(), dialog);
  };
  SetFocus(name);
  box_over_dialog([] {});
  EXPECT_EQ(GetFocus(), name) << "the control the user left";
  box_over_dialog([&] { DestroyWindow(name); });
  EXPECT_EQ(GetFocus(), folder) << "the first control that takes the keyboard";
  DestroyWindow(dialog);
  DestroyWindow(main);
}

TEST(ModalLoop, EndsByEndDialogFromTheDialogsOwnCodeAndLeavesQuitPosted) {
  usertest::DrainQueue();
  HWND owner = MakeWindow();
  HWND dialog =
      CreateWindowExA(0, WC_DIALOG, "Dialog", WS_POPUP, 0, 0, 100, 100, owner, nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  // Ended by a posted close: the dialog class turns it into Cancel, which a
  // dialog procedure would end with; here a subclass does that.
  static WNDPROC base;
  base = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) {
          EndDialog(h, 42);
          return 0;
        }
        return CallWindowProcA(base, h, m, w, l);
      })));
  ShowWindow(dialog, SW_SHOW);
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(winplat::RunModalLoop(dialog), 42);
  EXPECT_TRUE(IsWindow(dialog)) << "the caller destroys it";
  DestroyWindow(dialog);

  dialog =
      CreateWindowExA(0, WC_DIALOG, "Dialog", WS_POPUP, 0, 0, 100, 100, owner, nullptr, nullptr, nullptr);
  PostQuitMessage(5);
  EXPECT_EQ(winplat::RunModalLoop(dialog), 0);
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE) << "WM_QUIT is left for the outer loop";
  EXPECT_EQ(msg.wParam, 5u);
  DestroyWindow(dialog);
  DestroyWindow(owner);
}

}  // namespace
