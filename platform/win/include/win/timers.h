// Window timers. WM_TIMER is generated when a thread pumps and a timer's
// period has passed on the timer clock; it is never queued twice.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <win/messages.h>

using TIMERPROC = void(CALLBACK*)(HWND, UINT, UINT_PTR, DWORD);

extern "C" {
UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id);
}

namespace winplat {

// The clock that timers run on: the real monotonic clock unless a test puts
// in its own.
class TimerClock {
 public:
  virtual ~TimerClock() = default;
  virtual std::uint64_t NowMs() const = 0;
  // True when time moves only on Advance(): a waiting pump then sleeps until
  // something arrives instead of until the next timer is due.
  virtual bool IsManual() const { return false; }
};

// A clock for tests: time moves only when the test advances it, and every
// pumping thread then re-checks its timers.
class ManualTimerClock : public TimerClock {
 public:
  std::uint64_t NowMs() const override;
  bool IsManual() const override { return true; }
  void Advance(std::uint64_t ms);

 private:
  std::atomic<std::uint64_t> now_ms_{0};
};

// Installs the clock for every thread (null: back to the real clock). Timers
// set before the change keep their due times in the old clock's terms, so a
// test installs its clock before it sets timers.
void SetTimerClock(std::shared_ptr<TimerClock> clock);
std::shared_ptr<TimerClock> GetTimerClock();

}  // namespace winplat
