// The modal loop that dialogs and message boxes run, and EndDialog.
#include "dialog_manager.h"
#include "user_state.h"

#include <win/errors.h>

namespace winplat {
namespace {

std::mutex observer_mutex;
std::shared_ptr<ModalObserver>& ObserverSlot() {
  static auto* observer = new std::shared_ptr<ModalObserver>;
  return *observer;
}

std::shared_ptr<ModalObserver> Observer() {
  std::lock_guard lock(observer_mutex);
  return ObserverSlot();
}

// Ended by EndDialog or gone; the result when ended.
bool LoopOver(HWND dialog, INT_PTR* result) {
  std::lock_guard lock(user::UserLock());
  user::Window* w = user::FindWindowLocked(dialog);
  if (!w || w->destroying) return true;
  if (!w->dialog_ended) return false;
  *result = w->dialog_result;
  return true;
}

}  // namespace

void SetModalObserver(std::shared_ptr<ModalObserver> observer) {
  std::lock_guard lock(observer_mutex);
  ObserverSlot() = std::move(observer);
}

INT_PTR RunModalLoop(HWND dialog) {
  ModalDialogInfo info;
  HWND owner;
  {
    std::lock_guard lock(user::UserLock());
    user::Window* w = user::FindWindowLocked(dialog);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    owner = w->owner;
    info = w->dialog;
    info.hwnd = dialog;
    info.thread_id = w->thread_id;
    info.owner = owner;
    info.caption = w->text;
  }
  INT_PTR result = 0;
  if (LoopOver(dialog, &result)) {
    // Ended while it was being set up (its initialisation gave up): it is
    // never shown.
    if (auto observer = Observer()) {
      observer->OnModalStart(info);
      observer->OnModalEnd(dialog, result);
    }
    return result;
  }
  // The owner takes no input while the dialog runs.
  const bool owner_was_enabled = owner && IsWindowEnabled(owner);
  if (owner_was_enabled) EnableWindow(owner, FALSE);
  if (!IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOW);
  if (auto observer = Observer()) observer->OnModalStart(info);

  MSG msg;
  while (!LoopOver(dialog, &result)) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (auto observer = Observer()) observer->OnModalIdle(dialog);
      if (LoopOver(dialog, &result)) break;
    }
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
      break;
    }
    // Keys go through the dialog manager unless pre-translation took them.
    const bool key = msg.message >= WM_KEYDOWN && msg.message <= WM_SYSKEYUP;
    if (PreTranslate(&msg) || (key && IsDialogMessageA(dialog, &msg))) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // The owner comes back before the dialog goes, so it can take the activation.
  if (owner_was_enabled) EnableWindow(owner, TRUE);
  if (auto observer = Observer()) observer->OnModalEnd(dialog, result);
  return result;
}

}  // namespace winplat

using namespace winplat::user;

extern "C" BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  {
    std::lock_guard lock(UserLock());
    Window* w = FindWindowLocked(dialog);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    w->dialog_ended = true;
    w->dialog_result = result;
  }
  // Wakes the loop, which may be waiting on another thread.
  PostMessageA(dialog, WM_NULL, 0, 0);
  return TRUE;
}

extern "C" LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    // Closing a dialog is its Cancel button.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    return 0;
  }
  if (message == WM_ACTIVATE) {
    if (LOWORD(wparam) == WA_INACTIVE) {
      RememberDialogFocus(dialog);
    } else {
      RestoreDialogFocus(dialog);
    }
    return 0;
  }
  if (message == DM_GETDEFID) return GetDefaultButtonId(dialog);
  if (message == DM_SETDEFID) {
    SetDefaultButtonId(dialog, static_cast<int>(wparam));
    return TRUE;
  }
  return DefWindowProcA(dialog, message, wparam, lparam);
}
