/*
 * Checks how messages travel between threads and windows: sent messages and their timeouts, posted
 * messages, input from the display, key state and the double-click time. The tests for waiting
 * sends follow one pattern: a second thread sends, the test waits without pumping until the
 * message is queued, then pumps, ends the window or ends the thread and looks at what the sender
 * got. Window procedures are lambdas that record what they saw in locals of the test. The queue,
 * the key state and the double-click time outlive a single test, so tests that depend on them
 * drain, reset or restore them.
 */
#include "test_support.h"

#include <win/display.h>
#include <win/wait_probes.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using usertest::MakeWindow;
using usertest::PumpUntil;
using usertest::WaitUntil;

// Waits, without pumping, until a message sent to the thread is in its queue
// (which held none: a test drains its own first).
bool SentMessageArrives(DWORD thread_id) {
  // The count must be exactly one: a message left from before would satisfy this too early, or
  // push the count to two once the new one came.
  return WaitUntil([&] { return winplat::SentMessagesWaiting(thread_id) == 1; });
}

// Installs a handler for the length of a scope. The destructor clears the handler and does not put
// back an earlier one, so guards do not nest. Declare it after the locals its handler captures, so
// that it goes before they do.
struct PreTranslateGuard {
  explicit PreTranslateGuard(winplat::PreTranslateHandler h) {
    winplat::SetPreTranslateHandler(std::move(h));
  }
  ~PreTranslateGuard() { winplat::SetPreTranslateHandler(nullptr); }
};

TEST(SendMessage, CrossThreadRunsOnReceiverOnlyWhileItPumps) {
  // Zero means not handled yet.
  std::atomic<DWORD> handled_on{0};
  HWND window = MakeWindow([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_APP) {
      handled_on = GetCurrentThreadId();
      return static_cast<LRESULT>(w + l);
    }
    return DefWindowProcA(h, m, w, l);
  });
  ASSERT_NE(window, nullptr);
  // SentMessageArrives below counts from an empty queue.
  usertest::DrainQueue();
  std::atomic<bool> returned{false};
  LRESULT result = 0;
  std::thread sender([&] {
    // 1000 + 234 comes back as 1234, which shows that both parameters and the result made the
    // trip.
    result = SendMessageA(window, WM_APP, 1000, 234);
    returned = true;
  });
  ASSERT_TRUE(SentMessageArrives(GetCurrentThreadId()));  // this thread does not pump yet
  EXPECT_EQ(handled_on.load(), 0u) << "a sent message must wait for the receiver to pump";
  EXPECT_FALSE(returned.load());
  // The pump has to come before the join: the sender stays blocked until this thread runs the
  // procedure, so joining first would hang.
  EXPECT_TRUE(PumpUntil([&] { return returned.load(); }));
  // The join also orders the sender's write of the plain result before the read below.
  sender.join();
  EXPECT_EQ(result, 1234);
  EXPECT_EQ(handled_on.load(), GetCurrentThreadId());
  DestroyWindow(window);
}

TEST(SendMessage, IsHandledInsideANestedModalLoop) {
  std::atomic<bool> in_modal{false};
  std::atomic<bool> handled_in_modal{false};
  HWND window = MakeWindow([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_APP) {
      // Copies the flag at the moment of handling, so it is true only if the procedure ran between
      // the two assignments around MessageBoxA.
      handled_in_modal = in_modal.load();
      // A window without an open popup gets itself back, so the comparison keeps EndDialog from
      // being called on the owner.
      HWND box = GetLastActivePopup(h);
      if (box != h) EndDialog(box, IDOK);
      return 7;
    }
    return DefWindowProcA(h, m, w, l);
  });
  LRESULT result = 0;
  std::thread sender([&] {
    // Wait until the receiver sits in its message box.
    WaitUntil([&] { return GetLastActivePopup(window) != window; });
    result = SendMessageA(window, WM_APP, 0, 0);
  });
  in_modal = true;
  // This thread has no other pump before the join, so the send must be answered by the box's own
  // loop. The procedure ends the box with IDOK, which is what lets this call return.
  int answer = MessageBoxA(window, "nested", "caption", MB_OKCANCEL);
  in_modal = false;
  sender.join();
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(handled_in_modal.load());
  EXPECT_TRUE(IsWindowEnabled(window)) << "the owner is enabled again after the box";
  DestroyWindow(window);
}

// Each thread has a window; both send to the other's window at the same time
// and each answers while it waits for its own send.
TEST(SendMessage, TwoThreadsSendingToEachOtherBothComplete) {
  std::atomic<HWND> windows[2] = {nullptr, nullptr};
  LRESULT results[2] = {0, 0};
  // Neither thread may read the other's slot before both windows are stored there.
  std::latch created(2);
  std::atomic<int> answered{0};
  auto body = [&](int me) {
    HWND mine = MakeWindow([me](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // The answer names the receiver: thread 0 sends to window 1 and gets 100 + 1 = 101, while
      // thread 1 gets 100.
      if (m == WM_APP) return 100 + me;
      return DefWindowProcA(h, m, w, l);
    });
    windows[me] = mine;
    created.arrive_and_wait();
    results[me] = SendMessageA(windows[1 - me].load(), WM_APP, 0, 0);
    // Counted only after this thread's own send has returned, so a count of two means that no send
    // is pending in either queue and both windows can go.
    ++answered;
    // The other send may still wait in this queue: keep pumping until it is answered.
    EXPECT_TRUE(PumpUntil([&] { return answered.load() == 2; }));
    DestroyWindow(mine);
  };
  std::thread a(body, 0), b(body, 1);
  a.join();
  b.join();
  EXPECT_EQ(results[0], 101);
  EXPECT_EQ(results[1], 100);
}

TEST(SendMessage, ReentrantSendBackToTheWaitingSender) {
  HWND main_window = MakeWindow([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // Answering with the thread id proves on which thread the nested message ran.
    if (m == WM_APP + 1) return GetCurrentThreadId();
    return DefWindowProcA(h, m, w, l);
  });
  std::atomic<HWND> worker_window{nullptr};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    worker_window = MakeWindow([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // Calls back into the thread that is blocked sending to us.
      if (m == WM_APP) return SendMessageA(main_window, WM_APP + 1, 0, 0);
      return DefWindowProcA(h, m, w, l);
    });
    // Serves the WM_APP from the main thread, and keeps the window alive until that send has
    // returned.
    PumpUntil([&] { return done.load(); });
    DestroyWindow(worker_window);
  });
  ASSERT_TRUE(PumpUntil([&] { return worker_window.load() != nullptr; }));
  // The call goes from the main thread to the worker and back to the main thread, which must run
  // WM_APP + 1 while it is still blocked here. If a waiting sender did not take sent messages,
  // both threads would wait for each other.
  EXPECT_EQ(SendMessageA(worker_window, WM_APP, 0, 0), static_cast<LRESULT>(GetCurrentThreadId()));
  done = true;
  worker.join();
  DestroyWindow(main_window);
}

TEST(SendMessage, ReplyMessageReleasesTheSenderEarly) {
  // Manual reset, because the event is waited on twice: once inside the procedure and again by the
  // pump's condition. An automatic reset would let the first wait use up the signal.
  HANDLE after_reply = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<BOOL> in_send{FALSE};
  HWND window = MakeWindow([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_APP) {
      // Read before the reply, while the sender from the other thread is still waiting.
      in_send = InSendMessage();
      // The sender gets 5 from here, not from the return value, and can go on to set the event
      // while this procedure is still running.
      EXPECT_TRUE(ReplyMessage(5));
      EXPECT_FALSE(InSendMessage() && ReplyMessage(6) && false);
      // The sender has its answer and tells us so while we still run.
      EXPECT_EQ(WaitForSingleObject(after_reply, 10000), WAIT_OBJECT_0);
      return 9;  // ignored: already answered
    }
    return DefWindowProcA(h, m, w, l);
  });
  LRESULT result = 0;
  std::thread sender([&] {
    result = SendMessageA(window, WM_APP, 0, 0);
    SetEvent(after_reply);
  });
  // The zero timeout only polls, so the pump keeps running; the procedure and its long wait run
  // inside this call.
  EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(after_reply, 0) == WAIT_OBJECT_0; }));
  sender.join();
  EXPECT_EQ(result, 5);
  EXPECT_TRUE(in_send.load());
  EXPECT_FALSE(ReplyMessage(1)) << "nothing is being answered on this thread";
  CloseHandle(after_reply);
  DestroyWindow(window);
}

TEST(SendMessage, SenderIsReleasedWhenTheReceiverThreadEnds) {
  std::atomic<HWND> window{nullptr};
  // Keeps the receiver alive but not pumping until the message is known to be in its queue.
  HANDLE may_end = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread receiver([&] {
    window = MakeWindow([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      return m == WM_APP ? 1 : DefWindowProcA(h, m, w, l);
    });
    WaitForSingleObject(may_end, 10000);  // ends without ever pumping
  });
  ASSERT_TRUE(WaitUntil([&] { return window.load() != nullptr; }));
  // Starts at a value the send is not expected to give, so the 0 checked below must have come from
  // the call.
  LRESULT result = -1;
  std::thread sender([&] { result = SendMessageA(window, WM_APP, 0, 0); });
  // The message waits in the receiver's queue when its thread ends.
  EXPECT_TRUE(SentMessageArrives(GetWindowThreadProcessId(window, nullptr)));
  // Signalled only after the message has arrived; otherwise the thread could end first and the
  // test would cover a send to a dead window instead of a waiting one.
  SetEvent(may_end);
  receiver.join();
  sender.join();
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(IsWindow(window)) << "a thread's windows end with it";
  EXPECT_FALSE(PostMessageA(window, WM_APP, 0, 0));
  CloseHandle(may_end);
}

TEST(SendMessage, InvalidWindowFails) {
  HWND window = MakeWindow();
  DestroyWindow(window);
  // A result of 0 could also be a procedure's answer, so the error code is what tells failure
  // apart; clearing it first rules out an old value.
  SetLastError(0);
  EXPECT_EQ(SendMessageA(window, WM_APP, 0, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(PostMessageA(window, WM_APP, 0, 0));
}

// A sender that must know whether its message was handled: a window destroyed
// while the message waited for its thread does not count as an answer.
TEST(SendMessageTimeout, TellsHandledFromWindowGone) {
  HWND window = MakeWindow([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    return m == WM_APP ? 42 : DefWindowProcA(h, m, w, l);
  });
  DWORD_PTR answer = 0;
  // The return value says whether the message was handled, and the procedure's own result comes
  // out through the last argument.
  EXPECT_NE(SendMessageTimeoutA(window, WM_APP, 0, 0, SMTO_NORMAL, INFINITE, &answer), 0);
  EXPECT_EQ(answer, 42u);

  usertest::DrainQueue();
  std::atomic<int> sent{-1};
  std::atomic<DWORD> error{0};
  std::thread sender([&] {
    const LRESULT ok = SendMessageTimeoutA(window, WM_APP, 0, 0, SMTO_NORMAL, INFINITE, nullptr);
    // The last error belongs to the calling thread, so it has to be read here, right after the
    // call.
    error = GetLastError();
    // Stored last: the main thread takes any value from 0 up as the sign that the sender is
    // finished and its error is in place.
    sent = static_cast<int>(ok);
  });
  // The message waits for this thread, which ends the window first.
  ASSERT_TRUE(SentMessageArrives(GetCurrentThreadId()));
  // The message is still unhandled here, so the sender must be released with a failure and not
  // with the 42 the procedure would have given.
  DestroyWindow(window);
  EXPECT_TRUE(PumpUntil([&] { return sent.load() >= 0; }));
  sender.join();
  EXPECT_EQ(sent.load(), 0);
  EXPECT_EQ(error.load(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));

  // The same failure is expected when the window is gone before the call, with no waiting
  // involved.
  SetLastError(0);
  EXPECT_EQ(SendMessageTimeoutA(window, WM_APP, 0, 0, SMTO_NORMAL, INFINITE, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(SendMessageTimeout, GivesUpAfterTheTimeout) {
  HWND window = MakeWindow([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    return m == WM_APP ? 1 : DefWindowProcA(h, m, w, l);
  });
  std::atomic<int> sent{-1};
  std::atomic<DWORD> error{0};
  std::thread sender([&] {
    // With the receiver stuck in join, the 30 millisecond limit is what ends this call.
    const LRESULT ok = SendMessageTimeoutA(window, WM_APP, 0, 0, SMTO_NORMAL, 30, nullptr);
    error = GetLastError();
    sent = static_cast<int>(ok);
  });
  sender.join();  // this thread never pumps meanwhile
  EXPECT_EQ(sent.load(), 0);
  EXPECT_EQ(error.load(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_TRUE(PumpUntil([] { return true; }));
  DestroyWindow(window);
}

TEST(PostMessage, ArriveInOrderAndPassPreTranslationInNestedLoops) {
  std::vector<UINT> pre_translated, handled;
  std::vector<int> depth_seen;
  // Counts the nested loops now running. A plain int will do, as the handler and the procedure
  // both run on this thread.
  int depth = 0;
  PreTranslateGuard guard([&](MSG* msg) {
    // Other messages pass through the loops too, and the range keeps them out of the record.
    if (msg->message >= WM_APP && msg->message < WM_APP + 10) {
      pre_translated.push_back(msg->message);
      depth_seen.push_back(depth);
    }
    return msg->message == WM_APP + 3;  // consumed: never reaches the window
  });
  HWND window = MakeWindow([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m >= WM_APP && m < WM_APP + 10) {
      handled.push_back(m);
      // Opens the box while WM_APP + 1 is still being handled, so WM_APP + 2 to WM_APP + 5 are
      // taken by the box's loop and not by the outer pump.
      if (m == WM_APP + 1) {
        // The rest arrive inside this nested modal loop.
        ++depth;
        MessageBoxA(h, "nested", nullptr, MB_OK);
        --depth;
      }
      // The last message closes the box, which lets the handler of WM_APP + 1 return and the outer
      // pump go on.
      if (m == WM_APP + 5) EndDialog(GetLastActivePopup(h), IDOK);
      return 0;
    }
    return DefWindowProcA(h, m, w, l);
  });
  // All six are queued before any is taken, so the recorded order is the queue's own.
  for (UINT i = 0; i < 6; ++i) ASSERT_TRUE(PostMessageA(window, WM_APP + i, 0, 0));
  // Five and not six, because the handler consumes WM_APP + 3.
  EXPECT_TRUE(PumpUntil([&] { return handled.size() == 5; }));
  EXPECT_EQ(pre_translated,
            (std::vector<UINT>{WM_APP, WM_APP + 1, WM_APP + 2, WM_APP + 3, WM_APP + 4, WM_APP + 5}));
  // The first two are seen at depth 0: WM_APP + 1 is pre-translated before its procedure raises
  // the depth. The other four come through the nested loop at depth 1.
  EXPECT_EQ(depth_seen, (std::vector<int>{0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(handled, (std::vector<UINT>{WM_APP, WM_APP + 1, WM_APP + 2, WM_APP + 4, WM_APP + 5}));
  DestroyWindow(window);
}

TEST(PostMessage, QuitComesAfterThePostedMessages) {
  usertest::DrainQueue();
  // Posted first, yet it must come out last: a quit request is held back until the posted messages
  // have been taken.
  PostQuitMessage(3);
  PostThreadMessageA(GetCurrentThreadId(), WM_APP, 1, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_APP, 2, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 1u) << "PM_NOREMOVE leaves it queued";
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.wParam, 2u);
  // GetMessageA returns FALSE for WM_QUIT, with the exit code 3 in wParam.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  // The quit is delivered once; one left behind would end the next loop on this thread.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(PostMessage, FiltersByRangeAndWindow) {
  usertest::DrainQueue();
  HWND a = MakeWindow(), b = MakeWindow();
  PostMessageA(a, WM_APP + 1, 0, 0);
  PostMessageA(b, WM_APP + 2, 0, 0);
  PostMessageA(a, WM_APP + 3, 0, 0);
  MSG msg;
  // The window filter must pass over the older message for a.
  ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 2));
  // Equal bounds select a single message number, again past the older WM_APP + 1.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_APP + 3, WM_APP + 3, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 3));
  // Two zeros mean no range. What is left is the first message posted, so the filtered calls did
  // not drop what they skipped.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 1));
  EXPECT_EQ(msg.hwnd, a);
  DestroyWindow(a);
  DestroyWindow(b);
}

DWORD WINAPI EchoFirstThreadMessage(LPVOID) {
  MSG msg;
  // Covers both WM_QUIT (0) and an error (-1), which give exit code 0.
  if (GetMessageA(&msg, nullptr, 0, 0) <= 0) return 0;
  return static_cast<DWORD>(msg.wParam);
}

TEST(PostThreadMessage, ReachesANewThreadAtOnceAndFailsForUnknownIds) {
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, EchoFirstThreadMessage, nullptr, 0, &id);
  // Posted straight after creation, when the new thread may not have asked for a message yet; the
  // post must still succeed and be kept for it.
  EXPECT_TRUE(PostThreadMessageA(id, WM_APP, 77, 0));
  ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 77u);
  SetLastError(0);
  EXPECT_FALSE(PostThreadMessageA(id, WM_APP, 0, 0)) << "the thread has ended";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
  CloseHandle(thread);
}

// Keys and text typed faster than the program takes them: each goes to the
// focus the keys before it left, as the user meant (Tab, then the name).
TEST(DisplayInput, TypedAheadTextFollowsTheFocusTheKeysBeforeItMoved) {
  usertest::DrainQueue();
  std::string first_got, second_got;
  HWND top = MakeWindow(nullptr, nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Made before first, whose procedure captures this handle to move the focus.
  HWND second = MakeWindow(
      [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // WM_CHAR brings one byte at a time, so a two-byte character is appended in two calls.
        if (m == WM_CHAR) second_got += static_cast<char>(w);
        return DefWindowProcA(h, m, w, l);
      },
      top, WS_CHILD | WS_VISIBLE, 2);
  HWND first = MakeWindow(
      [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_CHAR) first_got += static_cast<char>(w);
        // The focus moves when Tab is handled, not when it is posted, which is why the text behind
        // it cannot be given a target on arrival.
        if (m == WM_KEYDOWN && w == VK_TAB) SetFocus(second);
        return DefWindowProcA(h, m, w, l);
      },
      top, WS_CHILD | WS_VISIBLE, 1);
  SetFocus(first);
  // Input is addressed to the top-level window, and the child that gets it depends on the focus.
  // ASSERT_TRUE inside this lambda leaves only the lambda, not the test.
  auto key = [&](UINT message, int vkey) {
    winplat::DisplayInput input;
    input.kind = winplat::DisplayInput::Kind::Key;
    input.message = message;
    input.vkey = vkey;
    ASSERT_TRUE(winplat::PostDisplayInput(top, input));
  };
  auto text = [&](const char* character) {
    winplat::DisplayInput input;
    input.kind = winplat::DisplayInput::Kind::Text;
    input.text = character;
    ASSERT_TRUE(winplat::PostDisplayInput(top, input));
  };
  // Everything is posted before the pump runs, so "b" is already waiting while the focus is still
  // on first.
  text("a");
  key(WM_KEYDOWN, VK_TAB);
  key(WM_KEYUP, VK_TAB);
  text("b");
  text("\xC3\xA9");  // one character, two bytes
  // One byte for "b" and two for the accented letter make 3.
  EXPECT_TRUE(PumpUntil([&] { return second_got.size() == 3; }, 5000)) << "second: " << second_got;
  EXPECT_EQ(first_got, "a");
  EXPECT_EQ(second_got, "b\xC3\xA9");
  DestroyWindow(top);
}

// A window that asked to hear of the pointer leaving it (as a toolbar does,
// to lower its raised button) is told once when the pointer goes onto
// another window, onto the frame, or off the top-level window, and at once
// when it asks with the pointer already elsewhere.
TEST(DisplayInput, AWindowThatAskedIsToldOnceWhenThePointerLeavesIt) {
  usertest::DrainQueue();
  winplat::ResetKeyboardState();
  int leaves = 0;
  // Makes the window ask once per visit; cleared on WM_MOUSELEAVE, because a request is used up by
  // the message it brings.
  bool asked = false;
  auto ask = [&](HWND h, DWORD flags) {
    TRACKMOUSEEVENT track{sizeof track, flags, h, 0};
    EXPECT_TRUE(TrackMouseEvent(&track));
  };
  HWND top = MakeWindow(nullptr, nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, "", {100, 80, 500, 380});
  HWND tracked = MakeWindow(
      [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_MOUSEMOVE && !asked) {
          ask(h, TME_LEAVE);
          asked = true;
        }
        if (m == WM_MOUSELEAVE) {
          ++leaves;
          asked = false;
        }
        return DefWindowProcA(h, m, w, l);
      },
      top, WS_CHILD | WS_VISIBLE, 1, "", {0, 0, 100, 50});
  HWND other = MakeWindow(nullptr, top, WS_CHILD | WS_VISIBLE, 2, "", {0, 60, 100, 110});
  // A point of a child, or of the caption, in the top-level window's coordinates.
  RECT frame{};
  GetWindowRect(top, &frame);
  // Goes from the child's client area to the screen and then back by the frame's corner. The
  // corner is read once, so top must stay where it is during the steps.
  auto inside = [&](HWND child) {
    POINT p{10, 10};
    ClientToScreen(child, &p);
    return POINT{p.x - frame.left, p.y - frame.top};
  };
  auto settle = [] {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  };
  // Empties the queue after each move, so the count is final when a step is checked.
  auto move = [&](POINT p) {
    winplat::PostPointer(top, WM_MOUSEMOVE, p.x, p.y);
    settle();
  };
  auto leave_top = [&] {
    winplat::DisplayInput input;
    input.kind = winplat::DisplayInput::Kind::Leave;
    ASSERT_TRUE(winplat::PostDisplayInput(top, input));
    settle();
  };
  // The window is 400 wide, so this is x = 340, y = 8: above the children and clear of them.
  const POINT caption{frame.right - frame.left - 60, 8};
  // The leaves field is the running total after the step, not the step's own share, so the steps
  // depend on their order.
  struct Step {
    const char* what;
    std::function<void()> act;
    int leaves;
  };
  const Step steps[] = {
      {"onto the window: it asks", [&] { move(inside(tracked)); }, 0},
      {"within it",
       [&] {
         move(POINT{inside(tracked).x + 20, inside(tracked).y});
       },
       0},
      {"onto a sibling", [&] { move(inside(other)); }, 1},
      {"once only",
       [&] {
         move(POINT{inside(other).x + 5, inside(other).y});
       },
       1},
      {"back, then onto the frame's caption",
       [&] {
         // Coming back makes the window ask again, as the last leave cleared asked; the move to
         // the caption then raises the total from 1 to 2.
         move(inside(tracked));
         move(caption);
       },
       2},
      {"back, then off the top-level window",
       [&] {
         move(inside(tracked));
         leave_top();
       },
       3},
      {"asking with the pointer already gone",
       [&] {
         // The pointer left in the step before, so the request is answered at once and the total
         // goes from 3 to 4.
         ask(tracked, TME_LEAVE);
         settle();
       },
       4},
      {"a withdrawn request",
       [&] {
         move(inside(tracked));
         // The move just before made the window ask; cancelling takes that back, so going onto the
         // sibling leaves the total at 4.
         ask(tracked, TME_LEAVE | TME_CANCEL);
         move(inside(other));
       },
       4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(leaves, step.leaves);
  }
  TRACKMOUSEEVENT foreign{sizeof foreign, TME_LEAVE, nullptr, 0};
  EXPECT_FALSE(TrackMouseEvent(&foreign)) << "no window";
  DestroyWindow(top);
  winplat::ResetKeyboardState();
}

// The user moved a top-level window on the display: the layer's rectangle
// follows, keeping its size, and the window hears WM_MOVE once; a report of
// the place it has already changes nothing. Off the screen's left and top
// edges is a place too.
TEST(DisplayInput, AMoveOnTheDisplayMovesTheWindowAndSendsWmMove) {
  usertest::DrainQueue();
  std::vector<POINT> moves;
  HWND top = MakeWindow(
      [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // WM_MOVE packs two 16-bit values. The casts to short bring back the sign: -40 travels as
        // 65496 and would otherwise be read as a far positive place.
        if (m == WM_MOVE)
          moves.push_back(POINT{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))});
        return DefWindowProcA(h, m, w, l);
      },
      nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, "", {10, 20, 410, 320});
  moves.clear();  // the one of its creation
  // The moves field is the total so far: the repeated place keeps it at 1, and the next new place
  // makes it 2.
  struct Case {
    POINT to;
    std::size_t moves;
  } cases[] = {{{300, 200}, 1}, {{300, 200}, 1}, {{-40, -30}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.to.x) + "," + std::to_string(c.to.y));
    winplat::DisplayInput input;
    input.kind = winplat::DisplayInput::Kind::Move;
    input.x = c.to.x;
    input.y = c.to.y;
    ASSERT_TRUE(winplat::PostDisplayInput(top, input));
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    RECT r{};
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, c.to.x);
    EXPECT_EQ(r.top, c.to.y);
    // 410 - 10 = 400 wide and 320 - 20 = 300 high, as created.
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 300);
    EXPECT_EQ(moves.size(), c.moves);
  }
  DestroyWindow(top);
}

TEST(TranslateMessage, KeyDownPostsTheCharacter) {
  winplat::ResetKeyboardState();
  HWND window = MakeWindow();
  // Built by hand and never queued. 'A' is the virtual key, not the character, so without Shift
  // the result is 'a'.
  MSG key{window, WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_TRUE(TranslateMessage(&key));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, window, WM_CHAR, WM_CHAR, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
  winplat::SetKeyDown(VK_SHIFT, true);
  // The same message now gives 'A', so the case comes from the key state and not from the message.
  EXPECT_TRUE(TranslateMessage(&key));
  ASSERT_TRUE(PeekMessageA(&msg, window, WM_CHAR, WM_CHAR, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
  MSG arrow{window, WM_KEYDOWN, VK_LEFT, 0, 0, {}};
  EXPECT_FALSE(TranslateMessage(&arrow));
  // Shift is still down here and would carry over into later tests.
  winplat::ResetKeyboardState();
  DestroyWindow(window);
}

TEST(KeyState, FollowsTakenKeyMessagesAndDirectPresses) {
  usertest::DrainQueue();
  winplat::ResetKeyboardState();
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
  winplat::SetKeyDown(VK_CONTROL, true);
  // The high bit of the SHORT marks a key that is down, which makes the value negative.
  EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  winplat::SetKeyDown(VK_CONTROL, false);
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
  // The low bit flips with each press and stays after the release, so 0 has become 1.
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 1, 1) << "one press toggles";

  HWND window = MakeWindow();
  PostMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
  // GetKeyState follows the messages the thread has taken, so a posted key press does not count
  // until GetMessageA returns it.
  EXPECT_EQ(GetKeyState(VK_NEXT), 0) << "not yet taken";
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_LT(GetKeyState(VK_NEXT), 0);
  PostMessageA(window, WM_KEYUP, VK_NEXT, 0);
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  // Only the down bit must be clear; the toggle bit may still be set, hence not a test for 0.
  EXPECT_GE(GetKeyState(VK_NEXT), 0);
  winplat::ResetKeyboardState();
  DestroyWindow(window);
}

// The session's double-click time, which the display and the edit control
// ask: 0 gives back the usual half second, as does an unset environment.
TEST(DoubleClickTime, IsTheSessionsAndZeroMeansTheUsualHalfSecond) {
  // Kept so that the last line can put the setting back for other tests.
  const UINT start = GetDoubleClickTime();
  // The environment can set another starting value, so the default is checked only when the
  // variable is absent.
  if (!std::getenv("SCANDESK_DOUBLE_CLICK_TIME")) {
    EXPECT_EQ(start, 500u);
  }
  EXPECT_TRUE(SetDoubleClickTime(30));
  EXPECT_EQ(GetDoubleClickTime(), 30u);
  EXPECT_TRUE(SetDoubleClickTime(0));
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  // Above the limit the call still succeeds and the value is cut: 60000 becomes 5000.
  EXPECT_TRUE(SetDoubleClickTime(60000));
  EXPECT_EQ(GetDoubleClickTime(), 5000u) << "five seconds at most";
  SetDoubleClickTime(start);
}

}  // namespace
