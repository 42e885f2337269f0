/*
 * Serves Win32 time calls from the C++ and POSIX clocks. Calendar time goes through a replaceable
 * wall clock guarded by a mutex, while tick and performance counts come from the steady clock and
 * ignore the replacement.
 */
#include <win/timing.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>

#include <unistd.h>

namespace {

void FromTimePoint(std::chrono::system_clock::time_point now, bool local, SYSTEMTIME* out) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  if (local)
    localtime_r(&seconds, &tm);
  else
    gmtime_r(&seconds, &tm);
  out->wYear = static_cast<WORD>(tm.tm_year + 1900);
  out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  out->wDay = static_cast<WORD>(tm.tm_mday);
  out->wHour = static_cast<WORD>(tm.tm_hour);
  out->wMinute = static_cast<WORD>(tm.tm_min);
  out->wSecond = static_cast<WORD>(tm.tm_sec);
  // Before 1970 the remainder is negative, and a cast to WORD would turn -250 into 65286, so it
  // becomes 0.
  out->wMilliseconds = static_cast<WORD>(ms < 0 ? 0 : ms);
}

std::mutex& ClockMutex() {
  // Never deleted, so it still works while other statics are being destroyed.
  static auto* mutex = new std::mutex;
  return *mutex;
}

winplat::WallClock& Clock() {
  static auto* clock = new winplat::WallClock;
  return *clock;
}

// The clock runs with the mutex held, so it must not itself call SetWallClock, GetLocalTime or
// GetSystemTime.
std::chrono::system_clock::time_point Now() {
  std::lock_guard lock(ClockMutex());
  return Clock() ? Clock()() : std::chrono::system_clock::now();
}

}  // namespace

namespace winplat {

WallClock SetWallClock(WallClock clock) {
  std::lock_guard lock(ClockMutex());
  WallClock previous = std::move(Clock());
  Clock() = std::move(clock);
  return previous;
}

}  // namespace winplat

extern "C" {

void WINAPI Sleep(DWORD milliseconds) {
  if (milliseconds == INFINITE) {
    for (;;) pause();  // never returns, as on Windows
  }
  // 2500 ms becomes 2 s and 500000000 ns, keeping the nanoseconds below one second.
  timespec remaining{static_cast<time_t>(milliseconds / 1000),
                     static_cast<long>(milliseconds % 1000) * 1000000L};
  // A signal ends the sleep early. nanosleep then stores the time left, and the loop sleeps just
  // that.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

DWORD WINAPI GetTickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The cast wraps to 0 after 2^32 ms, about 49.7 days, so compare ticks by unsigned subtraction.
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  count->QuadPart = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
  return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  // Counts are nanoseconds, hence 10^9 per second. Change both together.
  frequency->QuadPart = 1000000000LL;
  return TRUE;
}

void WINAPI GetLocalTime(LPSYSTEMTIME time) {
  if (time) FromTimePoint(Now(), true, time);
}

void WINAPI GetSystemTime(LPSYSTEMTIME time) {
  if (time) FromTimePoint(Now(), false, time);
}

}  // extern "C"
