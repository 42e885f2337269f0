// What threads are waiting for, for tests that must act only once another
// thread has reached a wait (a message has arrived in a queue, a thread is
// blocked on an event or a critical section) instead of sleeping and hoping.
// Each answer holds at the moment it is given; a test polls it with a deadline.
#pragma once

#include <cstddef>

#include <win/base_types.h>
#include <win/threads.h>

namespace winplat {

// Messages sent to the thread that wait in its queue, not yet taken by a pump
// there (0 for a thread without a queue).
std::size_t SentMessagesWaiting(DWORD thread_id);

// Threads blocked in WaitForSingleObject on the object, not yet woken.
std::size_t ThreadsWaitingOn(HANDLE object);

// Threads inside EnterCriticalSection that cannot enter yet.
std::size_t ThreadsWaitingToEnter(LPCRITICAL_SECTION section);

}  // namespace winplat
