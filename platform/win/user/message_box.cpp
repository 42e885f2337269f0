// MessageBoxA: a modal popup with a text and its answer buttons.
#include "user_state.h"

#include <win/errors.h>

#include <vector>

namespace winplat::user {
namespace {

struct Answer {
  int id;
  const char* label;
};

// The buttons of a box type; empty for a type not supported.
std::vector<Answer> AnswersOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return {{IDOK, "OK"}};
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    default: return {};
  }
}

bool HasAnswer(HWND box, int id) { return GetDlgItem(box, id) != nullptr; }

LRESULT CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (HasAnswer(box, id)) EndDialog(box, id);
      return 0;
    }
    case WM_CLOSE:
      // The close box answers Cancel where there is one, OK for a lone OK,
      // and nothing for Yes/No.
      if (HasAnswer(box, IDCANCEL)) {
        EndDialog(box, IDCANCEL);
      } else if (HasAnswer(box, IDOK) && !HasAnswer(box, IDYES)) {
        EndDialog(box, IDOK);
      }
      return 0;
    default:
      return DefDlgProcA(box, message, wparam, lparam);
  }
}

constexpr int kBoxWidth = 320;
constexpr int kBoxHeight = 140;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

}  // namespace

LRESULT CALLBACK BoxTextProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK BoxButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == BM_CLICK) {
    // A click tells the parent, as a push button does.
    if (!IsWindowEnabled(hwnd)) return 0;
    SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

}  // namespace winplat::user

using namespace winplat::user;

extern "C" int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::vector<Answer> answers = AnswersOf(type);
  if (answers.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  RegisterBuiltInClasses();
  HWND box = CreateWindowExA(WS_EX_DLGMODALFRAME, WC_DIALOG, caption ? caption : "Error",
                             WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, kBoxWidth, kBoxHeight,
                             owner, nullptr, nullptr, nullptr);
  if (!box) return 0;
  SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MessageBoxProc));
  CreateWindowExA(0, kBoxTextClass, text ? text : "", WS_CHILD | WS_VISIBLE, 16, 16, kBoxWidth - 32, 60, box,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_MESSAGE_BOX_TEXT)), nullptr, nullptr);
  int x = kBoxWidth - static_cast<int>(answers.size()) * (kButtonWidth + 8) - 8;
  for (const Answer& a : answers) {
    CreateWindowExA(0, kBoxButtonClass, a.label, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, kBoxHeight - 40,
                    kButtonWidth, kButtonHeight, box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(a.id)), nullptr,
                    nullptr);
    x += kButtonWidth + 8;
  }
  {
    std::lock_guard lock(UserLock());
    if (Window* w = FindWindowLocked(box)) {
      w->dialog.is_message_box = true;
      w->dialog.text = text ? text : "";
      w->dialog.message_box_style = type;
    }
  }
  INT_PTR result = winplat::RunModalLoop(box);
  if (IsWindow(box)) DestroyWindow(box);
  return static_cast<int>(result);
}
