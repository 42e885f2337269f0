/*
 * Modal boxes and dialogs are answered from the observer's callbacks. The start callback works out
 * a button, stores it under the window handle and logs the text; the idle callback clicks that
 * button or ends the dialog; the end callback drops the entry. The map is shared by all three, and
 * each access holds the mutex. It is released before a click, because the click runs the dialog's
 * own code, which may open or end a dialog.
 */
#include "app/program/headless_answers.h"

#include <win/controls.h>
#include <win/dialogs.h>
#include <win/window.h>

#include <string>
#include <vector>

namespace {

// The order matters, because DefaultBoxButton picks by position.
std::vector<int> BoxButtons(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

const char* ButtonName(int id) {
  switch (id) {
    case IDOK:
      return "OK";
    case IDCANCEL:
      return "Cancel";
    case IDABORT:
      return "Abort";
    case IDRETRY:
      return "Retry";
    case IDIGNORE:
      return "Ignore";
    case IDYES:
      return "Yes";
    case IDNO:
      return "No";
    default:
      return "?";
  }
}

// The dialog's default push button (what Enter presses), or 0.
int DefaultDialogButton(HWND dialog) {
  const LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  // The high word tells whether the low word holds an id; an id with no control here falls through
  // to IDOK.
  if (HIWORD(def) == DC_HASDEFID && GetDlgItem(dialog, LOWORD(def))) return LOWORD(def);
  return GetDlgItem(dialog, IDOK) ? IDOK : 0;
}

// True means only that the click was sent; the dialog may still be up.
bool Press(HWND dialog, int id) {
  HWND button = id ? GetDlgItem(dialog, id) : nullptr;
  if (!button || !IsWindowEnabled(button)) return false;
  SendMessageA(button, BM_CLICK, 0, 0);
  return true;
}

}  // namespace

int DefaultBoxButton(UINT style) {
  const std::vector<int> buttons = BoxButtons(style);
  // MB_DEFBUTTON2 is 0x100, so MB_YESNO with it gives index 1, IDNO.
  const std::size_t index = (style & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

void HeadlessAnswers::OnModalStart(const winplat::ModalDialogInfo& info) {
  const int answer =
      info.is_message_box ? DefaultBoxButton(info.message_box_style) : DefaultDialogButton(info.hwnd);
  {
    std::lock_guard lock(mutex_);
    answers_[info.hwnd] = Answer{answer, info.is_message_box, false};
  }
  std::string line = "scandesk (headless): ";
  if (info.is_message_box) {
    // Lines as a terminal shows them (the program's texts break with CR LF).
    std::string text = info.text;
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    line += "message box \"" + info.caption + "\": " + text;
  } else {
    line += "dialog \"" + info.caption + "\"";
  }
  line += std::string(" [answered ") + (answer ? ButtonName(answer) : "Cancel") + "]";
  std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
}

void HeadlessAnswers::OnModalIdle(HWND dialog) {
  Answer answer;
  {
    std::lock_guard lock(mutex_);
    auto it = answers_.find(dialog);
    if (it == answers_.end()) return;
    answer = it->second;
    // The copy taken above keeps the old value, so only the first idle call tries the click.
    it->second.pressed = true;
  }
  // First its default button, pressed as Enter would; a dialog still up
  // after that (it refused the answer) is cancelled, so nothing waits for ever.
  if (!answer.pressed && Press(dialog, answer.button)) return;
  // A box whose button could not be clicked still returns that button's id.
  EndDialog(dialog, answer.is_box && !answer.pressed && answer.button ? answer.button : IDCANCEL);
}

void HeadlessAnswers::OnModalEnd(HWND dialog, INT_PTR) {
  std::lock_guard lock(mutex_);
  answers_.erase(dialog);
}
