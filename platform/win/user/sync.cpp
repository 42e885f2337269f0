#include <win/errors.h>
#include <win/sync.h>
#include <win/wait_probes.h>

#include <atomic>
#include <chrono>
#include <unordered_map>

namespace winplat {
namespace {

// The threads blocked on each object, for ThreadsWaitingOn. A waiter counts
// itself while it holds the object's lock and keeps that lock until the
// condition wait releases it, so a count seen means the thread is waiting.
std::mutex waiting_mutex;
std::unordered_map<const Waitable*, std::size_t>& WaitingOn() {
  static auto* waiting = new std::unordered_map<const Waitable*, std::size_t>;
  return *waiting;
}

class CountedWaiter {
 public:
  explicit CountedWaiter(const Waitable* object) : object_(object) {
    std::lock_guard lock(waiting_mutex);
    ++WaitingOn()[object_];
  }
  ~CountedWaiter() {
    std::lock_guard lock(waiting_mutex);
    auto it = WaitingOn().find(object_);
    if (--it->second == 0) WaitingOn().erase(it);
  }
  CountedWaiter(const CountedWaiter&) = delete;
  CountedWaiter& operator=(const CountedWaiter&) = delete;

 private:
  const Waitable* object_;
};

}  // namespace

DWORD Waitable::Wait(DWORD timeout_ms) {
  std::unique_lock lock(mutex_);
  auto ready = [&] { return SignalledLocked(); };
  if (!ready()) {
    const CountedWaiter counted(this);
    if (timeout_ms == INFINITE) {
      changed_.wait(lock, ready);
    } else if (!changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready)) {
      return WAIT_TIMEOUT;
    }
  }
  AcquireLocked();
  return WAIT_OBJECT_0;
}

std::size_t ThreadsWaitingOn(HANDLE object) {
  auto waitable = LookupHandleAs<Waitable>(object);
  if (!waitable) return 0;
  std::lock_guard lock(waiting_mutex);
  auto it = WaitingOn().find(waitable.get());
  return it == WaitingOn().end() ? 0 : it->second;
}

namespace {

class Event : public Waitable {
 public:
  Event(bool manual_reset, bool signalled) : manual_reset_(manual_reset), signalled_(signalled) {}
  void Change(bool signalled) {
    Update([&] { signalled_ = signalled; });
  }

 protected:
  bool SignalledLocked() const override { return signalled_; }
  void AcquireLocked() override {
    if (!manual_reset_) signalled_ = false;
  }

 private:
  const bool manual_reset_;
  bool signalled_;  // guarded by the Waitable lock
};

// A recursive mutex behind a CRITICAL_SECTION.
struct CriticalSectionImpl {
  std::recursive_mutex mutex;
  std::atomic<std::size_t> waiting{0};  // threads in EnterCriticalSection that found it held
};

CriticalSectionImpl* Impl(LPCRITICAL_SECTION section) {
  return static_cast<CriticalSectionImpl*>(section->impl);
}

}  // namespace
}  // namespace winplat

extern "C" HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state,
                                      LPCSTR name) {
  if (name && *name) {
    // Named events would be shared between processes; nothing here needs them.
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  return winplat::RegisterHandle(
      std::make_shared<winplat::Event>(manual_reset != FALSE, initial_state != FALSE));
}

namespace {

BOOL ChangeEvent(HANDLE event, bool signalled) {
  auto object = winplat::LookupHandleAs<winplat::Event>(event);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  object->Change(signalled);
  return TRUE;
}

}  // namespace

extern "C" BOOL WINAPI SetEvent(HANDLE event) {
  return ChangeEvent(event, true);
}

extern "C" BOOL WINAPI ResetEvent(HANDLE event) {
  return ChangeEvent(event, false);
}

extern "C" DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD timeout_ms) {
  // The object stays alive for the wait even if its handle is closed meanwhile.
  auto object = winplat::LookupHandleAs<winplat::Waitable>(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return object->Wait(timeout_ms);
}

extern "C" void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) {
  section->impl = new winplat::CriticalSectionImpl;
}

extern "C" void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) {
  winplat::CriticalSectionImpl* impl = winplat::Impl(section);
  if (impl->mutex.try_lock()) return;
  ++impl->waiting;
  impl->mutex.lock();
  --impl->waiting;
}

std::size_t winplat::ThreadsWaitingToEnter(LPCRITICAL_SECTION section) {
  return winplat::Impl(section)->waiting.load();
}

extern "C" BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  return winplat::Impl(section)->mutex.try_lock() ? TRUE : FALSE;
}

extern "C" void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) {
  winplat::Impl(section)->mutex.unlock();
}

extern "C" void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) {
  delete winplat::Impl(section);
  section->impl = nullptr;
}
