// The driver's own thread: runs callbacks into the program (scanner events
// when the scenario asks for them there, panel buttons always) one at a time,
// in the order they were posted.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kdx {

class EventThread {
 public:
  EventThread() = default;
  EventThread(const EventThread&) = delete;
  EventThread& operator=(const EventThread&) = delete;
  ~EventThread();

  // Queues a task; the thread starts with the first one.
  void post(std::function<void()> task);
  // Runs what is queued, then ends the thread; a later post starts it again.
  void finish();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool finishing_ = false;
  std::thread thread_;
};

}  // namespace kdx
