// MessageBoxA: a modal popup laid out from its text: the icon of its kind,
// the text wrapped to a readable width, and the answer buttons in the
// platform's order, the default one marked; Enter, Escape, Tab and the
// buttons' letters work as in any dialog.
#include "standard_icons.h"
#include "user_state.h"

#include <win/classic_look.h>
#include <win/controls.h>
#include <win/errors.h>
#include <win/gdi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace winplat::user {
namespace {

// The id is both the button's control id and the value MessageBoxA returns for it. The labels are
// string literals, so the pointer needs no owner.
struct Answer {
  int id;
  const char* label;
};

// The buttons of a box type, left to right; empty for a type not supported.
std::vector<Answer> AnswersOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      return {{IDOK, "OK"}};
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
      return {};
  }
}

// The buttons are children whose control ids are the answer ids, so the box itself tells which
// answers it offers.
bool HasAnswer(HWND box, int id) {
  return GetDlgItem(box, id) != nullptr;
}

constexpr int kMargin = 11;
constexpr int kIconSize = kStandardIconSize;
constexpr int kIconGap = 12;
constexpr int kMaxTextWidth = 420;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr char kIconKey[] = "user.box.icon";

// Hangs on the box window under kIconKey, so that MessageBoxProc can find the icon when it paints.
struct BoxIcon : WindowExtension {
  UINT kind = 0;  // MB_ICONHAND ... or 0
};

// Replaces the dialog class's procedure once the box exists, so it does not see the creation
// messages. What it does not handle goes on to DefDlgProcA, which gives the dialog its keyboard
// behaviour.
LRESULT CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      // A command for an answer the box lacks is dropped: a Cancel command does not end a Yes/No
      // box.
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
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(box, &ps);
      if (hdc) {
        RECT client{};
        GetClientRect(box, &client);
        if (ps.fErase) look::Fill(hdc, client, look::Sys(COLOR_BTNFACE));
        auto icon = GetWindowExtensionAs<BoxIcon>(box, kIconKey);
        if (icon && icon->kind) DrawStandardIcon(hdc, kMargin, kMargin, icon->kind);
        EndPaint(box, &ps);
      }
      return 0;
    }
    default:
      return DefDlgProcA(box, message, wparam, lparam);
  }
}

}  // namespace

// Draws with the same font and wrap flag that MessageBoxA measured with, so the lines break where
// the measured size expects them. Changing one side alone would cut the text or leave gaps.
LRESULT CALLBACK BoxTextProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (hdc) {
      RECT client{};
      GetClientRect(hwnd, &client);
      look::Fill(hdc, client, look::Sys(COLOR_BTNFACE));
      HGDIOBJ old = SelectObject(hdc, look::UiFont());
      // The whole message, however long: a fixed buffer would cut it, maybe
      // inside a character.
      std::string text(static_cast<std::size_t>(DefWindowProcA(hwnd, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
      const LRESULT length =
          DefWindowProcA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
      look::DrawText(hdc, text, client, look::kTextWrap, look::Sys(COLOR_WINDOWTEXT));
      SelectObject(hdc, old);
      EndPaint(hwnd, &ps);
    }
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK BoxButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == BM_CLICK) {
    // A click tells the parent, as a push button does.
    if (!IsWindowEnabled(hwnd)) return 0;
    // The id travels in the low word, where MessageBoxProc reads it. The send returns only after
    // the parent has handled the click.
    SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

}  // namespace winplat::user

using namespace winplat::user;

// Returns the chosen answer's id, or 0 when the type is not supported, the owner is not a window
// or the box cannot be created. A null owner is allowed.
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
  // Must come before the windows below, which are created by class name.
  RegisterBuiltInClasses();
  const std::string message = text ? text : "";
  const UINT icon = type & MB_ICONMASK;
  // The text's size wrapped to a readable width decides the box's size.
  HDC screen = GetDC(nullptr);
  HDC measure = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  SelectObject(measure, winplat::look::UiFont());
  const SIZE text_size =
      winplat::look::MeasureText(measure, message, winplat::look::kTextWrap, kMaxTextWidth);
  DeleteDC(measure);
  const int text_left = kMargin + (icon ? kIconSize + kIconGap : 0);
  // Text lower than the icon is centred against it; taller text starts at the margin.
  const int text_top = kMargin + (icon && text_size.cy < kIconSize ? (kIconSize - text_size.cy) / 2 : 0);
  const int count = static_cast<int>(answers.size());
  // Three buttons take 3 * 75 + 2 * 6 = 237 pixels, so with both margins such a box is at least
  // 259 wide, however short its text.
  const int buttons_width = count * kButtonWidth + (count - 1) * kButtonGap;
  const int width =
      std::max(text_left + static_cast<int>(text_size.cx) + kMargin, buttons_width + 2 * kMargin);
  // The lower edge of text or icon, whichever reaches further. Without an icon, text 40 high ends
  // at 51, and the height becomes 51 + 11 + 23 + 11 = 96.
  const int body = std::max(text_top + static_cast<int>(text_size.cy), icon ? kMargin + kIconSize : 0);
  const int height = body + kMargin + kButtonHeight + kMargin;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  RECT frame{0, 0, width, height};
  // The sizes so far are of the client area; this adds caption and border. Left and top become
  // negative, so the window's size is taken from the differences.
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  const int frame_width = frame.right - frame.left, frame_height = frame.bottom - frame.top;
  const POINT place = winplat::CentredOver(owner, frame_width, frame_height);
  HWND box = CreateWindowExA(WS_EX_DLGMODALFRAME, WC_DIALOG, caption ? caption : "Error", style, place.x,
                             place.y, frame_width, frame_height, owner, nullptr, nullptr, nullptr);
  if (!box) return 0;
  SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MessageBoxProc));
  auto box_icon = std::make_shared<BoxIcon>();
  box_icon->kind = icon;
  winplat::SetWindowExtension(box, kIconKey, box_icon);
  CreateWindowExA(0, kBoxTextClass, message.c_str(), WS_CHILD | WS_VISIBLE, text_left, text_top, text_size.cx,
                  text_size.cy, box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_MESSAGE_BOX_TEXT)),
                  nullptr, nullptr);
  // MB_DEFBUTTON3 is 0x200 and gives index 2; in an OK/Cancel box it is held to 1, the last
  // button, so the index always fits answers.
  const int default_index = std::min(static_cast<int>((type & MB_DEFMASK) >> 8), count - 1);
  // The row is centred: in a box 259 wide, three buttons start at 11, 92 and 173.
  int bx = (width - buttons_width) / 2;
  HWND default_button = nullptr;
  for (int i = 0; i < count; ++i) {
    const Answer& a = answers[static_cast<std::size_t>(i)];
    const DWORD kind = i == default_index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    HWND button = CreateWindowExA(0, WC_BUTTONA, a.label, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, bx,
                                  height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, box,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(a.id)), nullptr, nullptr);
    if (i == default_index) default_button = button;
    bx += kButtonWidth + kButtonGap;
  }
  {
    // The lock covers only these writes. It is released before the message below, because
    // CallWindow takes the same lock.
    std::lock_guard lock(UserLock());
    if (Window* w = FindWindowLocked(box)) {
      w->dialog.is_message_box = true;
      w->dialog.text = message;
      w->dialog.message_box_style = type;
    }
  }
  // The button style only marks the default; this tells the dialog which id Enter answers with.
  SendMessageA(box, DM_SETDEFID, static_cast<WPARAM>(answers[static_cast<std::size_t>(default_index)].id), 0);
  if (default_button) SetFocus(default_button);
  INT_PTR result = winplat::RunModalLoop(box);
  // The box may already be gone when the loop ends, for example together with its owner.
  if (IsWindow(box)) DestroyWindow(box);
  return static_cast<int>(result);
}
