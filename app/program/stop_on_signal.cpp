#include "app/program/stop_on_signal.h"

#include <afx/win_app.h>

#include <atomic>

namespace {

// Set by a signal handler or by another thread (a lock-free atomic is safe in
// both); read on the user interface thread.
std::atomic<int> stop_requested{0};
static_assert(std::atomic<int>::is_always_lock_free);

void RequestStop(int) {
  stop_requested.store(1);
}

// Looks for a request a few times a second from the message loop; a signal
// handler itself may not touch windows.
constexpr UINT kPollMs = 100;

void CALLBACK PollStopRequest(HWND, UINT, UINT_PTR, DWORD) {
  if (!stop_requested.exchange(0)) return;
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
}

}  // namespace

void AskProgramToStop() {
  stop_requested.store(1);
}

StopOnSignal::StopOnSignal() {
  stop_requested.store(0);
  struct sigaction action {};
  action.sa_handler = &RequestStop;
  sigemptyset(&action.sa_mask);
  // The first signal asks; the next one finds the default action again.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, &old_interrupt_);
  sigaction(SIGTERM, &action, &old_terminate_);
  timer_ = ::SetTimer(nullptr, 0, kPollMs, &PollStopRequest);
}

StopOnSignal::~StopOnSignal() {
  if (timer_) ::KillTimer(nullptr, timer_);
  sigaction(SIGINT, &old_interrupt_, nullptr);
  sigaction(SIGTERM, &old_terminate_, nullptr);
}
