#include "event_thread.h"

namespace kdx {

EventThread::~EventThread() {
  finish();
}

void EventThread::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  // While finish() waits for the thread, the thread itself runs this task.
  if (!thread_.joinable() && !finishing_) thread_ = std::thread([this] { run(); });
  wake_.notify_one();
}

void EventThread::finish() {
  std::thread ending;
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
    ending = std::move(thread_);
  }
  wake_.notify_one();
  if (ending.joinable()) ending.join();
  std::lock_guard lock(mutex_);
  finishing_ = false;
  if (!tasks_.empty()) thread_ = std::thread([this] { run(); });  // posted after the thread ended
}

void EventThread::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return finishing_ || !tasks_.empty(); });
    if (tasks_.empty()) return;  // finishing, and nothing left to run
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
}

}  // namespace kdx
