#include "app/program/stop_on_signal.h"

#include <afx/win_app.h>

namespace {

volatile std::sig_atomic_t stop_requested = 0;

void RequestStop(int) {
  stop_requested = 1;
}

// Looks for a request a few times a second from the message loop; a signal
// handler itself may not touch windows.
constexpr UINT kPollMs = 100;

void CALLBACK PollStopRequest(HWND, UINT, UINT_PTR, DWORD) {
  if (!stop_requested) return;
  stop_requested = 0;
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
}

}  // namespace

StopOnSignal::StopOnSignal() {
  stop_requested = 0;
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
