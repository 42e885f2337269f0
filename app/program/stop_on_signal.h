// Ending the program from its terminal: an interrupt (Ctrl+C) or a
// termination request closes the main window as the user would, so the
// program ends cleanly (the close rules apply, the window position is kept,
// the scanner is closed and the temporary files go). A second signal ends the
// process at once.
#pragma once

#include <windows.h>

#include <csignal>

// The same request from any thread (the display went away): the main window
// is closed as on a signal, while a StopOnSignal lives.
void AskProgramToStop();

class StopOnSignal {
 public:
  // Takes SIGINT and SIGTERM over while it lives, on the calling (user
  // interface) thread's message loop.
  StopOnSignal();
  ~StopOnSignal();
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;

 private:
  struct sigaction old_interrupt_ {};
  struct sigaction old_terminate_ {};
  UINT_PTR timer_ = 0;
};
