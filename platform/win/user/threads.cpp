/*
 * Runs Win32-style threads on std::thread. CreateThread puts a ThreadObject behind a handle,
 * enters the thread in a process-wide registry, prepares its message queue and starts a detached
 * std::thread in ThreadObject::Run. Run takes over the id and queue, waits while suspended, calls
 * the start routine, then tears down in a fixed order: user state, exit code, registry entry,
 * handle signal. The registry answers the live and peak counts and lets WaitForThreadsToEnd block
 * until threads are gone.
 */
#include "user_state.h"

#include <win/errors.h>
#include <win/sync.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unordered_map>

namespace winplat {
namespace {

// Thread ids are ours: counted up, never reused, never 0.
std::atomic<DWORD> next_thread_id{1000};

class ThreadObject : public Waitable {
 public:
  ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, bool suspended)
      : start_(start), parameter_(parameter), suspended_(suspended) {}

  // Runs on the new thread.
  void Run(DWORD id, std::shared_ptr<user::ThreadQueue> queue);
  // The previous suspend count (0 or 1).
  DWORD Resume() {
    bool was;
    {
      std::lock_guard lock(state_mutex_);
      was = suspended_;
      suspended_ = false;
    }
    resumed_.notify_all();
    return was ? 1 : 0;
  }
  DWORD ExitCode() {
    std::lock_guard lock(state_mutex_);
    return exit_code_;
  }

 protected:
  bool SignalledLocked() const override { return finished_; }

 private:
  const LPTHREAD_START_ROUTINE start_;
  const LPVOID parameter_;
  std::mutex state_mutex_;
  std::condition_variable resumed_;
  bool suspended_;                  // guarded by state_mutex_
  DWORD exit_code_ = STILL_ACTIVE;  // guarded by state_mutex_
  bool finished_ = false;           // guarded by the Waitable lock
};

struct ThreadRegistry {
  std::mutex mutex;
  std::condition_variable changed;
  std::unordered_map<DWORD, ThreadInfo> live;
  std::unordered_map<LPTHREAD_START_ROUTINE, std::size_t> peak;

  std::size_t CountLocked(LPTHREAD_START_ROUTINE start) const {
    if (!start) return live.size();
    std::size_t n = 0;
    for (auto& [id, info] : live) n += info.start == start;
    return n;
  }
  void Add(DWORD id, LPTHREAD_START_ROUTINE start) {
    std::lock_guard lock(mutex);
    live[id] = ThreadInfo{id, start};
    // The new thread is already in live when it is counted. With three running, one ending and one
    // starting, the count goes 3, 2, 3 and the peak stays 3.
    std::size_t& p = peak[start];
    p = std::max(p, CountLocked(start));
  }
  void Remove(DWORD id) {
    {
      std::lock_guard lock(mutex);
      live.erase(id);
    }
    changed.notify_all();
  }
};

ThreadRegistry& Threads() {
  // Allocated and never freed, so detached threads still running while the process destroys its
  // statics can use it.
  static ThreadRegistry* registry = new ThreadRegistry;
  return *registry;
}

thread_local DWORD current_thread_id = 0;

void ThreadObject::Run(DWORD id, std::shared_ptr<user::ThreadQueue> queue) {
  current_thread_id = id;
  user::AdoptQueue(std::move(queue));
  {
    std::unique_lock lock(state_mutex_);
    // The flag decides, not the notification, so a ResumeThread that came before this wait is not
    // lost.
    resumed_.wait(lock, [&] { return !suspended_; });
  }
  DWORD code = start_(parameter_);
  // Windows and queue go before the handle is signalled, so a waiter finds
  // the thread's user state gone.
  user::ShutdownCurrentThread();
  {
    std::lock_guard lock(state_mutex_);
    // Set before the handle is signalled, so a waiter that wakes reads this code and not
    // STILL_ACTIVE.
    exit_code_ = code;
  }
  // Leaves the registry before the signal, so a waiter on the handle no longer finds the thread
  // counted.
  Threads().Remove(id);
  Update([&] { finished_ = true; });
}

}  // namespace

std::vector<ThreadInfo> LiveThreads() {
  ThreadRegistry& registry = Threads();
  std::lock_guard lock(registry.mutex);
  std::vector<ThreadInfo> all;
  for (auto& [id, info] : registry.live) all.push_back(info);
  return all;
}

std::size_t LiveThreadCount(LPTHREAD_START_ROUTINE start) {
  ThreadRegistry& registry = Threads();
  std::lock_guard lock(registry.mutex);
  return registry.CountLocked(start);
}

std::size_t PeakThreadCount(LPTHREAD_START_ROUTINE start) {
  ThreadRegistry& registry = Threads();
  std::lock_guard lock(registry.mutex);
  auto it = registry.peak.find(start);
  return it == registry.peak.end() ? 0 : it->second;
}

void ResetPeakThreadCounts() {
  ThreadRegistry& registry = Threads();
  std::lock_guard lock(registry.mutex);
  registry.peak.clear();
  // Peaks start again from the threads alive now, not from 0, so no peak falls below the count
  // still running.
  for (auto& [id, info] : registry.live) registry.peak[info.start] = registry.CountLocked(info.start);
}

// A null start waits for all registered threads, suspended ones included, and a timeout of 0 only
// checks. A caller must not wait without limit for a group it belongs to, since its own entry goes
// only after its start routine returns.
bool WaitForThreadsToEnd(DWORD timeout_ms, LPTHREAD_START_ROUTINE start) {
  ThreadRegistry& registry = Threads();
  std::unique_lock lock(registry.mutex);
  auto none = [&] { return registry.CountLocked(start) == 0; };
  if (timeout_ms == INFINITE) {
    registry.changed.wait(lock, none);
    return true;
  }
  return registry.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), none);
}

}  // namespace winplat

using winplat::ThreadObject;

extern "C" DWORD WINAPI GetCurrentThreadId() {
  // Threads not made by CreateThread, such as the main one, take an id here on their first call;
  // for the others Run has already set it.
  if (winplat::current_thread_id == 0) winplat::current_thread_id = winplat::next_thread_id.fetch_add(1);
  return winplat::current_thread_id;
}

extern "C" HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start,
                                      LPVOID parameter, DWORD flags, LPDWORD thread_id) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<ThreadObject>(start, parameter, (flags & CREATE_SUSPENDED) != 0);
  const DWORD id = winplat::next_thread_id.fetch_add(1);
  HANDLE handle = winplat::RegisterHandle(object);
  // Registered before the thread starts; a quick thread could otherwise call Remove first and
  // leave an entry that nobody erases.
  winplat::Threads().Add(id, start);
  // The queue exists before the thread runs, so PostThreadMessageA to it
  // works as soon as CreateThread returns.
  auto queue = winplat::user::MakeQueue(id);
  try {
    // The lambda's own reference keeps the object alive after the caller closes the handle.
    std::thread([object, id, queue] { object->Run(id, queue); }).detach();
  } catch (const std::system_error&) {
    winplat::Threads().Remove(id);
    winplat::user::RetireQueue(queue);
    CloseHandle(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (thread_id) *thread_id = id;
  return handle;
}

extern "C" DWORD WINAPI ResumeThread(HANDLE thread) {
  auto object = winplat::LookupHandleAs<ThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  return object->Resume();
}

extern "C" BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exit_code) {
  auto object = winplat::LookupHandleAs<ThreadObject>(thread);
  if (!object || !exit_code) {
    SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exit_code = object->ExitCode();
  return TRUE;
}

extern "C" BOOL WINAPI SetThreadPriority(HANDLE thread, int) {
  // Priorities are not ours to change on Linux; the call only checks the handle.
  if (!winplat::LookupHandleAs<ThreadObject>(thread)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
