// The pointer over a top-level window, as a display presenter reports it:
// the window under it (children in z-order, disabled ones taking nothing),
// the part of its frame, and the message that window gets.
#include "frame_geometry.h"
#include "user_state.h"

#include <win/errors.h>
#include <win/input.h>
#include <win/mdi.h>

#include <algorithm>

namespace winplat::user {
namespace {

struct Hit {
  HWND hwnd = nullptr;
  POINT window{};  // the point in the hit window's window coordinates
  POINT client{};  // and in its client coordinates
  LRESULT area = HTNOWHERE;
};

bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The deepest visible window under p (p in w's window coordinates).
Hit HitTestLocked(const Window& w, POINT p) {
  const FrameLayout f = FrameLayoutLocked(w);
  Hit hit{w.handle, p, POINT{p.x - f.client.left, p.y - f.client.top}, HTCLIENT};
  if (!Inside(f.client, p)) {
    const CaptionButtons buttons = CaptionButtonsOf(w.style, f.caption);
    if (Inside(buttons.close, p))
      hit.area = HTCLOSE;
    else if (Inside(buttons.maximize, p))
      hit.area = HTMAXBUTTON;
    else if (Inside(buttons.minimize, p))
      hit.area = HTMINBUTTON;
    else if (Inside(f.caption, p))
      hit.area = HTCAPTION;
    else if (Inside(f.menu_bar, p))
      hit.area = HTMENU;
    else if (Inside(f.vscroll, p))
      hit.area = HTVSCROLL;
    else if (Inside(f.hscroll, p))
      hit.area = HTHSCROLL;
    else
      hit.area = HTBORDER;
    return hit;
  }
  std::vector<const Window*> children;
  for (Window* child : WindowsLocked()) {
    if ((child->style & WS_CHILD) && child->parent == w.handle && (child->style & WS_VISIBLE)) {
      children.push_back(child);
    }
  }
  std::stable_sort(children.begin(), children.end(),
                   [](const Window* a, const Window* b) { return a->z > b->z; });
  for (const Window* child : children) {
    const POINT inner{hit.client.x - child->rect.left, hit.client.y - child->rect.top};
    if (Inside(RECT{0, 0, child->rect.right - child->rect.left, child->rect.bottom - child->rect.top},
               inner)) {
      return HitTestLocked(*child, inner);
    }
  }
  return hit;
}

UINT NonClientMessage(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
      return WM_NCLBUTTONDOWN;
    case WM_LBUTTONUP:
      return WM_NCLBUTTONUP;
    default:
      return WM_NCMOUSEMOVE;
  }
}

// Notes the window the pointer is over now (null: in no client area). Gives
// the window that asked to hear of the pointer leaving it, once, when the
// pointer is no longer there; the caller posts its WM_MOUSELEAVE outside the
// lock.
HWND PointerOverLocked(ThreadQueue& queue, HWND over) {
  queue.pointer_over = over;
  queue.pointer_known = true;
  HWND tracked = queue.leave_tracked;
  if (!tracked || tracked == over) return nullptr;
  queue.leave_tracked = nullptr;
  return FindWindowLocked(tracked) ? tracked : nullptr;
}

void TellLeft(HWND tracked) {
  if (tracked) PostMessageA(tracked, WM_MOUSELEAVE, 0, 0);
}

}  // namespace
}  // namespace winplat::user

namespace winplat {

std::vector<MSG> PointerMessages(HWND top, UINT message, int x, int y) {
  std::vector<MSG> messages;
  auto deliver = [&](HWND to, UINT m, WPARAM w, LPARAM l) {
    messages.push_back(MSG{to, m, w, l, 0, POINT{}});
  };
  using namespace user;
  Hit hit;
  HWND capture = nullptr;
  POINT capture_origin{};
  bool disabled = false;
  HWND left = nullptr;
  {
    std::lock_guard lock(UserLock());
    const Window* w = FindWindowLocked(top);
    if (!w) return messages;
    hit = HitTestLocked(*w, POINT{x, y});
    // While a button is held the window that took the mouse gets it all.
    capture = w->queue->capture;
    if (const Window* c = capture ? FindWindowLocked(capture) : nullptr) {
      capture_origin = ScreenOriginLocked(*c);
    } else {
      capture = nullptr;
    }
    for (const Window* v = FindWindowLocked(hit.hwnd); v;
         v = (v->style & WS_CHILD) ? FindWindowLocked(v->parent) : nullptr) {
      if (v->style & WS_DISABLED) disabled = true;
    }
    // The frame is outside every client area; while a window holds the
    // capture the pointer stays its own.
    if (!capture) left = PointerOverLocked(*w->queue, hit.area == HTCLIENT ? hit.hwnd : nullptr);
  }
  if (left) deliver(left, WM_MOUSELEAVE, 0, 0);
  const POINT screen_top = [&] {
    RECT r{};
    GetWindowRect(top, &r);
    return POINT{r.left + x, r.top + y};
  }();
  // The keys held as the pointer acted, as the message's wParam tells them.
  const WPARAM keys = (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK ? MK_LBUTTON : 0) |
                      (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0) |
                      (GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0);
  if (capture) {
    deliver(capture, message, keys,
            MAKELPARAM(screen_top.x - capture_origin.x, screen_top.y - capture_origin.y));
    return messages;
  }
  if (disabled) return messages;  // a disabled window takes no clicks
  if (message == WM_LBUTTONDOWN) {
    // A click in a document window makes it the active one.
    for (HWND h = hit.hwnd; h; h = GetParent(h)) {
      if (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_MDICHILD) {
        HWND client = GetParent(h);
        if (reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) != h) {
          SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(h), 0);
        }
        break;
      }
      if (!(GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD)) break;
    }
  }
  if (hit.area == HTCLIENT) {
    deliver(hit.hwnd, message, keys, MAKELPARAM(hit.client.x, hit.client.y));
  } else {
    deliver(hit.hwnd, NonClientMessage(message), static_cast<WPARAM>(hit.area),
            MAKELPARAM(screen_top.x, screen_top.y));
  }
  return messages;
}

HWND PostPointer(HWND top, UINT message, int x, int y) {
  HWND to = nullptr;
  for (const MSG& m : PointerMessages(top, message, x, y)) {
    PostMessageA(m.hwnd, m.message, m.wParam, m.lParam);
    if (m.message != WM_MOUSELEAVE) to = m.hwnd;
  }
  return to;
}

void PostPointerLeft(HWND top) {
  using namespace user;
  HWND left = nullptr;
  {
    std::lock_guard lock(UserLock());
    const Window* w = FindWindowLocked(top);
    if (!w || !w->queue) return;
    // Only when the pointer was in this window: the report of leaving one
    // window may come after the pointer entered another of the thread's.
    const HWND over = w->queue->pointer_over;
    if (over && over != top && RootLocked(over) != top) return;
    left = PointerOverLocked(*w->queue, nullptr);
  }
  TellLeft(left);
}

}  // namespace winplat

extern "C" BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  using namespace winplat::user;
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT) || !(track->dwFlags & TME_LEAVE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto queue = CurrentQueue();
  HWND left = nullptr;
  {
    std::lock_guard lock(UserLock());
    const Window* w = FindWindowLocked(track->hwndTrack);
    if (!w || w->queue != queue) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (track->dwFlags & TME_CANCEL) {
      if (queue->leave_tracked == track->hwndTrack) queue->leave_tracked = nullptr;
      return TRUE;
    }
    queue->leave_tracked = track->hwndTrack;
    // The pointer already elsewhere: told at once.
    if (queue->pointer_known) left = PointerOverLocked(*queue, queue->pointer_over);
  }
  TellLeft(left);
  return TRUE;
}
