// Events and waiting on kernel objects (events and threads).
#pragma once

#include <condition_variable>
#include <mutex>

#include <win/base_types.h>
#include <win/handles.h>
#include <win/threads.h>

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

extern "C" {
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state,
                           LPCSTR name);
BOOL WINAPI SetEvent(HANDLE event);
BOOL WINAPI ResetEvent(HANDLE event);
DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD timeout_ms);
}

namespace winplat {

// A kernel object a thread can wait on. The kind says when it is signalled
// and what a successful wait consumes (an auto-reset event resets itself).
class Waitable : public KernelObject {
 public:
  // WAIT_OBJECT_0 or WAIT_TIMEOUT; INFINITE waits for ever.
  DWORD Wait(DWORD timeout_ms);

 protected:
  virtual bool SignalledLocked() const = 0;
  virtual void AcquireLocked() {}

  // Changes the state under the lock, then wakes every waiter.
  template <class F>
  void Update(F&& change) {
    {
      std::lock_guard lock(mutex_);
      change();
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace winplat
