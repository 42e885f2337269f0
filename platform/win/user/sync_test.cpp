/*
 * Checks events, threads and critical sections through the Win32 calls, mostly with real threads
 * that block on one another. Where a test needs another thread to have reached a certain state, it
 * polls a flag or one of the winplat probes with WaitUntil before it goes on, and short timed
 * waits show that something has not happened yet. Events also act as gates that hold threads until
 * the test has looked at them. Threads are joined or waited for before the objects they use are
 * closed or go out of scope.
 */
#include "test_support.h"

#include <win/wait_probes.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using usertest::WaitUntil;

TEST(Events, ManualResetStaysSignalledUntilReset) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  // INFINITE would hang here if the wait before had taken the signal.
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0) << "a manual-reset event is not consumed";
  EXPECT_TRUE(ResetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(event));
}

TEST(Events, AutoResetReleasesOneWaiterPerSet) {
  HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "the wait consumed the signal";

  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      if (WaitForSingleObject(event, 5000) == WAIT_OBJECT_0) ++woken;
    });
  }
  // The event keeps a flag and not a count. Two sets before a waiter takes the first would release
  // one thread, and the last waiter would time out with woken at 2. A set made before a waiter has
  // started is kept for it.
  for (int i = 0; i < 3; ++i) {
    SetEvent(event);
    // Wait until the signal is taken before giving the next.
    WaitUntil([&] { return woken.load() == i + 1; }, 5000);
  }
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken.load(), 3);
  CloseHandle(event);
}

TEST(Events, BadHandlesFail) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  CloseHandle(event);
  // Cleared first, so that a stale error cannot pass for the one SetEvent leaves.
  SetLastError(0);
  EXPECT_FALSE(SetEvent(event));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
}

TEST(Events, SetFromAnotherThreadWakesAnInfiniteWait) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread setter([&] {
    // Only once this thread is blocked in its wait.
    EXPECT_TRUE(WaitUntil([&] { return winplat::ThreadsWaitingOn(event) == 1; }));
    // Setting before the wait began would let it return at once, and no wake would be tested.
    SetEvent(event);
  });
  EXPECT_EQ(WaitForSingleObject(event, 10000), WAIT_OBJECT_0);
  setter.join();
  CloseHandle(event);
}

// The cast goes through an integer as wide as a pointer, and then keeps the low 32 bits as the
// exit code.
DWORD WINAPI ReturnParameter(LPVOID parameter) {
  return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(parameter));
}

// Exits with 7 if the event was signalled and 99 if the wait timed out or failed. The thread
// probes are given this function to pick out the threads that run it.
DWORD WINAPI WaitOnEvent(LPVOID parameter) {
  return WaitForSingleObject(static_cast<HANDLE>(parameter), 10000) == WAIT_OBJECT_0 ? 7 : 99;
}

TEST(Threads, HandleSignalsAtEndWithExitCode) {
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<LPVOID>(42), 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "an ended thread stays signalled";
  CloseHandle(thread);
}

TEST(Threads, RunningThreadIsStillActiveAndCounted) {
  HANDLE gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Clears what earlier threads left, as the peak of 2 below must come from a and b alone.
  winplat::ResetPeakThreadCounts();
  HANDLE a = CreateThread(nullptr, 0, WaitOnEvent, gate, 0, nullptr);
  HANDLE b = CreateThread(nullptr, 0, WaitOnEvent, gate, 0, nullptr);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(a, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(a, 10), WAIT_TIMEOUT);
  EXPECT_EQ(winplat::LiveThreadCount(WaitOnEvent), 2u);
  EXPECT_EQ(winplat::PeakThreadCount(WaitOnEvent), 2u);
  EXPECT_FALSE(winplat::WaitForThreadsToEnd(10, WaitOnEvent)) << "both still wait";

  SetEvent(gate);
  EXPECT_TRUE(winplat::WaitForThreadsToEnd(10000, WaitOnEvent));
  EXPECT_EQ(winplat::LiveThreadCount(WaitOnEvent), 0u);
  EXPECT_EQ(winplat::PeakThreadCount(WaitOnEvent), 2u) << "the peak is kept until reset";
  EXPECT_EQ(WaitForSingleObject(a, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(b, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(b, &code));
  EXPECT_EQ(code, 7u);
  for (HANDLE h : {a, b, gate}) CloseHandle(h);
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResume) {
  std::atomic<bool> ran{false};
  struct Ctx {
    std::atomic<bool>* ran;
  } ctx{&ran};
  // A lambda passed as a plain function pointer cannot capture, so the flag is reached through
  // ctx.
  auto body = [](LPVOID p) -> DWORD {
    static_cast<Ctx*>(p)->ran->store(true);
    return 0;
  };
  HANDLE thread = CreateThread(nullptr, 0, body, &ctx, CREATE_SUSPENDED, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 30), WAIT_TIMEOUT);
  EXPECT_FALSE(ran.load());
  // ResumeThread returns the suspend count from before the call; 1 means this call lets the thread
  // run.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(ran.load());
  CloseHandle(thread);
}

TEST(Threads, HandleClosedEarlyDoesNotStopTheThread) {
  HANDLE gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, WaitOnEvent, gate, 0, nullptr);
  EXPECT_TRUE(CloseHandle(thread));
  SetEvent(gate);
  // With the handle gone, the thread is found by its start function. The gate must stay open until
  // then: a thread that had not yet looked it up would fail its wait.
  EXPECT_TRUE(winplat::WaitForThreadsToEnd(10000, WaitOnEvent));
  CloseHandle(gate);
}

TEST(CriticalSections, AreRecursiveAndExclusive) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);  // the same thread enters again
  std::atomic<bool> other_got_in{false};
  std::atomic<bool> other_tried{false};
  std::thread other([&] {
    // Tried from a second thread because the owner would simply enter again.
    EXPECT_FALSE(TryEnterCriticalSection(&section));
    other_tried = true;
    EnterCriticalSection(&section);
    other_got_in = true;
    LeaveCriticalSection(&section);
  });
  // The other thread must have tried while both entries are held, and wait
  // to enter, before this thread leaves once.
  EXPECT_TRUE(WaitUntil([&] { return other_tried.load(); }));
  EXPECT_TRUE(WaitUntil([&] { return winplat::ThreadsWaitingToEnter(&section) == 1; }));
  LeaveCriticalSection(&section);
  EXPECT_FALSE(other_got_in.load()) << "still held once";
  LeaveCriticalSection(&section);
  other.join();
  EXPECT_TRUE(other_got_in.load());
  EXPECT_EQ(winplat::ThreadsWaitingToEnter(&section), 0u);
  DeleteCriticalSection(&section);
}

TEST(CriticalSections, ProtectACounter) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  // A plain long, so only the section keeps the 4 times 1000 increments from losing some.
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        EnterCriticalSection(&section);
        ++counter;
        LeaveCriticalSection(&section);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 4000);
  DeleteCriticalSection(&section);
}

}  // namespace
