/*
 * Tests timers and WH_CALLWNDPROC hooks through the public Win32 calls. The ManualClockTest cases
 * put in a clock that moves only by Advance, so due times are exact and need no sleeping; one
 * further test runs on the real clock to show that a blocked GetMessageA wakes for a timer. The
 * hook tests share a global log that the hook procedures fill, and each test that reads it empties
 * it first, then compares the exact order of entries.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using usertest::MakeWindow;
using usertest::PumpUntil;

class ManualClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    usertest::DrainQueue();
    winplat::SetTimerClock(clock_);
  }
  // Null restores the real clock; with the manual one left in place, the timers of later tests
  // would not come due.
  void TearDown() override { winplat::SetTimerClock(nullptr); }

  // The WM_TIMER ids waiting on this thread now.
  std::vector<WPARAM> TakeTimers() {
    // Taking a message moves its timer a full period on while the manual clock stands still, so
    // each timer gives at most one id and the loop ends.
    std::vector<WPARAM> ids;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) ids.push_back(msg.wParam);
    return ids;
  }

  std::shared_ptr<winplat::ManualTimerClock> clock_ = std::make_shared<winplat::ManualTimerClock>();
};

TEST_F(ManualClockTest, TimerFiresOnlyWhenTheClockPassesItsPeriod) {
  HWND window = MakeWindow();
  EXPECT_EQ(SetTimer(window, 40712, 1000, nullptr), 40712u);
  EXPECT_TRUE(TakeTimers().empty());
  clock_->Advance(999);
  EXPECT_TRUE(TakeTimers().empty());
  clock_->Advance(1);
  EXPECT_EQ(TakeTimers(), std::vector<WPARAM>{40712});
  EXPECT_TRUE(TakeTimers().empty()) << "one message per period";
  // Counted from the SetTimer call, the timer is due again at 2000. The clock now reads 4500, past
  // three due times, yet one message comes and the next is due at 5500.
  clock_->Advance(3500);
  EXPECT_EQ(TakeTimers(), std::vector<WPARAM>{40712}) << "missed periods are not queued up";
  EXPECT_TRUE(KillTimer(window, 40712));
  clock_->Advance(5000);
  EXPECT_TRUE(TakeTimers().empty());
  EXPECT_FALSE(KillTimer(window, 40712));
  DestroyWindow(window);
}

TEST_F(ManualClockTest, TimersOfADestroyedWindowStop) {
  HWND window = MakeWindow();
  SetTimer(window, 1, 100, nullptr);
  DestroyWindow(window);
  clock_->Advance(1000);
  EXPECT_TRUE(TakeTimers().empty());
}

TEST_F(ManualClockTest, SettingAgainRestartsThePeriod) {
  HWND window = MakeWindow();
  SetTimer(window, 1, 100, nullptr);
  clock_->Advance(90);
  // Moves the due time from 100 to 190, so the clock at 180 brings nothing and at 190 the message.
  SetTimer(window, 1, 100, nullptr);
  clock_->Advance(90);
  EXPECT_TRUE(TakeTimers().empty());
  clock_->Advance(10);
  EXPECT_EQ(TakeTimers(), std::vector<WPARAM>{1});
  DestroyWindow(window);
}

std::atomic<int> proc_calls{0};
void CALLBACK CountingTimerProc(HWND, UINT message, UINT_PTR, DWORD) {
  if (message == WM_TIMER) ++proc_calls;
}

TEST_F(ManualClockTest, ThreadTimerWithProcIsCalledOnDispatch) {
  proc_calls = 0;
  // With no window, an id that names no existing timer is replaced by a new one, and KillTimer
  // needs the returned id.
  UINT_PTR id = SetTimer(nullptr, 0, 50, CountingTimerProc);
  ASSERT_NE(id, 0u);
  clock_->Advance(50);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.hwnd, nullptr);
  DispatchMessageA(&msg);
  EXPECT_EQ(proc_calls.load(), 1);
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(ManualClockTest, AdvanceWakesAThreadBlockedInGetMessage) {
  std::atomic<HWND> window{nullptr};
  std::atomic<UINT_PTR> got{0};
  std::thread pumper([&] {
    window = MakeWindow();
    SetTimer(window, 9, 500, nullptr);
    MSG msg;
    if (GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message == WM_TIMER) got = msg.wParam;
    DestroyWindow(window);
  });
  while (!window.load()) std::this_thread::yield();
  // The timer exists once SetTimer returned on the pumper; advance until it fires.
  for (int i = 0; i < 1000 && got.load() == 0; ++i) {
    // An advance made before SetTimer does no harm: a timer set at 1500 is due at 2000, which the
    // next advance reaches.
    clock_->Advance(500);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  pumper.join();
  EXPECT_EQ(got.load(), 9u);
}

TEST(RealClockTimer, DeliversWhileGetMessageWaits) {
  usertest::DrainQueue();
  HWND window = MakeWindow();
  // A plain TEST leaves the real clock in place, and 10 is the shortest period SetTimer keeps.
  SetTimer(window, 3, 10, nullptr);
  MSG msg{};
  // A blocking GetMessage must wake up for the timer by itself.
  ASSERT_GT(GetMessageA(&msg, nullptr, WM_TIMER, WM_TIMER), 0);
  EXPECT_EQ(msg.wParam, 3u);
  KillTimer(window, 3);
  DestroyWindow(window);
}

// Hooks record what they see; the probes are per test.
struct HookLog {
  std::mutex mutex;
  std::vector<std::pair<char, UINT>> seen;  // (which hook, message)
  void Add(char who, UINT message) {
    std::lock_guard lock(mutex);
    seen.emplace_back(who, message);
  }
  std::size_t Size() {
    std::lock_guard lock(mutex);
    return seen.size();
  }
  std::vector<std::pair<char, UINT>> Take() {
    std::lock_guard lock(mutex);
    return std::exchange(seen, {});
  }
};
HookLog hook_log;
HHOOK self_removing_hook = nullptr;

LRESULT CALLBACK HookA(int code, WPARAM w, LPARAM l) {
  auto* cwp = reinterpret_cast<CWPSTRUCT*>(l);
  // Only WM_APP and above are logged, so the messages of creating and destroying windows don't
  // disturb the exact comparisons.
  if (cwp->message >= WM_APP) hook_log.Add('a', cwp->message);
  return CallNextHookEx(nullptr, code, w, l);
}

LRESULT CALLBACK HookB(int code, WPARAM w, LPARAM l) {
  auto* cwp = reinterpret_cast<CWPSTRUCT*>(l);
  if (cwp->message >= WM_APP) hook_log.Add('b', cwp->message);
  if (self_removing_hook) {
    UnhookWindowsHookEx(self_removing_hook);
    self_removing_hook = nullptr;
  }
  return CallNextHookEx(nullptr, code, w, l);
}

TEST(Hooks, CallWndProcSeesSentMessagesOfItsOwnThreadOnly) {
  hook_log.Take();
  HWND mine = MakeWindow();
  std::atomic<HWND> theirs{nullptr};
  std::atomic<bool> stop{false};
  std::thread other([&] {
    theirs = MakeWindow();
    PumpUntil([&] { return stop.load(); });
    DestroyWindow(theirs);
  });
  while (!theirs.load()) std::this_thread::yield();

  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, HookA, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  SendMessageA(mine, WM_APP + 1, 0, 0);    // sent here, to a window of this thread: seen
  SendMessageA(theirs, WM_APP + 2, 0, 0);  // to another thread's window: not seen
  std::thread sender([&] { SendMessageA(mine, WM_APP + 3, 0, 0); });  // from elsewhere to ours: seen
  // The hook runs on the receiving thread, so the sender's message is logged only while this
  // thread pumps. The two entries awaited are WM_APP + 1 and WM_APP + 3.
  EXPECT_TRUE(PumpUntil([&] { return hook_log.Size() >= 2; }));
  sender.join();
  PostMessageA(mine, WM_APP + 4, 0, 0);  // posted: not a send
  // The condition never holds, so the pump runs to its limit and the posted message gets its
  // chance to reach the log.
  PumpUntil([] { return false; }, 20);
  EXPECT_EQ(hook_log.Take(), (std::vector<std::pair<char, UINT>>{{'a', WM_APP + 1}, {'a', WM_APP + 3}}));

  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  SendMessageA(mine, WM_APP + 5, 0, 0);
  EXPECT_TRUE(hook_log.Take().empty());
  EXPECT_FALSE(UnhookWindowsHookEx(hook));
  stop = true;
  other.join();
  DestroyWindow(mine);
}

TEST(Hooks, ChainRunsNewestFirstAndSurvivesSelfRemoval) {
  hook_log.Take();
  HWND window = MakeWindow();
  HHOOK a = SetWindowsHookExA(WH_CALLWNDPROC, HookA, nullptr, GetCurrentThreadId());
  HHOOK b = SetWindowsHookExA(WH_CALLWNDPROC, HookB, nullptr, GetCurrentThreadId());
  SendMessageA(window, WM_APP, 0, 0);
  EXPECT_EQ(hook_log.Take(), (std::vector<std::pair<char, UINT>>{{'b', WM_APP}, {'a', WM_APP}}));
  // A hook that removes itself (as the message-box hook does) still passes on.
  self_removing_hook = b;
  // HookB logs this message, removes itself and still passes on to HookA; the message after it
  // finds HookA alone.
  SendMessageA(window, WM_APP + 1, 0, 0);
  SendMessageA(window, WM_APP + 2, 0, 0);
  EXPECT_EQ(hook_log.Take(),
            (std::vector<std::pair<char, UINT>>{{'b', WM_APP + 1}, {'a', WM_APP + 1}, {'a', WM_APP + 2}}));
  UnhookWindowsHookEx(a);
  DestroyWindow(window);
}

// Each call differs from a working one in a single argument, so that argument is what makes it
// fail.
TEST(Hooks, UnsupportedRequestsFail) {
  EXPECT_EQ(SetWindowsHookExA(WH_CALLWNDPROC, HookA, nullptr, 0), nullptr) << "no system-wide hooks";
  EXPECT_EQ(SetWindowsHookExA(2 /* WH_KEYBOARD */, HookA, nullptr, GetCurrentThreadId()), nullptr);
  EXPECT_EQ(SetWindowsHookExA(WH_CALLWNDPROC, HookA, nullptr, 0x7fffffff), nullptr) << "no such thread";
}

TEST(Hooks, ThreadHooksEndWithTheirThread) {
  hook_log.Take();
  std::atomic<HHOOK> hook{nullptr};
  // Started by std::thread, so ThreadObject::Run is not there to call ShutdownCurrentThread; the
  // hook has to go with the thread's own end.
  std::thread([&] { hook = SetWindowsHookExA(WH_CALLWNDPROC, HookA, nullptr, GetCurrentThreadId()); }).join();
  ASSERT_NE(hook.load(), nullptr);
  EXPECT_FALSE(UnhookWindowsHookEx(hook)) << "removed when the thread ended";
}

}  // namespace
