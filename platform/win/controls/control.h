// What every control shares: its state object, kept as an extension of its
// window and reached from the class's window procedure, the font, and the
// ways it tells its parent what happened.
//
// A control's state is touched only on the control's own thread: every
// message, the user actions included, runs there.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace winplat::controls {

inline constexpr char kStateKey[] = "controls.state";

// Private messages that carry the user actions of <win/control_input.h> to
// the control's thread. Answer: nonzero when the action was taken.
inline constexpr UINT kUserChooseItem = 0x7F00;    // wParam: index
inline constexpr UINT kUserSelectTab = 0x7F01;     // wParam: index
inline constexpr UINT kUserDragTrackbar = 0x7F02;  // wParam: position (as int)
inline constexpr UINT kUserTypeText = 0x7F03;      // lParam: const std::string*
inline constexpr UINT kUserEnterField = 0x7F04;    // wParam: field, lParam: value
inline constexpr UINT kUserShowTip = 0x7F05;       // lParam: ShowTipRequest*

struct ShowTipRequest {
  HWND tool_window = nullptr;  // a TTF_IDISHWND tool, or null
  HWND owner = nullptr;        // with id: a tool within this window
  UINT_PTR id = 0;
  std::string text;  // out
};

class Control : public WindowExtension {
 public:
  // The control's answer to a message. The default handles the font and
  // passes the rest to the default window procedure.
  virtual LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 protected:
  // Paints the control on WM_PAINT: `paint` draws the whole client area with
  // the control's font (the interface font when it has none) selected.
  void PaintWith(HWND hwnd, const std::function<void(HDC, const RECT&)>& paint);

  HFONT font_ = nullptr;
};

// The text colour of a control's label: grey when it is disabled.
bool IsGreyed(HWND hwnd);

// The window procedure of a control class whose state is T.
template <class T>
LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) SetWindowExtension(hwnd, kStateKey, std::make_shared<T>());
  // Held for the whole message: a parent's handler may destroy the control.
  auto state = GetWindowExtensionAs<T>(hwnd, kStateKey);
  if (!state) return DefWindowProcA(hwnd, message, wparam, lparam);
  return state->Handle(hwnd, message, wparam, lparam);
}

DWORD StyleOf(HWND hwnd);
// Sets or clears style bits without messages.
void SetStyleBits(HWND hwnd, DWORD bits, bool on);

// The window text as stored by the default window procedure; controls that
// keep their text elsewhere mirror it there, so another thread reads it too.
std::string StoredText(HWND hwnd);
void StoreText(HWND hwnd, const std::string& text);
// Case-insensitive comparison as the lists sort and search.
int CompareNoCase(const std::string& a, const std::string& b);

// WM_COMMAND with the notification code to the control's parent.
void NotifyCommand(HWND control, int code);
// WM_NOTIFY to the control's parent (or to `to`); fills the header.
LRESULT NotifyParent(HWND control, NMHDR* header, UINT code, HWND to = nullptr);

// Whether a user can reach the control: it exists, is visible and enabled.
bool UserCanReach(HWND control);

}  // namespace winplat::controls
