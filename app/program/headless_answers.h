// Without a display nobody sees a message box or a dialog: each one shown
// is written to standard error (its caption and text) and takes its default
// answer, as if the user pressed Enter, so the program never waits unseen.
#pragma once

#include <win/user_ext.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

class HeadlessAnswers : public winplat::ModalObserver {
 public:
  explicit HeadlessAnswers(std::FILE* out = stderr) : out_(out) {}
  void OnModalStart(const winplat::ModalDialogInfo& info) override;
  void OnModalIdle(HWND dialog) override;
  void OnModalEnd(HWND dialog, INT_PTR result) override;

 private:
  struct Answer {
    int button = 0;  // 0: none, the dialog is cancelled
    bool is_box = false;
    bool pressed = false;
  };
  std::FILE* out_;
  std::mutex mutex_;
  std::map<HWND, Answer> answers_;
};

// The button a message box of this style answers with when Enter is pressed.
int DefaultBoxButton(UINT style);
