// Sleeping, tick counts, the performance counter and the local time.
#pragma once

#include <chrono>
#include <functional>

#include <win/base_types.h>

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};

extern "C" {
void WINAPI Sleep(DWORD milliseconds);
// Milliseconds since an arbitrary start, wrapping after 49.7 days.
DWORD WINAPI GetTickCount();
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void WINAPI GetLocalTime(LPSYSTEMTIME time);
void WINAPI GetSystemTime(LPSYSTEMTIME time);
}

namespace winplat {

// The wall clock behind GetLocalTime and GetSystemTime; tests install a fixed
// one (an empty one restores the system clock). Returns the previous clock.
using WallClock = std::function<std::chrono::system_clock::time_point()>;
WallClock SetWallClock(WallClock clock);

}  // namespace winplat
