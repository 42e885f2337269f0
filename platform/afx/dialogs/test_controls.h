// Minimal stand-ins for the standard controls the dialog tests use ("Button",
// "Edit", "Static", "ComboBox", "msctls_trackbar32"), registered only where the
// real control classes are not there. They keep state as the real ones do for
// the messages the dialogs send, so the tests pass with either.
#pragma once

#include <windows.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace dlgtest {

// One control's state, kept behind its GWLP_USERDATA slot; selection -1 means no entry is chosen.
struct StandInState {
  int check = 0;
  int position = 0;
  int selection = -1;
  std::vector<std::string> items;
};

// Creates the state on first use, so the procedures need no creation message. Finish frees it.
inline StandInState* StateOf(HWND hwnd) {
  auto* state = reinterpret_cast<StandInState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!state) {
    state = new StandInState;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  }
  return state;
}

inline LRESULT Finish(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  // The last message a window gets, hence the place to free the state. A control that never needed
  // any has a null slot, and deleting null does nothing.
  if (m == WM_NCDESTROY) {
    delete reinterpret_cast<StandInState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  }
  return DefWindowProcA(hwnd, m, w, l);
}

inline void Notify(HWND control, int code) {
  // Packs the id in the low word and the code in the high word. SendMessageA returns only after
  // the parent has handled it.
  SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
               reinterpret_cast<LPARAM>(control));
}

inline LRESULT CALLBACK ButtonProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  // The button type is a number in the low style bits, not a set of flags, so it is masked out and
  // compared whole.
  const auto type = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)) & BS_TYPEMASK;
  switch (m) {
    case WM_GETDLGCODE:
      if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == 0) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      return DLGC_BUTTON;
    case BM_GETCHECK: return StateOf(hwnd)->check;
    case BM_SETCHECK: StateOf(hwnd)->check = static_cast<int>(w); return 0;
    case BM_CLICK:
      if (!IsWindowEnabled(hwnd)) return 0;
      if (type == BS_AUTOCHECKBOX) StateOf(hwnd)->check ^= 1;
      if (type == BS_AUTORADIOBUTTON) {
        // All auto radio buttons under the parent form one group here; WS_GROUP is not consulted.
        for (HWND b = GetWindow(GetParent(hwnd), GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT)) {
          if ((static_cast<DWORD>(GetWindowLongPtrA(b, GWL_STYLE)) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
            SendMessageA(b, BM_SETCHECK, b == hwnd ? BST_CHECKED : BST_UNCHECKED, 0);
          }
        }
      }
      // Sent after the state has changed, so a parent that asks for BM_GETCHECK in its handler
      // gets the new value.
      Notify(hwnd, BN_CLICKED);
      return 0;
    default: return Finish(hwnd, m, w, l);
  }
}

inline LRESULT CALLBACK EditProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  // The text needs no state of its own: DefWindowProcA stores what WM_SETTEXT sets.
  if (m == WM_GETDLGCODE) return DLGC_HASSETSEL | DLGC_WANTCHARS;
  return Finish(hwnd, m, w, l);
}

inline LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  if (m == TBM_GETPOS) return StateOf(hwnd)->position;
  if (m == TBM_SETPOS) {
    // The position comes in lParam; wParam, the redraw flag, is ignored, and no range is applied.
    StateOf(hwnd)->position = static_cast<int>(l);
    return 0;
  }
  return Finish(hwnd, m, w, l);
}

inline LRESULT CALLBACK ComboProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  StandInState* s = StateOf(hwnd);
  const int count = static_cast<int>(s->items.size());
  switch (m) {
    // count was taken before the insertion, so it is the new entry's index: 0 for the first.
    case CB_ADDSTRING: s->items.emplace_back(reinterpret_cast<const char*>(l)); return count;
    case CB_GETCOUNT: return count;
    case CB_RESETCONTENT: s->items.clear(); s->selection = -1; return 0;
    case CB_GETCURSEL: return s->selection;
    case CB_SETCURSEL:
      // With 3 entries, index 2 is kept while 5 gives -1. An index of -1 passes the comparison and
      // clears the selection.
      s->selection = static_cast<int>(w) < count ? static_cast<int>(w) : -1;
      return s->selection;
    case CB_GETLBTEXTLEN:
      return static_cast<int>(w) < count ? static_cast<LRESULT>(s->items[w].size()) : CB_ERR;
    case CB_GETLBTEXT:
      if (static_cast<int>(w) >= count) return CB_ERR;
      std::strcpy(reinterpret_cast<char*>(l), s->items[w].c_str());
      return static_cast<LRESULT>(s->items[w].size());
    default: return Finish(hwnd, m, w, l);
  }
}

inline void RegisterStandIn(const char* name, WNDPROC proc) {
  WNDCLASSA existing{};
  // A class already registered under the name is left in use.
  if (GetClassInfoA(nullptr, name, &existing)) return;
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

inline void RegisterStandInControls() {
  RegisterStandIn("Button", ButtonProc);
  RegisterStandIn("Edit", EditProc);
  // This control has no messages of its own to answer, so Finish serves as its whole procedure.
  RegisterStandIn("Static", Finish);
  RegisterStandIn("ComboBox", ComboProc);
  RegisterStandIn("msctls_trackbar32", TrackbarProc);
}

// The user picks a combo box entry: the selection moves and the parent hears.
inline void PickComboItem(HWND combo, int index) {
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // CB_SETCURSEL sends no notification by itself, so the one a user's pick would cause is sent
  // here, after the selection has moved.
  Notify(combo, CBN_SELCHANGE);
}

}  // namespace dlgtest
