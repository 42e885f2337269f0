// Threads and critical sections. A thread made by CreateThread is a kernel
// object: its handle is waitable and signalled once the thread has ended and
// its windows and message queue are gone.
#pragma once

#include <cstddef>
#include <vector>

#include <win/base_types.h>
#include <win/files.h>  // SECURITY_ATTRIBUTES

using LPTHREAD_START_ROUTINE = DWORD(WINAPI*)(LPVOID);

#define CREATE_SUSPENDED 0x00000004u
#define STILL_ACTIVE 259u
#define THREAD_PRIORITY_NORMAL 0

// A recursive lock the caller embeds. Only the functions below touch it.
struct CRITICAL_SECTION {
  void* impl;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

extern "C" {
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack_size, LPTHREAD_START_ROUTINE start,
                           LPVOID parameter, DWORD flags, LPDWORD thread_id);
DWORD WINAPI ResumeThread(HANDLE thread);
BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exit_code);
BOOL WINAPI SetThreadPriority(HANDLE thread, int priority);
DWORD WINAPI GetCurrentThreadId();

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section);
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section);
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section);
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section);
}

namespace winplat {

// The live threads made by CreateThread, for tests ("never two scan workers").
struct ThreadInfo {
  DWORD id;
  LPTHREAD_START_ROUTINE start;
};
std::vector<ThreadInfo> LiveThreads();
// How many threads with this start routine run now (null: all of them).
std::size_t LiveThreadCount(LPTHREAD_START_ROUTINE start = nullptr);
// The most threads with this start routine that ran at the same time since
// the last reset; a test resets it before the scenario it checks.
std::size_t PeakThreadCount(LPTHREAD_START_ROUTINE start);
void ResetPeakThreadCounts();
// Waits until no thread with this start routine (null: none at all) is
// alive; false when the timeout passed first.
bool WaitForThreadsToEnd(DWORD timeout_ms, LPTHREAD_START_ROUTINE start = nullptr);

}  // namespace winplat
