// Posting, sending and taking messages.
#include "user_state.h"

#include <win/errors.h>
#include <win/input.h>
#include <win/wait_probes.h>

#include <cctype>
#include <chrono>

namespace winplat::user {
namespace {

// Both bounds 0 means no filter. Otherwise both ends belong to the range.
bool InRange(UINT message, UINT low, UINT high) {
  return (low == 0 && high == 0) || (message >= low && message <= high);
}

// A window filter of (HWND)-1 takes only thread messages.
bool Matches(const MSG& msg, HWND filter, UINT low, UINT high) {
  if (filter == reinterpret_cast<HWND>(-1)) {
    if (msg.hwnd) return false;
  } else if (filter && msg.hwnd != filter) {
    return false;
  }
  return InRange(msg.message, low, high);
}

// Milliseconds of the timer clock cut to 32 bits, so the value wraps after about 49.7 days.
DWORD MessageTime() {
  return static_cast<DWORD>(GetTimerClock()->NowMs());
}

// A window of this thread that waits to be painted.
bool FindPaint(DWORD thread_id, HWND filter, UINT low, UINT high, MSG* msg) {
  // WM_PAINT never lies in the queue: it is made here from the window's needs_paint flag. The flag
  // is not cleared here, so the same window is found again until something else clears it.
  if (!InRange(WM_PAINT, low, high) || filter == reinterpret_cast<HWND>(-1)) return false;
  std::lock_guard lock(UserLock());
  for (Window* w : WindowsLocked()) {
    if (w->thread_id != thread_id || !w->needs_paint || w->destroying) continue;
    if (filter && w->handle != filter) continue;
    bool visible = true;
    // A child counts as visible only if its parents up to the top-level window are visible too.
    for (Window* v = w; v; v = (v->style & WS_CHILD) ? FindWindowLocked(v->parent) : nullptr) {
      if (!(v->style & WS_VISIBLE)) {
        visible = false;
        break;
      }
      if (!(v->style & WS_CHILD)) break;
    }
    if (!visible) continue;
    *msg = MSG{w->handle, WM_PAINT, 0, 0, MessageTime(), POINT{}};
    return true;
  }
  return false;
}

// Takes the next message of the calling thread's queue in Windows' order,
// waiting up to wait_ms (INFINITE: for ever) for one to come. Sent messages
// run meanwhile.
}  // namespace

// The order is sent messages, posted ones, WM_QUIT, painting, then timers. False means that the
// time ran out, so a call with INFINITE returns only with a message. With remove false, a posted
// message or WM_QUIT stays for the next call.
bool Retrieve(MSG* msg, HWND filter, UINT low, UINT high, bool remove, DWORD wait_ms) {
  auto queue = CurrentQueue();
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms == INFINITE ? 0 : wait_ms);
  for (;;) {
    // Runs with no lock held, since the window procedures it calls may post to this same queue.
    ProcessIncomingSent(queue);
    std::uint64_t seen;
    MSG keyboard{};
    std::ptrdiff_t keyboard_at = -1;
    {
      std::lock_guard lock(queue->mutex);
      // A sent message slipped in before the lock was taken; going round again keeps sent messages
      // ahead of posted ones.
      if (!queue->incoming.empty()) continue;
      for (auto it = queue->posted.begin(); it != queue->posted.end(); ++it) {
        if (!Matches(*it, filter, low, high)) continue;
        if (IsKeyboardDisplayInput(*it)) {
          // Turned into its messages outside this lock (finding the focus
          // takes the windows' lock), which are then taken in its place.
          keyboard = *it;
          keyboard_at = it - queue->posted.begin();
          queue->posted.erase(it);
          break;
        }
        *msg = *it;
        if (remove) queue->posted.erase(it);
        // Kept for GetMessageTime, also when the message is only peeked at.
        queue->message_time = msg->time;
        return true;
      }
      if (keyboard_at < 0) {
        if (queue->quit) {
          // WM_QUIT comes after every posted message, whatever the filter.
          *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue->quit_code), 0, MessageTime(), POINT{}};
          if (remove) queue->quit = false;
          return true;
        }
        // Read under the same lock as the search that found nothing. A message queued after this
        // raises wake_seq, so the wait below ends at once and no wake-up is lost.
        seen = queue->wake_seq;
      }
    }
    if (keyboard_at >= 0) {
      const std::vector<MSG> messages = KeyboardInputMessages(keyboard);
      std::lock_guard lock(queue->mutex);
      // Only this thread takes messages out: the place is still the same.
      const auto at =
          std::min<std::ptrdiff_t>(keyboard_at, static_cast<std::ptrdiff_t>(queue->posted.size()));
      // The new messages go where the raw input stood, which keeps the typing order. The next
      // round applies the filter to each of them; if there are none, the input is simply gone.
      queue->posted.insert(queue->posted.begin() + at, messages.begin(), messages.end());
      continue;
    }
    // Called with the queue's mutex free, because FindPaint takes the windows' lock.
    if (FindPaint(queue->thread_id, filter, low, high, msg)) return true;
    std::unique_lock lock(queue->mutex);
    std::uint64_t timer_ms = UINT64_MAX;
    // If no timer is due, timer_ms limits the wait below; UINT64_MAX means no timer limits it.
    if (TakeDueTimerLocked(*queue, filter, low, high, remove, msg, &timer_ms)) return true;
    // A pure peek leaves here, before the display step, so it neither waits nor triggers
    // DisplayIdle.
    if (wait_ms == 0) return false;
    // CallWindow sets this flag after every window procedure it runs.
    if (queue->display_changed.load(std::memory_order_relaxed)) {
      // Everything is painted and nothing waits: the moment a display takes
      // this thread's pictures. Messages may come meanwhile.
      lock.unlock();
      DisplayIdle(*queue);
      continue;
    }
    auto changed = [&] { return queue->wake_seq != seen || !queue->incoming.empty(); };
    auto until = std::chrono::steady_clock::time_point::max();
    if (timer_ms != UINT64_MAX)
      until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timer_ms);
    if (wait_ms != INFINITE) {
      // Tested only after a full search, so a message that came just before the deadline is still
      // returned.
      if (std::chrono::steady_clock::now() >= deadline) return false;
      until = std::min(until, deadline);
    }
    if (until == std::chrono::steady_clock::time_point::max()) {
      queue->cv.wait(lock, changed);
    } else {
      queue->cv.wait_until(lock, until, changed);
    }
  }
}

namespace {

// Alive is tested under the same lock as the insertion, so nothing joins the queue of a thread
// that has ended. The new wake_seq is what lets a waiting Retrieve see the change.
bool Enqueue(const std::shared_ptr<ThreadQueue>& queue, const MSG& msg) {
  {
    std::lock_guard lock(queue->mutex);
    if (!queue->alive) return false;
    queue->posted.push_back(msg);
    ++queue->wake_seq;
  }
  queue->cv.notify_all();
  return true;
}

// A null sender means that nobody waits for the answer, and ReplyMessage then refuses.
std::shared_ptr<SentMessage> MakeSent(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                      std::shared_ptr<ThreadQueue> sender) {
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = hwnd;
  sent->message = message;
  sent->wparam = wparam;
  sent->lparam = lparam;
  sent->sender = std::move(sender);
  return sent;
}

// These go into incoming, apart from posted, so that Retrieve can run them first and a waiting
// sender can serve them without touching its posted messages.
bool EnqueueSent(const std::shared_ptr<ThreadQueue>& queue, std::shared_ptr<SentMessage> sent) {
  {
    std::lock_guard lock(queue->mutex);
    if (!queue->alive) return false;
    queue->incoming.push_back(std::move(sent));
    ++queue->wake_seq;
  }
  queue->cv.notify_all();
  return true;
}

std::mutex pre_translate_mutex;
PreTranslateHandler& PreTranslateSlot() {
  // Allocated once and never deleted, so the slot stays usable while the process shuts down.
  static PreTranslateHandler* handler = new PreTranslateHandler;
  return *handler;
}

// The character a key-down makes, or 0.
char CharacterOf(WPARAM vkey) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  // Letter key codes equal the capital letters: 65 gives 'a' without Shift and 'A' with it.
  if (vkey >= 'A' && vkey <= 'Z')
    return static_cast<char>(shift ? vkey : std::tolower(static_cast<int>(vkey)));
  if (vkey >= '0' && vkey <= '9' && !shift) return static_cast<char>(vkey);
  switch (vkey) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return '\r';
    case VK_BACK:
      return '\b';
    case VK_TAB:
      return '\t';
    case VK_ESCAPE:
      return 27;
    case VK_ADD:
      return '+';
    case VK_SUBTRACT:
      return '-';
    case VK_OEM_PLUS:
      return shift ? '+' : '=';
    case VK_OEM_MINUS:
      return shift ? '_' : '-';
    default:
      return 0;
  }
}

}  // namespace

// Found tells a missing window from a procedure that answered 0; a window without a procedure
// counts as found. The hooks run before the lookup, so a window that a hook destroys is noticed.
LRESULT CallWindow(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool sent, bool sent_by_this_thread,
                   bool* found) {
  if (found) *found = false;
  if (sent) RunCallWndProcHooks(hwnd, message, wparam, lparam, sent_by_this_thread);
  WNDPROC proc;
  {
    std::lock_guard lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w) return 0;
    // Copied under the lock and called after it is released, because the procedure may call any
    // window function.
    proc = w->proc;
  }
  if (found) *found = true;
  if (!proc) return 0;
  const LRESULT result = proc(hwnd, message, wparam, lparam);
  // Tells Retrieve to let the display take the pictures once this thread has nothing else to do.
  CurrentQueue()->display_changed.store(true, std::memory_order_relaxed);
  return result;
}

void SendOrNotify(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  SendNotifyMessageA(hwnd, message, wparam, lparam);
}

}  // namespace winplat::user

namespace winplat {

void SetPreTranslateHandler(PreTranslateHandler handler) {
  std::lock_guard lock(user::pre_translate_mutex);
  user::PreTranslateSlot() = std::move(handler);
}

bool PreTranslate(MSG* msg) {
  PreTranslateHandler handler;
  {
    std::lock_guard lock(user::pre_translate_mutex);
    // The handler is copied and called without the lock, so it may itself set another handler.
    handler = user::PreTranslateSlot();
  }
  return handler && handler(msg);
}

std::size_t SentMessagesWaiting(DWORD thread_id) {
  std::shared_ptr<user::ThreadQueue> queue = user::FindQueue(thread_id);
  if (!queue) return 0;
  std::lock_guard lock(queue->mutex);
  return queue->incoming.size();
}

// The message is only looked at and stays queued. Messages sent by other threads still run
// meanwhile; false means that the time ran out.
bool WaitMessageTimeout(DWORD timeout_ms) {
  MSG ignored;
  return user::Retrieve(&ignored, nullptr, 0, 0, false, timeout_ms);
}

bool PumpOneMessage() {
  MSG msg;
  if (!GetMessageA(&msg, nullptr, 0, 0)) {
    // Taking WM_QUIT cleared the queue's quit flag, so it is set again with the same exit code.
    PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
    return false;
  }
  if (!PreTranslate(&msg)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

}  // namespace winplat

using namespace winplat::user;

extern "C" BOOL WINAPI PostMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  std::shared_ptr<ThreadQueue> queue = QueueForWindow(hwnd);
  if (!queue) return FALSE;
  // The queue was found, but its thread may end before the message joins it.
  if (!Enqueue(queue, MSG{hwnd, message, wparam, lparam, MessageTime(), POINT{}})) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// The message has no window, so a window filter in GetMessageA skips it, and DispatchMessageA
// drops it unless it is a timer with a callback.
extern "C" BOOL WINAPI PostThreadMessageA(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
  std::shared_ptr<ThreadQueue> queue = FindQueue(thread_id);
  if (!queue || !Enqueue(queue, MSG{nullptr, message, wparam, lparam, MessageTime(), POINT{}})) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

namespace {

// How a sent message ended.
enum class SendEnd {
  kAnswered,  // a window procedure ran it; *answer is its result
  kNoWindow,  // the window or its thread was gone before it ran
  kTimedOut,  // the receiver did not answer in time (the message stays queued)
};

// Sends a message and waits up to timeout_ms (INFINITE: for ever) for the
// answer. On the window's own thread the procedure is called directly;
// otherwise the message joins the receiver's queue and this thread waits,
// handling what others send to it meanwhile. Both SendMessageA and
// SendMessageTimeoutA are this with their own result rules.
SendEnd SendAndWait(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, DWORD timeout_ms,
                    LRESULT* answer) {
  *answer = 0;
  std::shared_ptr<ThreadQueue> target = WindowQueue(hwnd);
  if (!target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return SendEnd::kNoWindow;
  }
  auto me = CurrentQueue();
  if (target == me) {
    // A null entry marks work that came from this thread. While it is on top, InSendMessage says
    // no and ReplyMessage refuses, even inside a message from another thread.
    me->handling.push_back(nullptr);
    bool found = false;
    *answer = CallWindow(hwnd, message, wparam, lparam, true, true, &found);
    me->handling.pop_back();
    return found ? SendEnd::kAnswered : SendEnd::kNoWindow;
  }
  auto sent = MakeSent(hwnd, message, wparam, lparam, me);
  if (!EnqueueSent(target, sent)) return SendEnd::kNoWindow;  // the thread has ended
  const bool forever = timeout_ms == INFINITE;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : timeout_ms);
  for (;;) {
    // Serving others while waiting is what keeps two threads that send to each other from blocking
    // for ever.
    ProcessIncomingSent(me);
    std::unique_lock lock(me->mutex);
    const auto answered = [&] { return sent->done || !me->incoming.empty(); };
    if (forever) {
      me->cv.wait(lock, answered);
    } else if (!me->cv.wait_until(lock, deadline, answered)) {
      return SendEnd::kTimedOut;
    }
    if (!sent->done) continue;
    *answer = sent->result;
    // Done without delivered means that the window went away before its procedure could run.
    return sent->delivered ? SendEnd::kAnswered : SendEnd::kNoWindow;
  }
}

}  // namespace

// A failed send gives 0, which the caller cannot tell from a procedure that answered 0.
extern "C" LRESULT WINAPI SendMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT answer = 0;
  SendAndWait(hwnd, message, wparam, lparam, INFINITE, &answer);
  return answer;
}

extern "C" LRESULT WINAPI SendMessageTimeoutA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT,
                                              UINT timeout_ms, PDWORD_PTR result) {
  if (result) *result = 0;
  LRESULT answer = 0;
  switch (SendAndWait(hwnd, message, wparam, lparam, timeout_ms, &answer)) {
    case SendEnd::kAnswered:
      if (result) *result = static_cast<DWORD_PTR>(answer);
      // Success is 1 whatever the procedure answered; the answer itself goes through result.
      return 1;
    case SendEnd::kTimedOut:
      SetLastError(ERROR_TIMEOUT);
      return 0;
    case SendEnd::kNoWindow:
      break;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}

extern "C" BOOL WINAPI SendNotifyMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  std::shared_ptr<ThreadQueue> target = WindowQueue(hwnd);
  if (!target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // On the window's own thread the procedure has finished when this returns; on another thread the
  // message is only queued.
  if (target == CurrentQueue()) {
    SendMessageA(hwnd, message, wparam, lparam);
    return TRUE;
  }
  EnqueueSent(target, MakeSent(hwnd, message, wparam, lparam, nullptr));
  return TRUE;
}

// Lets the waiting sender go on before the procedure has finished. It works only while the
// innermost message came from another thread and has a sender.
extern "C" BOOL WINAPI ReplyMessage(LRESULT result) {
  auto me = CurrentQueue();
  if (me->handling.empty() || !me->handling.back() || !me->handling.back()->sender) return FALSE;
  CompleteSent(me->handling.back(), result);
  return TRUE;
}

extern "C" BOOL WINAPI InSendMessage() {
  auto me = CurrentQueue();
  // An entry without a sender counts here too, so a notification from another thread gives TRUE
  // although ReplyMessage would refuse it.
  return !me->handling.empty() && me->handling.back() ? TRUE : FALSE;
}

// Gives -1 for bad arguments, so a loop that tests only for nonzero would go on after an error.
extern "C" BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max) {
  if (!msg || (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd))) {
    SetLastError(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return -1;
  }
  Retrieve(msg, hwnd, filter_min, filter_max, true, INFINITE);
  TrackInputMessage(*msg);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

extern "C" BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
  MSG local;
  // A wait of 0 makes this return at once. The local copy lets msg be null.
  if (!Retrieve(&local, hwnd, filter_min, filter_max, (remove & PM_REMOVE) != 0, 0)) return FALSE;
  // Tracked only when taken out; a peek that leaves the message would otherwise count the same
  // input twice.
  if (remove & PM_REMOVE) TrackInputMessage(local);
  if (msg) *msg = local;
  return TRUE;
}

extern "C" BOOL WINAPI WaitMessage() {
  MSG ignored;
  Retrieve(&ignored, nullptr, 0, 0, false, INFINITE);
  return TRUE;
}

extern "C" BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  if (GetKeyState(VK_CONTROL) < 0 || msg->message == WM_SYSKEYDOWN) return FALSE;
  if (msg->lParam & kKeyTextFollows) return FALSE;
  char c = CharacterOf(msg->wParam);
  if (!c) return FALSE;
  // Posted, not sent, so the character comes after what is already in the queue, and goes to the
  // window of the key.
  PostMessageA(msg->hwnd, WM_CHAR, static_cast<unsigned char>(c), msg->lParam);
  return TRUE;
}

extern "C" LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // Comes before the window test below, because a timer with a callback may have no window.
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (msg->message == kDisplayInputMessage) {
    HandleDisplayInput(*msg);
    return 0;
  }
  auto me = CurrentQueue();
  me->handling.push_back(nullptr);
  // Sent is false here, so the hooks for sent messages do not run for a dispatched one.
  LRESULT result = CallWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam, false, true);
  me->handling.pop_back();
  return result;
}

extern "C" void WINAPI PostQuitMessage(int exit_code) {
  auto me = CurrentQueue();
  {
    std::lock_guard lock(me->mutex);
    // Only a flag is set. Retrieve makes WM_QUIT from it once no posted message matches, so
    // messages posted after this call still come first. A second call replaces the exit code.
    me->quit = true;
    me->quit_code = exit_code;
    ++me->wake_seq;
  }
  me->cv.notify_all();
}

extern "C" DWORD WINAPI GetMessageTime() {
  return CurrentQueue()->message_time;
}
