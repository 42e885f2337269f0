// The operator: answers the program's dialogs and message boxes in tests,
// headless, and pumps the calling thread until a condition holds.
//
// A responder is registered for a message-box text (the box's text contains
// it), a dialog template id or a dialog class. It runs on the dialog's own
// thread once the dialog is up and its modal loop idle, once per dialog; it
// reads and sets controls, clicks buttons or ends the dialog. Every dialog and
// box shown is recorded. In strict mode a dialog without a responder fails the
// test (with its text) and is closed, so nothing hangs. Every wait has a
// timeout. The real program runs without an operator.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace automation {

// One dialog or message box that was shown: who it is (thread, owner,
// caption, a box's text and type, a dialog's template and class) and how it
// ended.
struct ShownDialog : winplat::ModalDialogInfo {
  bool ended = false;
  INT_PTR result = 0;
  bool unexpected = false;  // closed by strict mode
};

// The dialog a responder works on, on the dialog's thread.
class Dialog {
 public:
  explicit Dialog(ShownDialog info) : info_(std::move(info)) {}
  HWND hwnd() const { return info_.hwnd; }
  const ShownDialog& info() const { return info_; }

  // A control of the dialog, also one inside a child dialog of it (the
  // program's part of a common dialog).
  HWND Item(int id) const;
  std::string Text(int id) const;
  bool SetText(int id, const std::string& text);
  bool IsEnabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
  // Clicks a button as the user would: the button is told (BM_CLICK) and tells
  // its dialog. False for a missing or disabled button.
  bool Click(int id);
  LRESULT Send(int id, UINT message, WPARAM wparam, LPARAM lparam);

  // What a user does to the dialog's controls, with the notifications that
  // brings; each gives false for a missing, hidden or disabled control.
  // Picks an item of a combo box or list box, by position or by its text.
  bool Choose(int id, int index);
  bool Choose(int id, const std::string& item);
  bool SelectTab(int id, int index);  // false also when the dialog kept its tab
  bool MoveSlider(int id, int position);
  // Replaces the text of an edit field by typing.
  bool Type(int id, const std::string& text);
  // Clicks a check box or radio button unless it already shows the state
  // (a radio button cannot be unchecked by clicking it).
  bool SetCheck(int id, bool checked);
  // Types an address (first field in the most significant byte) field by field.
  bool EnterAddress(int id, DWORD address);
  // Rests the pointer on a control: the text of its tooltip, if any.
  bool ShowTip(int id, std::string* text);
  // Chooses entry index of a combo box as the user does: the selection moves
  // and the box's parent is told (CBN_SELCHANGE). False for a missing box or
  // entry.
  bool Select(int id, int index);
  void End(INT_PTR result) { EndDialog(info_.hwnd, result); }

 private:
  ShownDialog info_;
};

using Responder = std::function<void(Dialog&)>;
using FailureReporter = std::function<void(const std::string&)>;

class Operator {
 public:
  // Installs itself as the one operator of the process; the destructor
  // removes it. Failures go to GoogleTest unless a reporter is set.
  Operator();
  ~Operator();
  Operator(const Operator&) = delete;
  Operator& operator=(const Operator&) = delete;

  // The newest matching responder answers.
  void OnMessageBox(const std::string& text, Responder responder);
  // Clicks the given button (IDOK, IDYES ...) of a box whose text contains text.
  void AnswerMessageBox(const std::string& text, int button);
  void OnDialog(int template_id, Responder responder);
  void OnDialogClass(const std::string& class_name, Responder responder);

  void SetStrict(bool strict);
  void SetFailureReporter(FailureReporter reporter);

  // Everything shown so far, in order, and the failures reported.
  std::vector<ShownDialog> Shown() const;
  std::vector<std::string> Failures() const;

  // Pumps the calling thread (pre-translation included) until done() holds;
  // false, with a failure reported, once timeout_ms passed.
  bool RunUntil(const std::function<bool()>& done, DWORD timeout_ms = 10000);
  // Pumps until the calling thread has nothing left to do.
  bool RunUntilIdle(DWORD timeout_ms = 10000);

 private:
  class State;
  std::shared_ptr<State> state_;
};

}  // namespace automation
