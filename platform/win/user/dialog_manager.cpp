// The dialog manager: the default push button (DM_GETDEFID, DM_SETDEFID) and
// the keys a dialog handles for its controls (IsDialogMessageA).
#include "dialog_manager.h"

#include <win/classic_look.h>

#include <cstring>
#include <memory>
#include <vector>

#ifndef BM_SETSTYLE
#define BM_SETSTYLE 0x00F4
#endif
#ifndef EM_SETSEL
#define EM_SETSEL 0x00B1
#endif

namespace winplat::user {
namespace {

constexpr char kDefaultIdKey[] = "user.dlg.defid";
constexpr DWORD kButtonTypeMask = 0x0000000F;
constexpr DWORD kPushButton = 0x0;     // BS_PUSHBUTTON
constexpr DWORD kDefPushButton = 0x1;  // BS_DEFPUSHBUTTON

struct DefaultId : WindowExtension {
  int id = 0;
};

// The control that had the keyboard when the dialog last lost the activation.
constexpr char kSavedFocusKey[] = "user.dlg.focus";
struct SavedFocus : WindowExtension {
  HWND control = nullptr;
};

bool IsButton(HWND hwnd) {
  char name[32] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return strcasecmp(name, "Button") == 0;
}

DWORD ButtonType(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)) & kButtonTypeMask;
}

bool IsPushButton(HWND hwnd) {
  if (!hwnd || !IsButton(hwnd)) return false;
  const DWORD type = ButtonType(hwnd);
  return type == kPushButton || type == kDefPushButton;
}

// Gives a push button the plain or the default look: the button is told, and
// its style follows even when it does not act on the message.
void SetPushButtonLook(HWND button, bool is_default) {
  if (!IsPushButton(button)) return;
  const DWORD wanted = is_default ? kDefPushButton : kPushButton;
  SendMessageA(button, BM_SETSTYLE, wanted, TRUE);
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(button, GWL_STYLE));
  if ((style & kButtonTypeMask) != wanted) {
    SetWindowLongPtrA(button, GWL_STYLE, static_cast<LONG_PTR>((style & ~kButtonTypeMask) | wanted));
  }
}

std::vector<HWND> Children(HWND dialog) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

bool IsTabStop(HWND hwnd) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
  return (style & WS_TABSTOP) && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

// The dialog's direct child that is or contains hwnd.
HWND DialogChildOf(HWND dialog, HWND hwnd) {
  while (hwnd && GetParent(hwnd) != dialog) hwnd = GetParent(hwnd);
  return hwnd;
}

// The next (or previous) tab stop after the focused control, wrapping.
HWND NextTabStop(HWND dialog, HWND from, bool previous) {
  std::vector<HWND> children = Children(dialog);
  if (children.empty()) return nullptr;
  const int n = static_cast<int>(children.size());
  int start = previous ? 0 : n - 1;
  HWND current = DialogChildOf(dialog, from);
  for (int i = 0; i < n; ++i) {
    if (children[static_cast<std::size_t>(i)] == current) start = i;
  }
  for (int step = 1; step <= n; ++step) {
    const int i = ((start + (previous ? -step : step)) % n + n) % n;
    if (IsTabStop(children[static_cast<std::size_t>(i)])) return children[static_cast<std::size_t>(i)];
  }
  return nullptr;
}

LRESULT DialogCode(HWND control, MSG* msg) {
  return control ? SendMessageA(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg))
                 : 0;
}

bool StartsGroup(HWND hwnd) {
  return (static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)) & WS_GROUP) != 0;
}

// The dialog's controls of the group `member` belongs to: from the control
// with WS_GROUP at or before it up to the next one.
std::vector<HWND> GroupOf(HWND dialog, HWND member) {
  const std::vector<HWND> children = Children(dialog);
  std::size_t at = 0;
  while (at < children.size() && children[at] != member) ++at;
  if (at == children.size()) return {};
  std::size_t first = at;
  while (first > 0 && !StartsGroup(children[first])) --first;
  std::size_t end = at + 1;
  while (end < children.size() && !StartsGroup(children[end])) ++end;
  return std::vector<HWND>(children.begin() + static_cast<std::ptrdiff_t>(first),
                           children.begin() + static_cast<std::ptrdiff_t>(end));
}

bool CanTakeFocus(HWND hwnd) {
  return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

// Tabbing into a group of radio buttons lands on the checked one.
HWND CheckedRadioOf(HWND dialog, HWND radio) {
  if (!(DialogCode(radio, nullptr) & DLGC_RADIOBUTTON)) return radio;
  for (HWND member : GroupOf(dialog, radio)) {
    if (CanTakeFocus(member) && (DialogCode(member, nullptr) & DLGC_RADIOBUTTON) &&
        SendMessageA(member, BM_GETCHECK, 0, 0) == BST_CHECKED) {
      return member;
    }
  }
  return radio;
}

// The arrow keys move through the focused control's group, wrapping; an
// automatic radio button reached so is checked.
void MoveInGroup(HWND dialog, HWND from, bool previous) {
  const std::vector<HWND> group = GroupOf(dialog, DialogChildOf(dialog, from));
  const int n = static_cast<int>(group.size());
  int at = 0;
  while (at < n && group[static_cast<std::size_t>(at)] != DialogChildOf(dialog, from)) ++at;
  for (int step = 1; step < n; ++step) {
    HWND next = group[static_cast<std::size_t>(((at + (previous ? -step : step)) % n + n) % n)];
    if (!CanTakeFocus(next) || (DialogCode(next, nullptr) & DLGC_STATIC)) continue;
    SetFocus(next);
    const auto type = static_cast<DWORD>(GetWindowLongPtrA(next, GWL_STYLE)) & kButtonTypeMask;
    if (IsButton(next) && type == BS_AUTORADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
    return;
  }
}

void PressButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) return;  // a disabled button cannot be pressed
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

bool PressMnemonic(HWND dialog, char letter) {
  const std::vector<HWND> children = Children(dialog);
  for (std::size_t i = 0; i < children.size(); ++i) {
    HWND child = children[i];
    if (!IsWindowVisible(child) || !IsWindowEnabled(child)) continue;
    char text[256] = {};
    GetWindowTextA(child, text, sizeof text);
    if (look::MnemonicOf(text) != letter) continue;
    const LRESULT child_code = DialogCode(child, nullptr);
    if (child_code & DLGC_BUTTON) {
      SetFocus(child);
      SendMessageA(child, BM_CLICK, 0, 0);
    } else if (child_code & DLGC_STATIC) {
      for (std::size_t j = i + 1; j < children.size(); ++j) {
        if (IsTabStop(children[j])) {
          SetFocus(children[j]);
          break;
        }
      }
    } else {
      SetFocus(child);
    }
    return true;
  }
  return false;
}

bool HandleDialogKey(HWND dialog, MSG* msg, LRESULT code) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (msg->wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      HWND next = NextTabStop(dialog, msg->hwnd, shift);
      if (next) {
        next = CheckedRadioOf(dialog, next);
        SetFocus(next);
        if (DialogCode(next, nullptr) & DLGC_HASSETSEL) SendMessageA(next, EM_SETSEL, 0, -1);
      }
      return true;
    }
    case VK_RETURN: {
      // A focused push button is pressed itself; otherwise the default one.
      HWND focus = msg->hwnd;
      if (focus != dialog && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && IsWindowEnabled(focus)) {
        PressButton(dialog, GetDlgCtrlID(focus));
        return true;
      }
      const LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
      PressButton(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (code & DLGC_WANTARROWS) return false;
      MoveInGroup(dialog, msg->hwnd, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
      return true;
    case VK_ESCAPE:
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return true;
    default:
      // A letter the focused control does not type goes to the control with
      // that mnemonic: a button is pressed, a label gives the focus to the
      // control after it.
      if (code & DLGC_WANTCHARS) return false;
      if ((msg->wParam >= 'A' && msg->wParam <= 'Z') || (msg->wParam >= '0' && msg->wParam <= '9')) {
        return PressMnemonic(
            dialog, static_cast<char>(msg->wParam >= 'A' && msg->wParam <= 'Z' ? msg->wParam - 'A' + 'a'
                                                                               : msg->wParam));
      }
      return false;
  }
}

}  // namespace

LRESULT GetDefaultButtonId(HWND dialog) {
  if (auto set = GetWindowExtensionAs<DefaultId>(dialog, kDefaultIdKey)) {
    return MAKELONG(set->id, DC_HASDEFID);
  }
  // None set yet: the template's BS_DEFPUSHBUTTON.
  for (HWND child : Children(dialog)) {
    if (IsButton(child) && ButtonType(child) == kDefPushButton)
      return MAKELONG(GetDlgCtrlID(child), DC_HASDEFID);
  }
  return 0;
}

void SetDefaultButtonId(HWND dialog, int id) {
  const LRESULT old = GetDefaultButtonId(dialog);
  if (HIWORD(old) == DC_HASDEFID && LOWORD(old) != id) {
    SetPushButtonLook(GetDlgItem(dialog, LOWORD(old)), false);
  }
  auto set = std::make_shared<DefaultId>();
  set->id = id;
  SetWindowExtension(dialog, kDefaultIdKey, set);
  SetPushButtonLook(GetDlgItem(dialog, id), true);
}

void RememberDialogControl(HWND dialog, HWND control) {
  if (!control || !IsChild(dialog, control)) return;
  auto saved = std::make_shared<SavedFocus>();
  saved->control = control;
  SetWindowExtension(dialog, kSavedFocusKey, saved);
}

void RememberDialogFocus(HWND dialog) {
  RememberDialogControl(dialog, GetFocus());
}

void RestoreDialogFocus(HWND dialog) {
  HWND focus = GetFocus();
  if (focus && IsChild(dialog, focus)) return;
  auto saved = GetWindowExtensionAs<SavedFocus>(dialog, kSavedFocusKey);
  HWND control = saved ? saved->control : nullptr;
  if (!control || !IsWindow(control) || !IsChild(dialog, control) || !CanTakeFocus(control)) {
    control = NextTabStop(dialog, nullptr, false);
  }
  SetFocus(control ? control : dialog);
}

}  // namespace winplat::user

extern "C" BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg) {
  if (!dialog || !msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  const bool key = msg->message == WM_KEYDOWN || msg->message == WM_CHAR;
  if (key) {
    const LRESULT code = msg->hwnd != dialog ? winplat::user::DialogCode(msg->hwnd, msg) : 0;
    if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))) {
      if (msg->message == WM_KEYDOWN && winplat::user::HandleDialogKey(dialog, msg, code)) return TRUE;
      // The characters of the keys handled above do nothing more.
      if (msg->message == WM_CHAR &&
          (msg->wParam == '\r' || msg->wParam == 0x1B || (msg->wParam == '\t' && !(code & DLGC_WANTTAB)))) {
        return TRUE;
      }
    }
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}
