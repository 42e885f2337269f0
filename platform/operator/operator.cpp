/*
 * Watches the modal dialogs and message boxes a program shows, answers them by rules, and lets a
 * responder work their controls. Constructing an Operator registers its State as the winplat modal
 * observer: the start callback records the dialog, the idle callback picks a rule and runs its
 * responder, and the end callback stores the result. These callbacks can come on another thread
 * than the test's, so rules, records, failures and settings share one mutex, which is released
 * before a responder or reporter is called. Meanwhile the test thread can handle its own messages
 * in RunUntil or RunUntilIdle until the answer has arrived.
 */
#include <operator/operator.h>

#include <gtest/gtest.h>

#include <strings.h>
#include <chrono>
#include <mutex>
#include <set>

namespace automation {

namespace {

// A direct child with the id wins over a deeper one, because all siblings are checked before the
// search descends. Below that, subtrees are searched in sibling order and the first match is
// returned.
HWND FindDescendant(HWND parent, int id) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) == id) return child;
  }
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (HWND found = FindDescendant(child, id)) return found;
  }
  return nullptr;
}

constexpr UINT kComboSetSelection = 0x014E;  // CB_SETCURSEL
constexpr WORD kComboSelectionChanged = 1;   // CBN_SELCHANGE

}  // namespace

// GetDlgItem looks at direct children alone, so controls that sit on a nested page need the
// recursive search.
HWND Dialog::Item(int id) const {
  if (HWND item = GetDlgItem(info_.hwnd, id)) return item;
  return FindDescendant(info_.hwnd, id);
}

bool Dialog::Select(int id, int index) {
  HWND box = Item(id);
  if (!box || !IsWindowEnabled(box)) return false;
  // CB_SETCURSEL returns the index it selected, or -1 when the index is out of range, so a
  // mismatch means nothing was selected. Asking for -1 clears the selection, and its -1 reply
  // counts as success.
  if (SendMessageA(box, kComboSetSelection, static_cast<WPARAM>(index), 0) != index) return false;
  // Setting the selection by message does not notify the program, so the change notice is sent by
  // hand. It goes to the box's own parent, which may be a nested page and not the dialog.
  SendMessageA(GetParent(box), WM_COMMAND, MAKEWPARAM(id, kComboSelectionChanged),
               reinterpret_cast<LPARAM>(box));
  return true;
}

std::string Dialog::Text(int id) const {
  HWND item = Item(id);
  if (!item) return {};
  // One byte more than the length leaves room for the terminating zero, and the resize below cuts
  // it off again: "Feeder:" needs 8 bytes and ends as 7 characters. A missing control also gives
  // an empty string, so the two cases look alike to the caller.
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(item, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool Dialog::SetText(int id, const std::string& text) {
  HWND item = Item(id);
  return item && SetWindowTextA(item, text.c_str());
}

bool Dialog::Click(int id) {
  HWND item = Item(id);
  if (!item || !IsWindowEnabled(item)) return false;
  // SendMessageA returns after the click has been handled, so the dialog may already have ended
  // when this returns. True means the click was delivered, not that the dialog accepted it.
  SendMessageA(item, BM_CLICK, 0, 0);
  return true;
}

LRESULT Dialog::Send(int id, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND item = Item(id);
  // A missing control gives 0, which a caller cannot tell from a message that itself returns 0.
  return item ? SendMessageA(item, message, wparam, lparam) : 0;
}

bool Dialog::Choose(int id, int index) {
  return winplat::UserChooseItem(Item(id), index);
}

bool Dialog::Choose(int id, const std::string& text) {
  HWND item = Item(id);
  if (!item) return false;
  char kind[32] = "";
  GetClassNameA(item, kind, sizeof kind);
  // List boxes and combo boxes number the same search differently. Window class names ignore case,
  // hence strcasecmp; every class other than the list box is treated as a combo box.
  const UINT find = strcasecmp(kind, WC_LISTBOXA) == 0 ? LB_FINDSTRINGEXACT : CB_FINDSTRINGEXACT;
  const auto index =
      SendMessageA(item, find, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  // The search starts before the first entry (-1) and answers with a negative number when no entry
  // equals the text.
  return index >= 0 && winplat::UserChooseItem(item, static_cast<int>(index));
}

bool Dialog::SelectTab(int id, int index) {
  return winplat::UserSelectTab(Item(id), index);
}

bool Dialog::MoveSlider(int id, int position) {
  return winplat::UserDragTrackbar(Item(id), position);
}

bool Dialog::Type(int id, const std::string& text) {
  HWND item = Item(id);
  if (!item || !IsWindowEnabled(item)) return false;
  // Selects the whole content so that the typed text replaces it instead of being inserted.
  SendMessageA(item, EM_SETSEL, 0, -1);
  // Typing nothing would leave the selected old text in place, so an empty text is typed as one
  // backspace, which deletes the selection.
  return winplat::UserTypeText(item, text.empty() ? std::string("\b") : text);
}

bool Dialog::SetCheck(int id, bool checked) {
  HWND item = Item(id);
  if (!item) return false;
  const bool now = SendMessageA(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
  if (now == checked) return true;
  // A click on a radio button only ever checks it.
  if (!checked && (SendMessageA(item, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) return false;
  if (!Click(id)) return false;
  // Reads the state back, because the program handles the click and may leave the box as it was.
  return (SendMessageA(item, BM_GETCHECK, 0, 0) == BST_CHECKED) == checked;
}

bool Dialog::EnterAddress(int id, DWORD address) {
  HWND item = Item(id);
  for (int field = 0; field < 4; ++field) {
    // Field 0 takes the highest byte: 0x0A000001 is shifted by 24, 16, 8 and 0 and entered as 10,
    // 0, 0, 1. A refused field stops the loop with the earlier fields already entered.
    if (!winplat::UserEnterAddressField(item, field, static_cast<int>((address >> (24 - 8 * field)) & 0xFF)))
      return false;
  }
  return true;
}

bool Dialog::ShowTip(int id, std::string* text) {
  HWND item = Item(id);
  return item && winplat::UserShowToolTip(item, text);
}

namespace {

// One condition with its answer. The kind decides which field counts: text is a part of the
// message for kBoxText and the whole class name for kClass, while template_id is compared for
// kTemplate alone.
struct Rule {
  enum Kind { kBoxText, kTemplate, kClass } kind;
  std::string text;
  int template_id = 0;
  Responder responder;

  bool Matches(const ShownDialog& d) const {
    switch (kind) {
      case kBoxText:
        return d.is_message_box && d.text.find(text) != std::string::npos;
      case kTemplate:
        return !d.is_message_box && d.template_id == template_id;
      case kClass:
        return !d.is_message_box && d.class_name == text;
    }
    return false;
  }
};

std::string Describe(const ShownDialog& d) {
  if (d.is_message_box) return "message box \"" + d.text + "\" (caption \"" + d.caption + "\")";
  return "dialog " + std::to_string(d.template_id) + " " + d.class_name + " (caption \"" + d.caption + "\")";
}

// Closes a dialog nobody answers: Cancel where there is one, else No, else OK.
void Close(HWND hwnd, bool is_message_box) {
  if (!is_message_box) {
    EndDialog(hwnd, IDCANCEL);
    return;
  }
  // A Yes/No box has no Cancel button and so ends with IDNO, and a box with OK alone ends with
  // IDOK.
  for (int id : {IDCANCEL, IDNO, IDOK}) {
    if (GetDlgItem(hwnd, id)) {
      EndDialog(hwnd, id);
      return;
    }
  }
  EndDialog(hwnd, IDCANCEL);
}

}  // namespace

class Operator::State : public winplat::ModalObserver {
 public:
  void OnModalStart(const winplat::ModalDialogInfo& info) override {
    ShownDialog shown;
    // Assigns just the part that winplat supplies; the fields ShownDialog adds keep their initial
    // values until the later callbacks set them.
    static_cast<winplat::ModalDialogInfo&>(shown) = info;
    std::lock_guard lock(mutex);
    shown_.push_back(std::move(shown));
  }

  void OnModalIdle(HWND hwnd) override {
    ShownDialog info;
    Responder responder;
    bool strict_close = false;
    {
      std::lock_guard lock(mutex);
      // The handle is marked even when no rule matches, so a rule added later does not reach a
      // dialog that has already been idle.
      if (!answered_.insert(hwnd).second) return;  // once per dialog
      ShownDialog* record = FindLocked(hwnd);
      if (!record) return;
      // Works on a copy, since the record may move in the vector once the mutex is released and
      // another dialog is recorded.
      info = *record;
      // Newest rule first, so a test can override an earlier, more general rule by adding another.
      for (auto it = rules_.rbegin(); it != rules_.rend(); ++it) {
        if (it->Matches(info)) {
          responder = it->responder;
          break;
        }
      }
      if (!responder && strict_) {
        record->unexpected = true;
        strict_close = true;
      }
    }
    if (responder) {
      // Runs without the mutex, because a responder may raise a further dialog or call the
      // Operator, and both lock it again.
      Dialog dialog(info);
      responder(dialog);
    } else if (strict_close) {
      Report("unexpected " + Describe(info));
      Close(hwnd, info.is_message_box);
    }
  }

  void OnModalEnd(HWND hwnd, INT_PTR result) override {
    std::lock_guard lock(mutex);
    if (ShownDialog* record = FindLocked(hwnd)) {
      record->ended = true;
      record->result = result;
    }
  }

  void Report(const std::string& failure) {
    FailureReporter reporter;
    {
      std::lock_guard lock(mutex);
      failures_.push_back(failure);
      // Copied so that the call below happens outside the mutex; the reporter may then use the
      // Operator itself.
      reporter = reporter_;
    }
    if (reporter) {
      reporter(failure);
    } else {
      ADD_FAILURE() << "operator: " << failure;
    }
  }

  // The caller must hold the mutex and drop the pointer before releasing it. The search runs from
  // the newest record because a window handle can be used again after its dialog is gone.
  ShownDialog* FindLocked(HWND hwnd) {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
      if (it->hwnd == hwnd) return &*it;
    }
    return nullptr;
  }

  mutable std::mutex mutex;
  std::vector<Rule> rules_;
  std::vector<ShownDialog> shown_;
  std::set<HWND> answered_;
  std::vector<std::string> failures_;
  bool strict_ = false;
  FailureReporter reporter_;
};

Operator::Operator() : state_(std::make_shared<State>()) {
  winplat::SetModalObserver(state_);
}

// Clears the observer whichever Operator set it last, so Operators should follow one another and
// not overlap.
Operator::~Operator() {
  winplat::SetModalObserver(nullptr);
}

void Operator::OnMessageBox(const std::string& text, Responder responder) {
  std::lock_guard lock(state_->mutex);
  state_->rules_.push_back(Rule{Rule::kBoxText, text, 0, std::move(responder)});
}

void Operator::AnswerMessageBox(const std::string& text, int button) {
  // The button is captured by value because the responder runs after this call has returned. The
  // result of Click is ignored, so an id the box lacks leaves the box open.
  OnMessageBox(text, [button](Dialog& box) { box.Click(button); });
}

void Operator::OnDialog(int template_id, Responder responder) {
  std::lock_guard lock(state_->mutex);
  state_->rules_.push_back(Rule{Rule::kTemplate, {}, template_id, std::move(responder)});
}

void Operator::OnDialogClass(const std::string& class_name, Responder responder) {
  std::lock_guard lock(state_->mutex);
  state_->rules_.push_back(Rule{Rule::kClass, class_name, 0, std::move(responder)});
}

void Operator::SetStrict(bool strict) {
  std::lock_guard lock(state_->mutex);
  state_->strict_ = strict;
}

void Operator::SetFailureReporter(FailureReporter reporter) {
  std::lock_guard lock(state_->mutex);
  state_->reporter_ = std::move(reporter);
}

std::vector<ShownDialog> Operator::Shown() const {
  std::lock_guard lock(state_->mutex);
  return state_->shown_;
}

std::vector<std::string> Operator::Failures() const {
  std::lock_guard lock(state_->mutex);
  return state_->failures_;
}

namespace {

// Takes and handles one message if there is one.
bool PumpPending() {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop that owns it
    // The quit message is back in the queue, so returning true would make the callers' loops fetch
    // it over and over.
    return false;
  }
  if (!winplat::PreTranslate(&msg)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

// Conditions that other threads change are checked at least this often.
constexpr DWORD kRecheckMs = 20;

}  // namespace

// Handles this thread's messages while it waits, so that a dialog on another thread can still
// reach windows that belong to this one. The condition is tested before the deadline, so one that
// already holds succeeds even with a timeout of 0.
bool Operator::RunUntil(const std::function<bool()>& done, DWORD timeout_ms) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    const auto now = clock::now();
    if (now >= deadline) {
      state_->Report("RunUntil: condition not met after " + std::to_string(timeout_ms) + " ms");
      return false;
    }
    // After each handled message the condition is tested again before any waiting.
    if (PumpPending()) continue;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    // With 50 ms left this waits at most 20, with 7 left at most 7. The cap is needed because a
    // change made by another thread need not wake this one with a message.
    winplat::WaitMessageTimeout(static_cast<DWORD>(std::min<long long>(left, kRecheckMs)));
  }
  return true;
}

bool Operator::RunUntilIdle(DWORD timeout_ms) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
  // An empty queue is success at once; this does not wait for messages still to come. The deadline
  // is looked at only after a message was handled, and so stops windows that keep posting to
  // themselves.
  while (PumpPending()) {
    if (clock::now() >= deadline) {
      state_->Report("RunUntilIdle: still busy after " + std::to_string(timeout_ms) + " ms");
      return false;
    }
  }
  return true;
}

}  // namespace automation
