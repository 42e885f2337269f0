/*
 * Gives the control classes their shared base behaviour and the helpers they call. A derived
 * control answers its own messages in Handle and passes the rest down; what the base does not know
 * ends in the default window procedure. That procedure also holds the window text, so StoreText
 * and StoredText call it directly and do not re-enter a control's own Handle. Notifications go out
 * by SendMessageA, which returns only after the receiver is done, so the control may be gone by
 * then.
 */
#include "control.h"

#include <win/classic_look.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace winplat::controls {

LRESULT Control::Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETFONT:
      // Only the handle is kept, so its sender must keep the font alive while the control draws
      // with it; null brings back the interface font.
      font_ = reinterpret_cast<HFONT>(wparam);
      if (LOWORD(lparam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

void Control::PaintWith(HWND hwnd, const std::function<void(HDC, const RECT&)>& paint) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) {
    // Without this the update region would stay and WM_PAINT would keep coming.
    ValidateRect(hwnd, nullptr);
    return;
  }
  HGDIOBJ old = SelectObject(hdc, font_ ? font_ : look::UiFont());
  RECT client{};
  GetClientRect(hwnd, &client);
  paint(hdc, client);
  SelectObject(hdc, old);
  EndPaint(hwnd, &ps);
}

bool IsGreyed(HWND hwnd) {
  return !IsWindowEnabled(hwnd);
}

DWORD StyleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
}

void SetStyleBits(HWND hwnd, DWORD bits, bool on) {
  const DWORD style = StyleOf(hwnd);
  SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(on ? (style | bits) : (style & ~bits)));
}

std::string StoredText(HWND hwnd) {
  const auto length = DefWindowProcA(hwnd, WM_GETTEXTLENGTH, 0, 0);
  // One byte more for the terminator, which WM_GETTEXT writes but does not count in its answer.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const auto copied = DefWindowProcA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

void StoreText(HWND hwnd, const std::string& text) {
  DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

int CompareNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // tolower needs the unsigned cast, as a plain char above 127 may be negative.
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // Equal up to here, so the shorter one comes first: "ab" against "ABC" gives -1.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void NotifyCommand(HWND control, int code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
               reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR* header, UINT code, HWND to) {
  HWND target = to ? to : GetParent(control);
  if (!target) return 0;
  const int id = GetDlgCtrlID(control);
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(id);
  header->code = code;
  return SendMessageA(target, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(header));
}

bool UserCanReach(HWND control) {
  return IsWindow(control) && (StyleOf(control) & WS_VISIBLE) && IsWindowEnabled(control);
}

}  // namespace winplat::controls
