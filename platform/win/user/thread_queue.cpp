/*
 * Gives a thread its message queue, held both in a thread-local holder and in a registry by thread
 * id, so that other threads can find it. A message sent from another thread waits in incoming
 * until ProcessIncomingSent calls the window and CompleteSent hands the result to the sender,
 * waking it. Retiring a queue drops the thread's windows and hooks, and then completes the
 * messages nobody will run.
 */
#include "user_state.h"

#include <atomic>
#include <unordered_map>

namespace winplat::user {
namespace {

struct QueueRegistry {
  std::mutex mutex;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

QueueRegistry& Registry() {
  static QueueRegistry* registry = new QueueRegistry;  // outlives static destructors
  return *registry;
}

// Ends the thread's user state when a thread that never went through
// CreateThread (the main thread, a std::thread) ends.
struct ThreadQueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~ThreadQueueHolder() {
    if (queue) ShutdownCurrentThread();
  }
};
thread_local ThreadQueueHolder holder;

}  // namespace

// The count changes under the mutex, so a thread that checks it under that lock cannot miss a wake
// between its check and its wait.
void ThreadQueue::Wake() {
  {
    std::lock_guard lock(mutex);
    ++wake_seq;
  }
  cv.notify_all();
}

std::shared_ptr<ThreadQueue> MakeQueue(DWORD thread_id) {
  auto queue = std::make_shared<ThreadQueue>(thread_id);
  QueueRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  registry.queues[thread_id] = queue;
  return queue;
}

// Must come before the thread's first CurrentQueue, which would otherwise make a second queue and
// replace one registered under the same id.
void AdoptQueue(std::shared_ptr<ThreadQueue> queue) {
  holder.queue = std::move(queue);
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!holder.queue) holder.queue = MakeQueue(GetCurrentThreadId());
  return holder.queue;
}

std::shared_ptr<ThreadQueue> FindQueue(DWORD thread_id) {
  QueueRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.queues.find(thread_id);
  return it == registry.queues.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<ThreadQueue>> AllQueues() {
  QueueRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  std::vector<std::shared_ptr<ThreadQueue>> all;
  all.reserve(registry.queues.size());
  for (auto& [id, queue] : registry.queues) all.push_back(queue);
  return all;
}

void ShutdownCurrentThread() {
  // The queue stays the thread's own while its windows are destroyed, so
  // their destroy messages are direct calls.
  std::shared_ptr<ThreadQueue> queue = holder.queue;
  if (!queue) return;
  RetireQueue(queue);
  holder.queue.reset();
}

void RetireQueue(const std::shared_ptr<ThreadQueue>& queue) {
  DropThreadWindows(queue->thread_id);
  RemoveThreadHooks(queue->thread_id);
  std::deque<std::shared_ptr<SentMessage>> orphans;
  {
    std::lock_guard lock(queue->mutex);
    queue->alive = false;
    // Taken out under the lock and completed outside it, because CompleteSent locks the sender's
    // queue; holding both could deadlock with a thread that locks them in the other order.
    orphans.swap(queue->incoming);
    queue->posted.clear();
    queue->timers.clear();
  }
  // Nobody will run these: their senders must not wait for ever.
  for (auto& sent : orphans) CompleteSent(sent, 0, false);
  QueueRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  registry.queues.erase(queue->thread_id);
}

void CompleteSent(const std::shared_ptr<SentMessage>& sent, LRESULT result) {
  CompleteSent(sent, result, true);
}

void CompleteSent(const std::shared_ptr<SentMessage>& sent, LRESULT result, bool delivered) {
  if (!sent || !sent->sender) return;
  ThreadQueue& sender = *sent->sender;
  {
    std::lock_guard lock(sender.mutex);
    // The first completion wins, so a message answered before its window procedure returns keeps
    // that result.
    if (sent->done) return;
    sent->result = result;
    sent->done = true;
    sent->delivered = delivered;
    ++sender.wake_seq;
  }
  sender.cv.notify_all();
}

void ProcessIncomingSent(const std::shared_ptr<ThreadQueue>& queue) {
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      std::lock_guard lock(queue->mutex);
      if (queue->incoming.empty()) return;
      sent = std::move(queue->incoming.front());
      queue->incoming.pop_front();
    }
    // The call below may run this function again for the same queue. Each level pops its own
    // entry, so the back is the message being handled now.
    queue->handling.push_back(sent);
    bool found = false;
    LRESULT result = CallWindow(sent->hwnd, sent->message, sent->wparam, sent->lparam, true, false, &found);
    queue->handling.pop_back();
    CompleteSent(sent, result, found);
  }
}

}  // namespace winplat::user
