/*
 * Keeps timers as entries in the thread queues and turns them into WM_TIMER messages on demand,
 * with no timer thread. SetTimer stores a due time read from the current TimerClock and wakes the
 * queue; a pump then gets from TakeDueTimerLocked either a due message or the time it may sleep.
 * The clock can be swapped for a manual one, and a swap or an advance wakes all queues so that
 * waiting pumps look again.
 */
#include "user_state.h"

#include <win/errors.h>

#include <atomic>
#include <chrono>

namespace winplat {
namespace {

class RealClock : public TimerClock {
 public:
  std::uint64_t NowMs() const override {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

std::mutex clock_mutex;
std::shared_ptr<TimerClock>& ClockSlot() {
  static auto* clock = new std::shared_ptr<TimerClock>(std::make_shared<RealClock>());
  return *clock;
}

// Windows raises shorter periods to this.
constexpr UINT kMinimumPeriodMs = 10;

std::atomic<UINT_PTR> next_thread_timer_id{1};

void WakeAllQueues() {
  for (auto& queue : user::AllQueues()) queue->Wake();
}

}  // namespace

std::uint64_t ManualTimerClock::NowMs() const {
  return now_ms_.load();
}

void ManualTimerClock::Advance(std::uint64_t ms) {
  now_ms_ += ms;
  WakeAllQueues();
}

void SetTimerClock(std::shared_ptr<TimerClock> clock) {
  {
    std::lock_guard lock(clock_mutex);
    ClockSlot() = clock ? std::move(clock) : std::make_shared<RealClock>();
  }
  // Done after clock_mutex is released: TakeDueTimerLocked takes that mutex with a queue's mutex
  // held, so taking the two the other way round could deadlock.
  WakeAllQueues();
}

std::shared_ptr<TimerClock> GetTimerClock() {
  std::lock_guard lock(clock_mutex);
  return ClockSlot();
}

namespace user {

bool TakeDueTimerLocked(ThreadQueue& queue, HWND filter, UINT low, UINT high, bool remove, MSG* msg,
                        std::uint64_t* wait_ms) {
  *wait_ms = UINT64_MAX;
  if (queue.timers.empty()) return false;
  if (!(low == 0 && high == 0) && (WM_TIMER < low || WM_TIMER > high)) return false;
  auto clock = GetTimerClock();
  const std::uint64_t now = clock->NowMs();
  Timer* due = nullptr;
  for (Timer& t : queue.timers) {
    // A filter of -1 takes thread timers only, null takes all, and another handle takes just that
    // window's own.
    if (filter == reinterpret_cast<HWND>(-1) ? t.hwnd != nullptr : (filter && t.hwnd != filter)) continue;
    if (!due || t.due_ms < due->due_ms) due = &t;
  }
  if (!due) return false;
  if (due->due_ms > now) {
    // With a manual clock the wait stays UINT64_MAX, as real time brings the timer no closer;
    // Advance wakes the pump instead.
    if (!clock->IsManual()) *wait_ms = due->due_ms - now;
    return false;
  }
  *msg = MSG{due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc), static_cast<DWORD>(now),
             POINT{}};
  // One WM_TIMER however many periods passed; the next is a period from now.
  if (remove) due->due_ms = now + due->period_ms;
  // Without remove the due time stays as it was, so the next look reports the timer again.
  return true;
}

void RemoveWindowTimers(const std::shared_ptr<ThreadQueue>& queue, HWND hwnd) {
  std::lock_guard lock(queue->mutex);
  std::erase_if(queue->timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

}  // namespace user
}  // namespace winplat

using namespace winplat::user;

extern "C" UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  std::shared_ptr<ThreadQueue> queue = QueueForWindow(hwnd);
  if (!queue) return 0;
  const UINT period = std::max(elapse_ms, winplat::kMinimumPeriodMs);
  const std::uint64_t due = winplat::GetTimerClock()->NowMs() + period;
  UINT_PTR result;
  {
    std::lock_guard lock(queue->mutex);
    Timer* existing = nullptr;
    for (Timer& t : queue->timers) {
      // The same window and id restart the existing timer instead of adding a second one.
      if (t.hwnd == hwnd && t.id == id) existing = &t;
    }
    if (existing) {
      existing->period_ms = period;
      existing->due_ms = due;
      existing->proc = proc;
      result = hwnd ? id : existing->id;
    } else {
      // A window's timer keeps its id; a thread timer gets a new one.
      result = hwnd ? id : winplat::next_thread_timer_id.fetch_add(1);
      queue->timers.push_back(Timer{hwnd, result, period, due, proc});
    }
    ++queue->wake_seq;
  }
  queue->cv.notify_all();
  // A window timer with id 0 is stored as 0 but returns 1, because 0 means failure.
  return hwnd && result == 0 ? 1 : result;
}

extern "C" BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<ThreadQueue> queue = QueueForWindow(hwnd);
  if (!queue) return FALSE;
  std::lock_guard lock(queue->mutex);
  // A WM_TIMER already taken is not recalled, but no new one comes.
  auto removed = std::erase_if(queue->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (removed == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
