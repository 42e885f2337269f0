// Window rectangles, painting state and the per-window extensions.
#include "user_state.h"

#include <win/classic_look.h>
#include <win/errors.h>

#include <algorithm>

namespace winplat::user {

// Cuts the parts off from the outside inwards, moving the four edges as it goes, so the order of
// the steps decides what lies within what: the scroll bars, for one, come inside the sunken edge.
FrameLayout LayoutFrame(DWORD style, DWORD ex_style, bool has_menu, int width, int height) {
  using namespace winplat::look;
  FrameLayout f;
  // The heaviest frame wins. A caption's style includes WS_DLGFRAME, so a window with a caption
  // and no sizing frame gets the dialog frame.
  if (style & WS_THICKFRAME) {
    f.border = kThickFrame;
    f.thick = true;
  } else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME)) {
    f.border = kDialogFrame;
  } else if (style & WS_BORDER) {
    f.border = 1;
  }
  int left = f.border, top = f.border, right = width - f.border, bottom = height - f.border;
  if ((style & WS_CAPTION) == WS_CAPTION) {
    f.caption = RECT{left, top, right, top + kCaptionHeight};
    top += kCaptionHeight;
  }
  // A child window gets no menu bar, whatever has_menu says.
  if (has_menu && !(style & WS_CHILD)) {
    f.menu_bar = RECT{left, top, right, top + kMenuBarHeight};
    top += kMenuBarHeight;
  }
  if (ex_style & WS_EX_CLIENTEDGE) {
    f.client_edge = RECT{left, top, right, bottom};
    left += kClientEdge;
    top += kClientEdge;
    right -= kClientEdge;
    bottom -= kClientEdge;
  }
  if (style & WS_VSCROLL) {
    f.vscroll = RECT{right - kScrollBarSize, top, right, bottom};
    right -= kScrollBarSize;
  }
  if (style & WS_HSCROLL) {
    f.hscroll = RECT{left, bottom - kScrollBarSize, right, bottom};
    bottom -= kScrollBarSize;
    // The horizontal bar was already laid out short of the vertical one; with this the corner
    // square where they would meet belongs to neither.
    if (style & WS_VSCROLL) f.vscroll.bottom = bottom;
  }
  // In a window smaller than its frame the client area becomes empty at its top-left corner
  // instead of turning inside out.
  f.client = RECT{left, top, std::max(right, left), std::max(bottom, top)};
  return f;
}

FrameLayout FrameLayoutLocked(const Window& w) {
  // The menu counts as present while the window has an extension under this key, so setting or
  // removing that extension changes the client area.
  return LayoutFrame(w.style, w.ex_style, w.extensions.count("user.menu") > 0, w.rect.right - w.rect.left,
                     w.rect.bottom - w.rect.top);
}

RECT ClientRectLocked(const Window& w) {
  const RECT c = FrameLayoutLocked(w).client;
  return RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

// The result is in the same coordinates as w.rect; SetWindowPos passes it on in WM_MOVE.
POINT ClientCornerLocked(const Window& w) {
  const RECT c = FrameLayoutLocked(w).client;
  return POINT{w.rect.left + c.left, w.rect.top + c.top};
}

// For a change within the frame that leaves the window's own rectangle alone. State is updated
// under the lock and the notices go out after it, since extensions and window procedures may call
// back into these functions.
void FrameChanged(HWND hwnd) {
  SIZE now{};
  bool maximized = false;
  {
    std::lock_guard lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || !w->sized) return;  // creation sends the first WM_SIZE
    const RECT client = ClientRectLocked(*w);
    now = SIZE{client.right, client.bottom};
    // The same client size means no message and no repaint.
    if (now.cx == w->client_size.cx && now.cy == w->client_size.cy) return;
    w->client_size = now;
    maximized = (w->style & WS_MAXIMIZE) != 0;
    w->update = client;
    // An empty client area has nothing to paint, so no paint is left pending for it.
    w->needs_paint = now.cx > 0 && now.cy > 0;
    w->erase = w->needs_paint;
  }
  NotifyClientSize(hwnd, now.cx, now.cy);
  SendOrNotify(hwnd, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(now.cx, now.cy));
}

void NotifyClientSize(HWND hwnd, int width, int height) {
  std::vector<std::shared_ptr<WindowExtension>> extensions;
  {
    std::lock_guard lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    // The copies let an extension add or remove extensions during its call without upsetting the
    // loop, and keep alive one that is removed meanwhile.
    for (auto& [key, extension] : w->extensions) extensions.push_back(extension);
  }
  for (auto& extension : extensions) extension->OnClientSizeChanged(hwnd, width, height);
}

// Cuts a hole out of each rectangle, leaving up to four pieces that do not overlap. From 0, 0, 10,
// 10 the hole 2, 3, 6, 7 leaves 0, 0, 10, 3 above, 0, 7, 10, 10 below, 0, 3, 2, 7 on the left and
// 6, 3, 10, 7 on the right.
std::vector<RECT> RectsOutside(const std::vector<RECT>& rects, const RECT& hole) {
  std::vector<RECT> left;
  for (const RECT& r : rects) {
    const RECT cut{std::max(r.left, hole.left), std::max(r.top, hole.top), std::min(r.right, hole.right),
                   std::min(r.bottom, hole.bottom)};
    if (cut.left >= cut.right || cut.top >= cut.bottom) {
      left.push_back(r);
      continue;
    }
    // Above and below the hole across the whole width, then beside it.
    if (r.top < cut.top) left.push_back(RECT{r.left, r.top, r.right, cut.top});
    if (cut.bottom < r.bottom) left.push_back(RECT{r.left, cut.bottom, r.right, r.bottom});
    if (r.left < cut.left) left.push_back(RECT{r.left, cut.top, cut.left, cut.bottom});
    if (cut.right < r.right) left.push_back(RECT{cut.right, cut.top, r.right, cut.bottom});
  }
  return left;
}

}  // namespace winplat::user

using namespace winplat::user;

namespace {

Window* Lookup(HWND hwnd) {
  return LookupLocked(hwnd);
}

RECT ClientRectOf(const Window& w) {
  return ClientRectLocked(w);
}

bool IsEmpty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

RECT Union(const RECT& a, const RECT& b) {
  // An empty rectangle adds nothing; without these tests one at 0, 0 would stretch the result to
  // the corner.
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// Adds rect (client coordinates; null: all) to a window's update region.
void InvalidateLocked(Window& w, const RECT* rect, bool erase) {
  RECT area = ClientRectOf(w);
  if (rect) area = Intersect(area, *rect);
  if (IsEmpty(area)) return;
  // The region is one bounding rectangle, so two small areas in opposite corners repaint all
  // between them. Without a paint pending the old rectangle no longer counts and is replaced.
  w.update = w.needs_paint ? Union(w.update, area) : area;
  w.needs_paint = true;
  // A request to erase stays until the paint is taken; a later call without it does not withdraw
  // it.
  w.erase = w.erase || erase;
}

}  // namespace

// All state changes in one hold of the lock. The messages follow after it, size before move, and
// by then the window already has its new rectangle.
extern "C" BOOL WINAPI SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  bool moved = false, sized = false;
  POINT client_corner{};
  SIZE client{};
  bool maximized;
  {
    std::lock_guard lock(UserLock());
    Window* w = Lookup(hwnd);
    if (!w) return FALSE;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
      moved = x != r.left || y != r.top;
      r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    }
    if (!(flags & SWP_NOSIZE)) {
      // A negative size is taken as zero, so the rectangle never turns inside out.
      cx = std::max(cx, 0);
      cy = std::max(cy, 0);
      r.right = r.left + cx;
      r.bottom = r.top + cy;
    }
    // A move to the top of the siblings, or above every window that is not
    // topmost, changes the stacking here.
    if (!(flags & SWP_NOZORDER)) {
      if (insert_after == HWND_TOPMOST) w->ex_style |= WS_EX_TOPMOST;
      if (insert_after == HWND_NOTOPMOST) w->ex_style &= ~static_cast<DWORD>(WS_EX_TOPMOST);
      // HWND_TOP is null, so a caller that passes null and wants the stacking left alone must give
      // SWP_NOZORDER, as MoveWindow does.
      if (insert_after == HWND_TOP || insert_after == HWND_TOPMOST) w->z = NextZ();
    }
    w->rect = r;
    client_corner = ClientCornerLocked(*w);
    const RECT area = ClientRectOf(*w);
    client = SIZE{area.right, area.bottom};
    // Compared with the client size last recorded, not with the old rectangle: after a style
    // change that altered the frame, a call with SWP_NOSIZE still sends WM_SIZE.
    sized = client.cx != w->client_size.cx || client.cy != w->client_size.cy;
    w->client_size = client;
    maximized = (w->style & WS_MAXIMIZE) != 0;
    if ((moved || sized) && !(flags & SWP_NOREDRAW)) InvalidateLocked(*w, nullptr, true);
  }
  if (sized) {
    NotifyClientSize(hwnd, client.cx, client.cy);
    SendOrNotify(hwnd, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
  }
  if (moved) SendOrNotify(hwnd, WM_MOVE, 0, MAKELPARAM(client_corner.x, client_corner.y));
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  // The change may come from another thread while the window's own thread waits.
  if (auto queue = WindowQueue(hwnd)) queue->Wake();
  return TRUE;
}

extern "C" BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

extern "C" BOOL WINAPI BringWindowToTop(HWND hwnd) {
  if (!SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE)) return FALSE;
  // Only a top-level window can be the active one; a child is just raised among its siblings.
  if (!(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)) SetActiveWindow(hwnd);
  return TRUE;
}

extern "C" BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  std::lock_guard lock(UserLock());
  Window* w = Lookup(hwnd);
  if (!w || !rect) return FALSE;
  // Only the size comes from the stored rectangle; the corner is worked out separately.
  POINT origin = WindowOriginLocked(*w);
  *rect = RECT{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
               origin.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

extern "C" BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  std::lock_guard lock(UserLock());
  Window* w = Lookup(hwnd);
  if (!w || !rect) return FALSE;
  *rect = ClientRectOf(*w);
  return TRUE;
}

extern "C" BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style) {
  if (!rect) return FALSE;
  // The frame's parts do not depend on the size, so an empty window shows them.
  const FrameLayout f =
      LayoutFrame(style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL), ex_style, menu != FALSE, 0, 0);
  // With a border of 3 and a caption 18 high, an empty window's client area starts at 3, 21, so 0,
  // 0, 200, 100 grows to -3, -21, 203, 103.
  rect->left -= f.client.left;
  rect->top -= f.client.top;
  // The right and bottom widths are added up here because the client area of an empty window has
  // collapsed and does not show them.
  rect->right += f.border + ((ex_style & WS_EX_CLIENTEDGE) ? winplat::look::kClientEdge : 0);
  rect->bottom += f.border + ((ex_style & WS_EX_CLIENTEDGE) ? winplat::look::kClientEdge : 0);
  return TRUE;
}

extern "C" BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

namespace {

// Moves a point by the window's client origin, times direction (+1 or -1).
BOOL ShiftByOrigin(HWND hwnd, LPPOINT point, int direction) {
  std::lock_guard lock(UserLock());
  Window* w = Lookup(hwnd);
  if (!w || !point) return FALSE;
  POINT origin = ScreenOriginLocked(*w);
  point->x += direction * origin.x;
  point->y += direction * origin.y;
  return TRUE;
}

}  // namespace

extern "C" BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
  return ShiftByOrigin(hwnd, point, 1);
}

extern "C" BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
  return ShiftByOrigin(hwnd, point, -1);
}

extern "C" BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  std::vector<std::shared_ptr<ThreadQueue>> wake;
  {
    std::lock_guard lock(UserLock());
    if (!hwnd) {
      // All windows, as Windows does for a null window.
      for (Window* w : WindowsLocked()) {
        // The caller's rectangle is ignored here: each window is marked whole.
        InvalidateLocked(*w, nullptr, erase != FALSE);
        wake.push_back(w->queue);
      }
    } else {
      Window* w = Lookup(hwnd);
      if (!w) return FALSE;
      InvalidateLocked(*w, rect, erase != FALSE);
      wake.push_back(w->queue);
    }
  }
  // Woken after the lock is released; the shared pointers keep the queues alive until then.
  for (auto& queue : wake) queue->Wake();
  return TRUE;
}

extern "C" BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
  std::lock_guard lock(UserLock());
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  if (!rect) {
    w->needs_paint = false;
    w->erase = false;
    w->update = RECT{};
    return TRUE;
  }
  // The region is kept as one rectangle: it shrinks only where the validated
  // rectangle covers whole sides of it.
  RECT& u = w->update;
  // From a region 0, 0, 100, 100, validating 0, 0, 100, 40 leaves 0, 40, 100, 100, while 0, 0, 50,
  // 50 covers no whole side and changes nothing. What cannot be cut off is painted again rather
  // than lost. The max and min keep a rectangle outside the region from enlarging it.
  if (rect->left <= u.left && rect->right >= u.right) {
    if (rect->top <= u.top) u.top = std::max(u.top, rect->bottom);
    if (rect->bottom >= u.bottom) u.bottom = std::min(u.bottom, rect->top);
  }
  if (rect->top <= u.top && rect->bottom >= u.bottom) {
    if (rect->left <= u.left) u.left = std::max(u.left, rect->right);
    if (rect->right >= u.right) u.right = std::min(u.right, rect->left);
  }
  // Validating the whole region makes its edges cross, which counts as empty too.
  if (IsEmpty(u)) {
    w->needs_paint = false;
    w->erase = false;
    u = RECT{};
  }
  return TRUE;
}

extern "C" BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  std::lock_guard lock(UserLock());
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->needs_paint ? w->update : RECT{};
  return w->needs_paint ? TRUE : FALSE;
}

extern "C" BOOL WINAPI UpdateWindow(HWND hwnd) {
  bool paint;
  {
    std::lock_guard lock(UserLock());
    Window* w = Lookup(hwnd);
    if (!w) return FALSE;
    // A hidden window keeps its region until it can be painted.
    paint = w->needs_paint && (w->style & WS_VISIBLE);
  }
  // Sent straight to the window, ahead of anything in the queue, and outside the lock because
  // painting calls back into these functions.
  if (paint) SendMessageA(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

namespace winplat {

// An extension replaces the one under the same key, and null removes it. If that was the last
// reference, its destructor runs here with the lock held.
bool SetWindowExtension(HWND hwnd, const std::string& key, std::shared_ptr<WindowExtension> extension) {
  std::lock_guard lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w) return false;
  if (extension) {
    w->extensions[key] = std::move(extension);
  } else {
    w->extensions.erase(key);
  }
  return true;
}

// The returned reference keeps the extension alive even if its window goes meanwhile.
std::shared_ptr<WindowExtension> GetWindowExtension(HWND hwnd, const std::string& key) {
  std::lock_guard lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w) return nullptr;
  auto it = w->extensions.find(key);
  return it == w->extensions.end() ? nullptr : it->second;
}

// Reads and clears the region in one hold of the lock, so an invalidation from another thread
// falls either into this paint or into the next. One made during the painting itself is kept for
// the next as well.
bool TakePaintUpdate(HWND hwnd, RECT* update, bool* erase) {
  std::lock_guard lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w) return false;
  const bool had = w->needs_paint;
  if (update) *update = had ? w->update : RECT{};
  if (erase) *erase = had && w->erase;
  w->needs_paint = false;
  w->erase = false;
  w->update = RECT{};
  return had;
}

void SetDialogIdentity(HWND dialog, int template_id, const std::string& class_name) {
  std::lock_guard lock(UserLock());
  if (Window* w = FindWindowLocked(dialog)) {
    w->dialog.template_id = template_id;
    w->dialog.class_name = class_name;
  }
}

}  // namespace winplat
