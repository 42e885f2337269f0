// "Button": push and default push buttons, check boxes, radio buttons and
// group boxes (the kind is the low four bits of the style).
#include "control_classes.h"

#include <vector>

namespace winplat::controls {
namespace {

DWORD KindOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

bool IsCheckKind(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
bool IsRadioKind(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

// The siblings of a radio button in its group: from the nearest sibling at or
// before it that starts a group (WS_GROUP) up to the next one that does.
std::vector<HWND> GroupOf(HWND button) {
  HWND start = button;
  for (HWND w = button; w; w = GetWindow(w, GW_HWNDPREV)) {
    start = w;
    if (StyleOf(w) & WS_GROUP) break;
  }
  std::vector<HWND> group;
  for (HWND w = start; w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w != start && (StyleOf(w) & WS_GROUP)) break;
    group.push_back(w);
  }
  return group;
}

class Button : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_GETDLGCODE:
        return DialogCode(KindOf(hwnd));
      case BM_GETCHECK:
        return CheckState(hwnd);
      case BM_SETCHECK:
        SetCheck(hwnd, static_cast<UINT>(wparam));
        return 0;
      case BM_GETSTATE:
        return CheckState(hwnd) | (pushed_ ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
      case BM_SETSTATE:
        pushed_ = wparam != 0;
        return 0;
      case BM_SETSTYLE: {
        // Only the kind changes (push and default push above all); the
        // other style bits, such as BS_ICON, stay.
        const DWORD style = StyleOf(hwnd);
        SetWindowLongPtrA(hwnd, GWL_STYLE,
                          static_cast<LONG_PTR>((style & ~BS_TYPEMASK) | (static_cast<DWORD>(wparam) & BS_TYPEMASK)));
        if (LOWORD(lparam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
      }
      case BM_SETIMAGE: {
        HANDLE* slot = wparam == IMAGE_BITMAP ? &bitmap_ : (wparam == IMAGE_ICON ? &icon_ : nullptr);
        if (!slot) return 0;
        HANDLE old = *slot;
        *slot = reinterpret_cast<HANDLE>(lparam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
      }
      case BM_GETIMAGE:
        if (wparam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(bitmap_);
        if (wparam == IMAGE_ICON) return reinterpret_cast<LRESULT>(icon_);
        return 0;
      case BM_CLICK:
        Click(hwnd);
        return 0;
      default:
        return Control::Handle(hwnd, message, wparam, lparam);
    }
  }

 private:
  static LRESULT DialogCode(DWORD kind) {
    switch (kind) {
      case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
      case BS_GROUPBOX: return DLGC_STATIC;
      default: return DLGC_BUTTON;
    }
  }

  LRESULT CheckState(HWND hwnd) const {
    return (IsCheckKind(KindOf(hwnd)) || IsRadioKind(KindOf(hwnd))) ? check_ : BST_UNCHECKED;
  }

  void SetCheck(HWND hwnd, UINT check) {
    const DWORD kind = KindOf(hwnd);
    if (!IsCheckKind(kind) && !IsRadioKind(kind)) return;
    // The third state belongs to three-state boxes; elsewhere it checks.
    const bool three_state = kind == BS_3STATE || kind == BS_AUTO3STATE;
    UINT state = check == BST_UNCHECKED ? BST_UNCHECKED : BST_CHECKED;
    if (check == BST_INDETERMINATE && three_state) state = BST_INDETERMINATE;
    if (state != check_) {
      check_ = state;
      InvalidateRect(hwnd, nullptr, TRUE);
    }
  }

  // A click as the mouse makes it: the automatic kinds change their state
  // first, then the parent hears BN_CLICKED. Disabled buttons and group
  // boxes take no clicks.
  void Click(HWND hwnd) {
    if (!IsWindowEnabled(hwnd)) return;
    const DWORD kind = KindOf(hwnd);
    if (kind == BS_GROUPBOX) return;
    if (kind == BS_AUTOCHECKBOX) {
      SetCheck(hwnd, check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    } else if (kind == BS_AUTO3STATE) {
      SetCheck(hwnd, (check_ + 1) % 3);
    } else if (kind == BS_AUTORADIOBUTTON) {
      for (HWND other : GroupOf(hwnd)) {
        if (other == hwnd) continue;
        if (SendMessageA(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
          SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
      }
      SetCheck(hwnd, BST_CHECKED);
    }
    NotifyCommand(hwnd, BN_CLICKED);
  }

  UINT check_ = BST_UNCHECKED;
  bool pushed_ = false;
  HANDLE icon_ = nullptr;
  HANDLE bitmap_ = nullptr;
};

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ControlProc<Button>(hwnd, message, wparam, lparam);
}

}  // namespace winplat::controls
