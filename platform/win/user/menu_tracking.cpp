// A user in the menus: Alt or F10 (or Alt with an item's letter) takes the
// keyboard to the menu bar; the arrows move along it and down into the
// popups, which open as top-level popups of their own; Enter or an item's
// letter runs the item, Escape closes one level. The loop runs modally on the
// window's thread, as the menus do, and dispatches everything else.
#include "frame_geometry.h"
#include "user_state.h"

#include <win/classic_look.h>
#include <win/gdi.h>
#include <win/gdi_surface.h>
#include <win/input.h>
#include <win/menus.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace winplat::user {
namespace {

constexpr char kTrackKey[] = "user.menutrack";
constexpr char kPopupClass[] = "#32768";
constexpr int kItemHeight = 17;
constexpr int kSeparatorHeight = 9;
constexpr int kCheckColumn = 18;
constexpr int kArrowColumn = 18;
constexpr int kPopupEdge = 3;  // the raised edge and one pixel of face
// A submenu opens when the pointer has rested this long on its item, so that
// passing over items on the way elsewhere opens nothing.
constexpr UINT kSubmenuDelayMs = 400;
constexpr UINT_PTR kSubmenuTimer = 1;  // a timer of the popup window

struct MenuTrack : WindowExtension {
  int hot = -1;
  bool open = false;
};

// One open popup: its menu, its window and the item marked in it.
struct OpenPopup {
  HMENU menu = nullptr;
  HWND window = nullptr;
  int hot = -1;
};

std::mutex& PopupsMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
// The popups open now, outermost first (one menu loop at a time per process,
// as there is one keyboard).
std::vector<OpenPopup>& Popups() {
  static auto* popups = new std::vector<OpenPopup>;
  return *popups;
}

// The frame whose menu loop runs (one at a time per process).
std::atomic<HWND> menu_loop_window{nullptr};

struct Item {
  UINT state = 0;
  UINT id = 0;
  HMENU popup = nullptr;
  std::string text;
  bool separator() const { return (state & MF_SEPARATOR) != 0; }
  bool grey() const { return (state & (MF_GRAYED | MF_DISABLED)) != 0; }
};

std::vector<Item> ItemsOf(HMENU menu) {
  std::vector<Item> items;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    Item item;
    item.state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    item.popup = GetSubMenu(menu, i);
    if (item.popup) item.state &= 0xFF;  // a popup's state carries its item count above
    item.id = GetMenuItemID(menu, i);
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    item.text = text;
    items.push_back(std::move(item));
  }
  return items;
}

std::string Label(const std::string& text) {
  return text.substr(0, text.find('\t'));
}
std::string Shortcut(const std::string& text) {
  const std::size_t tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

HDC MeasuringDC() {
  HDC screen = GetDC(nullptr);
  HDC hdc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  SelectObject(hdc, look::UiFont());
  return hdc;
}

SIZE PopupSize(HMENU menu) {
  HDC hdc = MeasuringDC();
  int label = 0, shortcut = 0, height = 0;
  for (const Item& item : ItemsOf(menu)) {
    if (item.separator()) {
      height += kSeparatorHeight;
      continue;
    }
    height += kItemHeight;
    label = std::max<int>(label, look::MeasureText(hdc, Label(item.text), look::kTextMnemonic).cx);
    const std::string keys = Shortcut(item.text);
    if (!keys.empty()) shortcut = std::max<int>(shortcut, look::MeasureText(hdc, keys, 0).cx);
  }
  DeleteDC(hdc);
  const int width = kCheckColumn + label + (shortcut ? 12 + shortcut : 0) + kArrowColumn;
  return SIZE{width + 2 * kPopupEdge, height + 2 * kPopupEdge};
}

// The rectangle of each item inside the popup's client area.
std::vector<RECT> ItemRects(HMENU menu, int width) {
  std::vector<RECT> rects;
  int y = kPopupEdge;
  for (const Item& item : ItemsOf(menu)) {
    const int h = item.separator() ? kSeparatorHeight : kItemHeight;
    rects.push_back(RECT{kPopupEdge, y, width - kPopupEdge, y + h});
    y += h;
  }
  return rects;
}

void PaintPopup(HWND hwnd, HDC hdc) {
  using namespace look;
  OpenPopup popup;
  {
    std::lock_guard lock(PopupsMutex());
    for (const OpenPopup& p : Popups()) {
      if (p.window == hwnd) popup = p;
    }
  }
  RECT client{};
  GetClientRect(hwnd, &client);
  Fill(hdc, client, Sys(COLOR_MENU));
  DrawEdge(hdc, client, Edge::Raised);
  if (!popup.menu) return;
  HGDIOBJ old = SelectObject(hdc, UiFont());
  const std::vector<Item> items = ItemsOf(popup.menu);
  const std::vector<RECT> rects = ItemRects(popup.menu, client.right);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    const RECT& r = rects[i];
    if (item.separator()) {
      const int y = r.top + kSeparatorHeight / 2 - 1;
      HLine(hdc, r.left + 1, r.right - 1, y, Sys(COLOR_BTNSHADOW));
      HLine(hdc, r.left + 1, r.right - 1, y + 1, Sys(COLOR_BTNHIGHLIGHT));
      continue;
    }
    const bool hot = static_cast<int>(i) == popup.hot;
    if (hot) Fill(hdc, r, Sys(COLOR_HIGHLIGHT));
    const COLORREF ink = hot ? Sys(item.grey() ? COLOR_GRAYTEXT : COLOR_HIGHLIGHTTEXT) : Sys(COLOR_MENUTEXT);
    const RECT label{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
    auto text = [&](const std::string& s, const RECT& where, unsigned flags) {
      if (item.grey() && !hot) {
        DrawDisabledText(hdc, s, where, flags);
      } else {
        DrawText(hdc, s, where, flags, ink);
      }
    };
    text(Label(item.text), label, kTextVCenter | kTextMnemonic);
    const std::string keys = Shortcut(item.text);
    if (!keys.empty()) text(keys, label, kTextVCenter | kTextRight);
    const RECT check{r.left, r.top, r.left + kCheckColumn, r.bottom};
    const COLORREF mark = item.grey() ? Sys(COLOR_GRAYTEXT) : ink;
    if (item.state & MF_CHECKED) {
      if (item.state & MFT_RADIOCHECK) {
        RadioDot(hdc, check, mark);
      } else {
        CheckMark(hdc, check, mark);
      }
    }
    if (item.popup) DrawArrow(hdc, RECT{r.right - kArrowColumn, r.top, r.right, r.bottom}, Arrow::Right, ink);
  }
  SelectObject(hdc, old);
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC hdc = BeginPaint(hwnd, &ps)) {
        PaintPopup(hwnd, hdc);
        EndPaint(hwnd, &ps);
      }
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return 3;  // MA_NOACTIVATE
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

void RegisterPopupClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = kPopupClass;
    RegisterClassA(&wc);
  });
}

std::shared_ptr<MenuTrack> TrackOf(HWND hwnd) {
  auto track = GetWindowExtensionAs<MenuTrack>(hwnd, kTrackKey);
  if (!track) {
    track = std::make_shared<MenuTrack>();
    SetWindowExtension(hwnd, kTrackKey, track);
  }
  return track;
}

// A submenu opens beside its item of the popup `parent` (on the screen):
// on the right, or on the left where the right has no room; moved up as far
// as it would pass the screen's bottom.
POINT SubmenuPlace(const RECT& parent, const RECT& item, SIZE size) {
  const int screen_width = GetSystemMetrics(SM_CXSCREEN), screen_height = GetSystemMetrics(SM_CYSCREEN);
  int x = parent.right - kPopupEdge;
  if (x + size.cx > screen_width) x = std::max(0, parent.left + kPopupEdge - size.cx);
  const int y = std::max(0, std::min<int>(parent.top + item.top - kPopupEdge, screen_height - size.cy));
  return POINT{x, y};
}

// The menu loop of one window.
class MenuLoop {
 public:
  MenuLoop(HWND frame, HMENU bar) : frame_(frame), bar_(bar), track_(TrackOf(frame)) {}

  // Runs until an item is chosen or the user leaves the menus; the chosen
  // command is posted to the window afterwards.
  void Run(int start, bool open) {
    // Known while the loop runs, whichever way it ends.
    struct Running {
      explicit Running(HWND frame) { menu_loop_window.store(frame); }
      ~Running() { menu_loop_window.store(nullptr); }
    } running(frame_);
    SendMessageA(frame_, WM_INITMENU, reinterpret_cast<WPARAM>(bar_), 0);
    MoveTo(start, open);
    MSG msg;
    while (!done_ && IsWindow(frame_)) {
      if (!GetMessageA(&msg, nullptr, 0, 0)) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      TrackInputMessage(msg);
      if (IsCancelModesDisplayInput(msg)) {
        done_ = true;  // the press outside is the menus' and goes no further
        continue;
      }
      switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
          Key(static_cast<int>(msg.wParam));
          break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
          break;  // the menus took the key already
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_NCMOUSEMOVE:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
          Mouse(msg);
          break;
        case WM_TIMER:
          if (!Rested(msg)) DispatchMessageA(&msg);
          break;
        default:
          DispatchMessageA(&msg);
      }
    }
    CloseFrom(0);
    track_->hot = -1;
    track_->open = false;
    if (chosen_ && IsWindow(frame_)) PostMessageA(frame_, WM_COMMAND, MAKEWPARAM(chosen_, 0), 0);
  }

 private:
  int BarCount() const { return GetMenuItemCount(bar_); }

  // Highlights a bar item, opening its popup when the menus are open.
  void MoveTo(int index, bool open) {
    CloseFrom(0);
    const int count = BarCount();
    if (count <= 0) {
      done_ = true;
      return;
    }
    track_->hot = ((index % count) + count) % count;
    track_->open = open;
    if (open) OpenBarPopup();
  }

  void OpenBarPopup() {
    HMENU sub = GetSubMenu(bar_, track_->hot);
    if (!sub) {
      track_->open = false;
      return;
    }
    // Placed under its item of the bar.
    RECT window{};
    GetWindowRect(frame_, &window);
    RECT bar_rect{};
    {
      std::lock_guard lock(UserLock());
      if (Window* w = FindWindowLocked(frame_)) bar_rect = FrameLayoutLocked(*w).menu_bar;
    }
    const std::vector<RECT> items = winplat::MenuBarItemRects(bar_, bar_rect.right - bar_rect.left);
    const RECT& in_bar = items[static_cast<std::size_t>(track_->hot)];
    const int x = window.left + bar_rect.left, y = window.top + bar_rect.top;
    const RECT item{x + in_bar.left, y + in_bar.top, x + in_bar.right, y + in_bar.bottom};
    Open(sub, static_cast<UINT>(track_->hot), [&](SIZE size) { return PlacedUnder(item, size); });
  }

  // Opens a popup where `place` puts it once its size is known (its items
  // may change when it is told it opens).
  void Open(HMENU menu, UINT position, const std::function<POINT(SIZE)>& place) {
    SendMessageA(frame_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(position, 0));
    RegisterPopupClass();
    const SIZE size = PopupSize(menu);
    const POINT at = place(size);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, kPopupClass, "", WS_POPUP, at.x, at.y, size.cx, size.cy,
                                  frame_, nullptr, nullptr, nullptr);
    if (!window) return;
    {
      std::lock_guard lock(PopupsMutex());
      Popups().push_back(OpenPopup{menu, window, -1});
    }
    ShowWindow(window, SW_SHOWNA);
    Step(1);  // the first item that can be marked
  }

  // Closes the popups from this depth on.
  void CloseFrom(std::size_t depth) {
    std::vector<HWND> closing;
    {
      std::lock_guard lock(PopupsMutex());
      auto& popups = Popups();
      while (popups.size() > depth) {
        closing.push_back(popups.back().window);
        popups.pop_back();
      }
    }
    for (HWND window : closing) DestroyWindow(window);
  }

  std::size_t Depth() const {
    std::lock_guard lock(PopupsMutex());
    return Popups().size();
  }

  OpenPopup Innermost() const {
    std::lock_guard lock(PopupsMutex());
    return Popups().empty() ? OpenPopup{} : Popups().back();
  }

  void SetHot(int hot) {
    HWND window = nullptr;
    {
      std::lock_guard lock(PopupsMutex());
      if (Popups().empty()) return;
      Popups().back().hot = hot;
      window = Popups().back().window;
    }
    InvalidateRect(window, nullptr, FALSE);
  }

  // Moves the mark in the innermost popup, over the separators, wrapping.
  void Step(int direction) {
    const OpenPopup popup = Innermost();
    const std::vector<Item> items = ItemsOf(popup.menu);
    const int n = static_cast<int>(items.size());
    if (n == 0) return;
    int at = popup.hot;
    for (int tries = 0; tries < n; ++tries) {
      at = at < 0 ? (direction > 0 ? 0 : n - 1) : ((at + direction) % n + n) % n;
      if (!items[static_cast<std::size_t>(at)].separator()) break;
    }
    SetHot(at);
  }

  // Runs the marked item: a popup opens beside it, a grey item does nothing.
  void Enter() {
    const OpenPopup popup = Innermost();
    if (!popup.menu) {
      track_->open = true;
      OpenBarPopup();
      return;
    }
    const std::vector<Item> items = ItemsOf(popup.menu);
    if (popup.hot < 0 || popup.hot >= static_cast<int>(items.size())) return;
    const Item& item = items[static_cast<std::size_t>(popup.hot)];
    if (item.grey()) return;
    if (item.popup) {
      RECT window{};
      GetWindowRect(popup.window, &window);
      const RECT r = ItemRects(popup.menu, window.right - window.left)[static_cast<std::size_t>(popup.hot)];
      Open(item.popup, static_cast<UINT>(popup.hot),
           [&](SIZE size) { return SubmenuPlace(window, r, size); });
      return;
    }
    chosen_ = item.id;
    done_ = true;
  }

  // An item's letter: the first item with it is run (a popup opens).
  bool Mnemonic(char letter) {
    const OpenPopup popup = Innermost();
    HMENU menu = popup.menu ? popup.menu : bar_;
    const std::vector<Item> items = ItemsOf(menu);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (look::MnemonicOf(Label(items[i].text)) != letter) continue;
      if (!popup.menu) {
        MoveTo(static_cast<int>(i), true);
      } else {
        SetHot(static_cast<int>(i));
        Enter();
      }
      return true;
    }
    return false;
  }

  // The mouse while the menus are open: moving over a popup marks its item,
  // letting go over an item runs it, the bar's items open their popups, and
  // a press anywhere else leaves the menus.
  void Mouse(const MSG& msg) {
    const bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK ||
                       msg.message == WM_RBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN;
    std::size_t depth = 0;
    OpenPopup popup;
    {
      std::lock_guard lock(PopupsMutex());
      for (const OpenPopup& p : Popups()) {
        ++depth;
        if (p.window == msg.hwnd) {
          popup = p;
          break;
        }
      }
    }
    if (popup.window && msg.message != WM_NCMOUSEMOVE && msg.message != WM_NCLBUTTONDOWN &&
        msg.message != WM_NCLBUTTONUP) {
      RECT client{};
      GetClientRect(popup.window, &client);
      const POINT p{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
      const std::vector<RECT> rects = ItemRects(popup.menu, client.right);
      int at = -1;
      for (std::size_t i = 0; i < rects.size(); ++i) {
        if (p.x >= rects[i].left && p.x < rects[i].right && p.y >= rects[i].top && p.y < rects[i].bottom) {
          at = static_cast<int>(i);
        }
      }
      if (at < 0) return;
      const Item item = ItemsOf(popup.menu)[static_cast<std::size_t>(at)];
      if (item.separator()) return;
      if (at != popup.hot || depth < Depth()) {
        CloseFrom(depth);
        SetHot(at);
        if (item.popup && !item.grey()) {
          SetTimer(popup.window, kSubmenuTimer, kSubmenuDelayMs, nullptr);
        } else {
          KillTimer(popup.window, kSubmenuTimer);
        }
      }
      if (msg.message == WM_LBUTTONUP) Enter();
      return;
    }
    if (msg.hwnd == frame_ && (msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCMOUSEMOVE) &&
        msg.wParam == HTMENU) {
      const int at =
          BarItemAt(POINT{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))});
      if (at < 0) return;
      if (msg.message == WM_NCLBUTTONDOWN && at == track_->hot && track_->open) {
        done_ = true;  // a second click on the open item closes the menus
      } else if (at != track_->hot && (track_->open || msg.message == WM_NCLBUTTONDOWN)) {
        MoveTo(at, true);
      } else if (msg.message == WM_NCLBUTTONDOWN) {
        MoveTo(at, true);
      }
      return;
    }
    if (press) done_ = true;
  }

  // The pointer rested on an item with a submenu: it opens, unless the user
  // has moved on (another item is marked, or the submenu is open already).
  bool Rested(const MSG& msg) {
    if (msg.wParam != kSubmenuTimer) return false;
    const OpenPopup popup = Innermost();
    bool ours = false;
    {
      std::lock_guard lock(PopupsMutex());
      for (const OpenPopup& p : Popups()) ours |= p.window == msg.hwnd;
    }
    if (!ours) return false;
    KillTimer(msg.hwnd, kSubmenuTimer);
    if (popup.window != msg.hwnd || popup.hot < 0) return true;
    const std::vector<Item> items = ItemsOf(popup.menu);
    const Item& item = items[static_cast<std::size_t>(popup.hot)];
    if (item.popup && !item.grey()) Enter();
    return true;
  }

  // The bar item under a screen point, or -1.
  int BarItemAt(POINT screen) const { return MenuBarItemAt(frame_, bar_, screen); }

  void Key(int key) {
    const std::size_t depth = Depth();
    switch (key) {
      case VK_MENU:
      case VK_F10:
        done_ = true;
        return;
      case VK_ESCAPE:
        if (depth == 0) {
          done_ = true;
        } else {
          CloseFrom(depth - 1);
          if (depth == 1) track_->open = false;
        }
        return;
      case VK_LEFT:
        if (depth > 1) {
          CloseFrom(depth - 1);
        } else {
          MoveTo(track_->hot - 1, track_->open);
        }
        return;
      case VK_RIGHT: {
        const OpenPopup popup = Innermost();
        if (popup.menu && popup.hot >= 0 && GetSubMenu(popup.menu, popup.hot)) {
          Enter();
        } else {
          MoveTo(track_->hot + 1, track_->open);
        }
        return;
      }
      case VK_DOWN:
        if (depth == 0) {
          track_->open = true;
          OpenBarPopup();
        } else {
          Step(1);
        }
        return;
      case VK_UP:
        if (depth > 0) Step(-1);
        return;
      case VK_RETURN:
        Enter();
        return;
      default:
        if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
          Mnemonic(static_cast<char>(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key));
        }
        return;
    }
  }

  HWND frame_;
  HMENU bar_;
  std::shared_ptr<MenuTrack> track_;
  bool done_ = false;
  UINT chosen_ = 0;
};

}  // namespace

int MenuBarItemAt(HWND frame, HMENU bar, POINT screen) {
  RECT window{};
  GetWindowRect(frame, &window);
  RECT bar_rect{};
  {
    std::lock_guard lock(UserLock());
    if (Window* w = FindWindowLocked(frame)) bar_rect = FrameLayoutLocked(*w).menu_bar;
  }
  const int x = screen.x - window.left - bar_rect.left, y = screen.y - window.top - bar_rect.top;
  const std::vector<RECT> items = winplat::MenuBarItemRects(bar, bar_rect.right - bar_rect.left);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const RECT& r = items[i];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

bool EnterMenuBarAt(HWND hwnd, POINT screen) {
  if (!IsWindowEnabled(hwnd)) return false;
  HMENU bar = GetMenu(hwnd);
  if (!bar) return false;
  const int at = MenuBarItemAt(hwnd, bar, screen);
  if (at < 0) return false;
  MenuLoop(hwnd, bar).Run(at, true);
  return true;
}

int MenuBarHighlight(HWND hwnd, bool* open) {
  auto track = GetWindowExtensionAs<MenuTrack>(hwnd, kTrackKey);
  if (open) *open = track && track->open;
  return track ? track->hot : -1;
}

bool EnterMenuBar(HWND hwnd, int key) {
  HWND root = nullptr;
  {
    std::lock_guard lock(UserLock());
    root = RootLocked(hwnd);
  }
  if (!root || !IsWindowEnabled(root)) return false;
  HMENU bar = GetMenu(root);
  if (!bar || GetMenuItemCount(bar) <= 0) return false;
  int start = 0;
  bool open = false;
  if (key != VK_MENU && key != VK_F10) {
    // Alt with a letter opens the popup of the bar item with that letter.
    const char letter = static_cast<char>(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key);
    start = -1;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
      char text[256] = {};
      GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      if (look::MnemonicOf(text) == letter) {
        start = i;
        break;
      }
    }
    if (start < 0) return false;
    open = true;
  }
  MenuLoop(root, bar).Run(start, open);
  return true;
}

}  // namespace winplat::user

namespace winplat {

HWND MenuLoopWindow() {
  return user::menu_loop_window.load();
}

std::vector<HWND> OpenMenuPopups() {
  std::lock_guard lock(user::PopupsMutex());
  std::vector<HWND> windows;
  for (const user::OpenPopup& p : user::Popups()) windows.push_back(p.window);
  return windows;
}

}  // namespace winplat
