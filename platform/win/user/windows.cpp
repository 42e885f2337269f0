// Window creation, destruction, relations and state.
#include "dialog_manager.h"
#include "user_state.h"

#include <win/errors.h>
#include <win/gdi.h>
#include <win/input.h>
#include <win/menus.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include "../core/copy_out.h"

namespace winplat::user {
namespace {

// Source of the stamps kept in Window::activation: the higher stamp is the later activation. The
// first one handed out is 1, so 0 ranks below every stamped window.
std::atomic<std::uint64_t> activation_counter{0};

// A top-level window without a size of its own gets this one.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

// Direct children only. Handles are returned rather than pointers, so the list can be walked after
// the lock is released; a handle that has died by then simply fails its next lookup.
std::vector<HWND> ChildrenLocked(HWND parent) {
  std::vector<HWND> children;
  for (Window* w : WindowsLocked()) {
    if (w->parent == parent && (w->style & WS_CHILD)) children.push_back(w->handle);
  }
  return children;
}

std::vector<HWND> Children(HWND parent) {
  std::lock_guard lock(UserLock());
  return ChildrenLocked(parent);
}

// First pass of destruction, parent before children. The children are listed only after the
// parent's WM_DESTROY has been handled, so those its handler destroyed itself are not visited. The
// lock is released before sending because handlers call functions that take the same non-recursive
// mutex.
void SendDestroy(HWND hwnd) {
  {
    std::lock_guard lock(UserLock());
    if (Window* w = FindWindowLocked(hwnd)) {
      w->destroying = true;
      w->style &= ~WS_VISIBLE;
    }
  }
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  for (HWND child : Children(hwnd)) SendDestroy(child);
}

// Whether Alt went down with no other key since (per thread: each has its
// own keyboard focus).
bool& AltAlone() {
  thread_local bool alone = false;
  return alone;
}

// Takes the window out of the table and clears what its queue still records of it, then does the
// outside work without the lock. A handle already gone returns early, so a repeated call does
// nothing. The local shared pointer keeps the object alive through the later steps.
void ForgetWindow(HWND hwnd) {
  std::shared_ptr<Window> window;
  HWND reactivate = nullptr;
  {
    std::lock_guard lock(UserLock());
    window = RemoveWindowLocked(hwnd);
    if (!window) return;
    if (window->queue->active == hwnd) {
      window->queue->active = nullptr;
      // The active window gone, its owner takes the activation back when it
      // can (a dialog closed over the main window).
      const Window* owner = window->owner ? FindWindowLocked(window->owner) : nullptr;
      if (owner && owner->queue == window->queue && (owner->style & WS_VISIBLE) &&
          !(owner->style & WS_DISABLED) && !owner->destroying) {
        reactivate = owner->handle;
      } else if (owner && (owner->style & WS_DISABLED)) {
        // The owner is held by a modal dialog (a box closed over it): that
        // dialog, the one of its windows last active, takes the activation.
        std::uint64_t latest = 0;
        // The window being forgotten has already left the table, so it cannot pick itself here.
        for (Window* other : WindowsLocked()) {
          if (other->owner != owner->handle || other->queue != window->queue || (other->style & WS_CHILD) ||
              !(other->style & WS_VISIBLE) || (other->style & WS_DISABLED) || other->destroying) {
            continue;
          }
          // With candidates stamped 5 and 9, the one stamped 9 is chosen. The comparison includes
          // equality so that a window with stamp 0 can still be picked when there is no other.
          if (other->activation >= latest) {
            latest = other->activation;
            reactivate = other->handle;
          }
        }
      }
    }
    if (window->queue->focus == hwnd) window->queue->focus = nullptr;
    if (window->queue->leave_tracked == hwnd) window->queue->leave_tracked = nullptr;
    if (window->queue->pointer_over == hwnd) {
      // What lies under the pointer now is not known until it moves.
      window->queue->pointer_over = nullptr;
      window->queue->pointer_known = false;
    }
  }
  RemoveWindowTimers(window->queue, hwnd);
  // Extensions hear of the end only after the handle has stopped resolving.
  for (auto& [key, extension] : window->extensions) extension->OnWindowDestroyed(hwnd);
  // Done last, as it sends messages whose handlers may look at any of the state above.
  // SetActiveWindow refuses windows of other threads, so the step is skipped when another thread
  // does the cleaning up.
  if (reactivate && window->thread_id == GetCurrentThreadId()) SetActiveWindow(reactivate);
}

// Second pass, children before parent. For a dialog D with a button B, the two passes send
// WM_DESTROY to D then B, and WM_NCDESTROY to B then D. Each window is forgotten only after its
// WM_NCDESTROY, so its handle still works inside that handler.
void SendNcDestroy(HWND hwnd) {
  for (HWND child : Children(hwnd)) SendNcDestroy(child);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  ForgetWindow(hwnd);
}

}  // namespace

// Climbs parents while the window is a child, and stops at the last one found if a parent no
// longer exists. Owners are not followed. Gives null only for an unknown handle.
HWND RootLocked(HWND hwnd) {
  Window* w = FindWindowLocked(hwnd);
  while (w && (w->style & WS_CHILD) && w->parent) {
    Window* parent = FindWindowLocked(w->parent);
    if (!parent) break;
    w = parent;
  }
  return w ? w->handle : nullptr;
}

// Screen position of the window's outer corner. A child's rect is relative to its parent's client
// area, so this and ScreenOriginLocked call each other up the chain until a window that is not a
// child. With a parent at (100, 50) whose client area starts 4 across and 24 down, a child at (10,
// 10) lies at (114, 84).
POINT WindowOriginLocked(const Window& window) {
  POINT origin{window.rect.left, window.rect.top};
  if ((window.style & WS_CHILD) && window.parent) {
    if (const Window* parent = FindWindowLocked(window.parent)) {
      const POINT client = ScreenOriginLocked(*parent);
      origin.x += client.x;
      origin.y += client.y;
    }
  }
  return origin;
}

// Screen position of the client area's corner: the outer corner plus the client offset within the
// frame.
POINT ScreenOriginLocked(const Window& window) {
  POINT origin = WindowOriginLocked(window);
  const RECT client = FrameLayoutLocked(window).client;
  return POINT{origin.x + client.left, origin.y + client.top};
}

namespace {

// Raised windows count up and lowered ones down from the middle of the
// range, so either side has room for any number of moves.
constexpr std::uint64_t kMiddleZ = std::uint64_t{1} << 62;
std::atomic<std::uint64_t> top_z{kMiddleZ};
std::atomic<std::uint64_t> bottom_z{kMiddleZ};

}  // namespace

// The first call gives one more than the middle, and no two calls give the same value.
std::uint64_t NextZ() {
  return ++top_z;
}

// Topmost is inherited from owners: a dialog without the style counts as topmost when the window
// owning it has it.
bool IsTopmostLocked(const Window& w) {
  const Window* at = &w;
  // Owner chains are short; the bound keeps a cycle from holding us.
  for (int depth = 0; at && depth < 64; ++depth) {
    if (at->ex_style & WS_EX_TOPMOST) return true;
    at = at->owner ? FindWindowLocked(at->owner) : nullptr;
  }
  return false;
}

// Gives the window a lower z than any handed out before. Only the number changes here; nothing is
// sent or repainted.
bool LowerBeneathSiblings(HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w) return false;
  w->z = --bottom_z;
  return true;
}

// Works in two passes. On the ending thread, top-level windows are destroyed properly and take
// their children along; whatever is left is then dropped without messages. Called from another
// thread, only the second pass runs, since DestroyWindow refuses windows of other threads.
void DropThreadWindows(DWORD thread_id) {
  // Collects handles under the lock and releases it on return, because both loops below call
  // functions that take it.
  auto mine = [&](bool top_level_only) {
    std::vector<HWND> found;
    std::lock_guard lock(UserLock());
    for (Window* w : WindowsLocked()) {
      if (w->thread_id == thread_id && !(top_level_only && (w->style & WS_CHILD))) found.push_back(w->handle);
    }
    return found;
  };
  // On the ending thread itself the windows get their destroy messages, so
  // whatever the window procedures hold is freed.
  if (thread_id == GetCurrentThreadId()) {
    // A popup may already have gone along with its owner by the time its turn comes; DestroyWindow
    // then just returns FALSE.
    for (HWND hwnd : mine(true)) DestroyWindow(hwnd);
  }
  for (HWND hwnd : mine(false)) ForgetWindow(hwnd);
}

}  // namespace winplat::user

using namespace winplat::user;

namespace {

Window* Lookup(HWND hwnd) {
  return LookupLocked(hwnd);
}

}  // namespace

// Builds the window under the lock, adds it to the table, and only then sends messages:
// WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, and finally the showing. A handler may destroy the
// window at any of these, so after the creation messages the handle is checked again before the
// window is used.
extern "C" HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style,
                                       int x, int y, int width, int height, HWND parent, HMENU menu_or_id,
                                       HINSTANCE instance, LPVOID param) {
  RegisterBuiltInClasses();
  // The window belongs to the calling thread for life: its messages go through this queue, and
  // only this thread may destroy it.
  auto queue = CurrentQueue();
  auto window = std::make_shared<Window>();
  HWND hwnd;
  {
    std::lock_guard lock(UserLock());
    WindowClass cls;
    // The refusals from here on need no undoing, since the window enters the table only at the end
    // of this block.
    if (!FindClassLocked(class_name, &cls)) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (parent && !FindWindowLocked(parent)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if ((style & WS_CHILD) && !parent) {
      SetLastError(ERROR_INVALID_PARAMETER);  // a child needs its parent
      return nullptr;
    }
    window->queue = queue;
    window->thread_id = queue->thread_id;
    window->class_name = cls.name;
    window->proc = cls.proc;
    window->instance = instance;
    window->ex_style = ex_style;
    window->style = style & ~WS_VISIBLE;  // shown below, after creation
    window->text = window_name ? window_name : "";
    if (style & WS_CHILD) {
      window->parent = parent;
      // For a child, the menu argument carries the control's id, the one GetDlgItem searches for.
      window->id = reinterpret_cast<LONG_PTR>(menu_or_id);
    } else if (parent) {
      // A top-level window's "parent" is its owner, always a top-level window.
      window->owner = RootLocked(parent);
    }
    const bool top = !(style & WS_CHILD);
    // A default x sets y to 0 too, whatever was passed for it.
    if (x == CW_USEDEFAULT) x = y = 0;
    // A default width replaces the height as well. A top-level window with both x and width left
    // to default gets the rect (0, 0, 800, 600), and a child an empty one.
    if (width == CW_USEDEFAULT) {
      width = top ? kDefaultWidth : 0;
      height = top ? kDefaultHeight : 0;
    }
    // A negative size becomes zero, so right and bottom never come before left and top.
    window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    window->z = NextZ();
    if (cls.wnd_extra > 0) {
      // Makes one zeroed slot for each whole LONG_PTR that fits. With 8-byte values, 20 extra
      // bytes give slots at offsets 0 and 8, and the last 4 bytes get none. GetWindowLongPtrA and
      // SetWindowLongPtrA accept only offsets that have a slot.
      for (int i = 0; i + static_cast<int>(sizeof(LONG_PTR)) <= cls.wnd_extra; i += sizeof(LONG_PTR)) {
        window->extra[i] = 0;
      }
    }
    // From here the handle resolves, which SetMenu and the creation messages depend on.
    hwnd = AddWindowLocked(window);
  }

  // A top-level window's hMenu is its menu bar, there before its creation messages.
  if (!(style & WS_CHILD) && menu_or_id) SetMenu(hwnd, menu_or_id);

  // Sizes and position are the resolved ones, with defaults filled in, but the style is the
  // caller's own and may contain WS_VISIBLE although the window is still hidden.
  CREATESTRUCTA cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu_or_id;
  cs.hwndParent = parent;
  cs.cx = window->rect.right - window->rect.left;
  cs.cy = window->rect.bottom - window->rect.top;
  cs.x = window->rect.left;
  cs.y = window->rect.top;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = window_name;
  cs.lpszClass = class_name;
  cs.dwExStyle = ex_style;
  // Zero from WM_NCCREATE or -1 from WM_CREATE refuses the window. After a refused WM_NCCREATE,
  // WM_CREATE is not sent at all.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    // Set after DestroyWindow, whose handlers could otherwise replace the error.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;  // destroyed by its own creation handler
  SIZE client{};
  POINT client_corner{};
  {
    std::lock_guard lock(UserLock());
    // Looked up afresh, since the lock was free while the handlers ran.
    Window* w = FindWindowLocked(hwnd);
    if (!w) return nullptr;
    const RECT area = ClientRectLocked(*w);
    client = w->client_size = SIZE{area.right, area.bottom};
    client_corner = ClientCornerLocked(*w);
    w->sized = true;
  }
  NotifyClientSize(hwnd, client.cx, client.cy);
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
  SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(client_corner.x, client_corner.y));
  // Showing comes last, so the handlers for creation and size have run before the window can be
  // seen or activated.
  if (style & WS_VISIBLE) ShowWindow(hwnd, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
  return hwnd;
}

// Marks the window, destroys the popups it owns, then makes two passes over it and its children:
// WM_DESTROY going down and WM_NCDESTROY coming up. The lock is held only for the marking and the
// listing.
extern "C" BOOL WINAPI DestroyWindow(HWND hwnd) {
  std::vector<HWND> owned;
  {
    std::lock_guard lock(UserLock());
    Window* w = Lookup(hwnd);
    if (!w) return FALSE;
    if (w->thread_id != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);  // only the window's own thread destroys it
      return FALSE;
    }
    // Reached when a handler calls DestroyWindow again on a window already going down. It reports
    // success and leaves the work to the outer call, so the messages are not sent twice.
    if (w->destroying) return TRUE;
    w->destroying = true;
    // Popups run by other threads are left out, as the call below would be refused for them.
    // Popups owned by these popups are dealt with by the recursion.
    for (Window* other : WindowsLocked()) {
      if (other->owner == hwnd && other->thread_id == w->thread_id) owned.push_back(other->handle);
    }
  }
  // Owned popups go first, as they would never outlive their owner.
  for (HWND popup : owned) DestroyWindow(popup);
  SendDestroy(hwnd);
  SendNcDestroy(hwnd);
  return TRUE;
}

// Default handling for messages a window procedure passes on. State is read or changed under the
// lock, but anything that sends, paints or enters a menu runs without it. Messages not listed
// return 0.
extern "C" LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // CreateWindowExA takes zero here as a refusal, so the default has to be TRUE.
    case WM_NCCREATE:
      return TRUE;
    case WM_SETTEXT: {
      std::lock_guard lock(UserLock());
      Window* w = FindWindowLocked(hwnd);
      if (!w) return FALSE;
      const char* text = reinterpret_cast<const char*>(lparam);
      w->text = text ? text : "";
      return TRUE;
    }
    // Copies the text out first, so the caller's buffer is filled without the lock held.
    case WM_GETTEXT: {
      std::string text;
      {
        std::lock_guard lock(UserLock());
        Window* w = FindWindowLocked(hwnd);
        if (!w) return 0;
        text = w->text;
      }
      return static_cast<LRESULT>(winplat::CopyOutCut(text, reinterpret_cast<char*>(lparam), wparam));
    }
    // Counts the characters without the terminating null, so a buffer for WM_GETTEXT needs one
    // more.
    case WM_GETTEXTLENGTH: {
      std::lock_guard lock(UserLock());
      Window* w = FindWindowLocked(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    // Even a window that draws nothing must have its update area cleared, or it would stay due for
    // painting and WM_PAINT would keep coming. BeginPaint does that, and ValidateRect stands in
    // when BeginPaint fails.
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (BeginPaint(hwnd, &paint)) {
        EndPaint(hwnd, &paint);
      } else {
        ValidateRect(hwnd, nullptr);
      }
      return 0;
    }
    case WM_ERASEBKGND: {
      // The class's background brush, when it has one, erases the client area;
      // a window that clips its children leaves their places alone.
      HBRUSH background = nullptr;
      std::vector<RECT> children;
      {
        // Gathers the brush and the child rects under one lock; the drawing below runs without it.
        std::lock_guard lock(UserLock());
        Window* w = FindWindowLocked(hwnd);
        WindowClass cls;
        if (w && FindClassLocked(w->class_name.c_str(), &cls)) background = cls.background;
        if (w && (w->style & WS_CLIPCHILDREN)) {
          for (Window* child : WindowsLocked()) {
            // Hidden children are not cut out, so the background is painted where they would be. A
            // child's rect is already in this window's client coordinates and needs no conversion.
            if (child->parent == hwnd && (child->style & (WS_CHILD | WS_VISIBLE)) == (WS_CHILD | WS_VISIBLE))
              children.push_back(child->rect);
          }
        }
      }
      RECT client{};
      // Zero tells the sender that the background was not erased.
      if (!background || !GetClientRect(hwnd, &client)) return 0;
      std::vector<RECT> parts{client};
      // Each child is cut from what the earlier ones left. In a 100 by 100 client area, a child
      // across the top 40 rows leaves rows 40 to 99 to fill.
      for (const RECT& child : children) parts = RectsOutside(parts, child);
      bool erased = true;
      // FillRect stands before the && so that the remaining parts are still filled after one has
      // failed.
      for (const RECT& part : parts)
        erased = FillRect(reinterpret_cast<HDC>(wparam), &part, background) && erased;
      return erased ? 1 : 0;
    }
    case WM_NCLBUTTONDOWN:
      // A press on the menu bar opens that item's menu.
      if (wparam == HTMENU) {
        // The casts to short keep the sign: screen coordinates can be negative, and the word
        // 0xFFF6 means -10, not 65526.
        EnterMenuBarAt(hwnd, POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))});
      }
      return 0;
    // The buttons go through WM_SYSCOMMAND rather than acting directly, so a window procedure can
    // step in before the default is carried out.
    case WM_NCLBUTTONUP:
      // A caption button let go over it.
      if (wparam == HTCLOSE) SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lparam);
      if (wparam == HTMAXBUTTON)
        SendMessageA(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lparam);
      if (wparam == HTMINBUTTON)
        SendMessageA(hwnd, WM_SYSCOMMAND, IsIconic(hwnd) ? SC_RESTORE : SC_MINIMIZE, lparam);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are not part of the command: 0xF063 is handled as 0xF060, SC_CLOSE.
      switch (wparam & 0xFFF0) {
        case SC_CLOSE:
          // Only asks for the close. A procedure that handles WM_CLOSE itself can keep the window
          // open; the default above destroys it.
          SendMessageA(hwnd, WM_CLOSE, 0, 0);
          break;
        case SC_MAXIMIZE:
          ShowWindow(hwnd, SW_MAXIMIZE);
          break;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          break;
        case SC_KEYMENU:
          // lparam carries the key that picks an item; zero stands for Alt alone.
          EnterMenuBar(hwnd, lparam ? static_cast<int>(lparam) : VK_MENU);
          break;
        default:
          break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Alt pressed and let go alone, or F10, takes the keyboard to the menu
      // bar; Alt with a letter opens that item's menu.
      if (wparam == VK_MENU) {
        // Nothing opens yet, as WM_SYSKEYUP decides. Alt down, F down, Alt up sets the flag and
        // clears it again, so the release does nothing more.
        AltAlone() = true;
        return 0;
      }
      AltAlone() = false;
      if (wparam == VK_F10) {
        EnterMenuBar(hwnd, VK_F10);
      } else if ((wparam >= 'A' && wparam <= 'Z') || (wparam >= '0' && wparam <= '9')) {
        EnterMenuBar(hwnd, static_cast<int>(wparam));
      }
      return 0;
    case WM_KEYDOWN:
      AltAlone() = false;
      return 0;
    case WM_SYSKEYUP:
      if (wparam == VK_MENU && AltAlone()) {
        // Cleared so that another release without a new press does not enter the bar again.
        AltAlone() = false;
        EnterMenuBar(hwnd, VK_MENU);
      }
      return 0;
    case WM_ACTIVATE:
      // A window made active takes the keyboard unless it is within it already.
      if (LOWORD(wparam) != WA_INACTIVE) {
        // GetFocus, IsChild and SetFocus each take the lock, so it must not be held here. If a
        // control inside the window already has the focus, it keeps it.
        HWND focus = GetFocus();
        if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    case WM_SETICON:
    case WM_GETICON: {
      // The window keeps the icons; it does not own them.
      std::lock_guard lock(UserLock());
      Window* w = FindWindowLocked(hwnd);
      // wparam is the index into icons, so it is checked before use. Both messages return the icon
      // held on entry, which for WM_SETICON is the one being replaced.
      if (!w || wparam > ICON_BIG) return 0;
      HICON previous = w->icons[wparam];
      if (message == WM_SETICON) w->icons[wparam] = reinterpret_cast<HICON>(lparam);
      return reinterpret_cast<LRESULT>(previous);
    }
    default:
      return 0;
  }
}

// Calls the given procedure directly on the current thread, whatever procedure the window has now.
// This is how a subclass passes messages on to the procedure that SetWindowLongPtrA returned to
// it.
extern "C" LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam,
                                          LPARAM lparam) {
  return proc ? proc(hwnd, message, wparam, lparam) : 0;
}

extern "C" BOOL WINAPI IsWindow(HWND hwnd) {
  std::lock_guard lock(UserLock());
  return FindWindowLocked(hwnd) ? TRUE : FALSE;
}

// True at any depth below parent, but a window is not its own child. The climb ends at the first
// window without WS_CHILD, so an owned popup is not a child of its owner.
extern "C" BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  while (w && (w->style & WS_CHILD) && w->parent) {
    if (w->parent == parent) return TRUE;
    w = FindWindowLocked(w->parent);
  }
  return FALSE;
}

extern "C" HWND WINAPI GetParent(HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* w = Lookup(hwnd);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;  // as Windows answers for popups
  // A window with neither style gets null even when it has an owner; GetWindow with GW_OWNER still
  // tells it.
  return nullptr;
}

// The style follows the parent: a new parent makes the window a child, and null makes it
// top-level. The rect keeps its numbers, so a child's position now counts from the new parent's
// client area. A null result can also mean that there was no parent before.
extern "C" HWND WINAPI SetParent(HWND hwnd, HWND new_parent) {
  std::lock_guard lock(UserLock());
  Window* w = Lookup(hwnd);
  if (!w) return nullptr;
  // Both handles are checked before anything changes, so a failed call leaves the window as it
  // was.
  if (new_parent && !Lookup(new_parent)) return nullptr;
  HWND old = w->parent;
  w->parent = new_parent;
  if (new_parent) {
    w->style = (w->style | WS_CHILD) & ~WS_POPUP;
  } else {
    w->style &= ~WS_CHILD;
  }
  return old;
}

// For a top-level window the siblings are all the other top-level windows, whatever thread they
// belong to. Among A, B and C, the one after B is C, and there is none after C.
extern "C" HWND WINAPI GetWindow(HWND hwnd, UINT relation) {
  std::lock_guard lock(UserLock());
  Window* w = Lookup(hwnd);
  if (!w) return nullptr;
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_CHILD) {
    auto children = ChildrenLocked(hwnd);
    return children.empty() ? nullptr : children.front();
  }
  // Siblings keep their creation order.
  HWND parent = (w->style & WS_CHILD) ? w->parent : nullptr;
  std::vector<HWND> siblings;
  for (Window* other : WindowsLocked()) {
    HWND other_parent = (other->style & WS_CHILD) ? other->parent : nullptr;
    if (other_parent == parent) siblings.push_back(other->handle);
  }
  // The window was found under this same lock, so it is in its own sibling list. The list is
  // therefore not empty, and the search cannot fail.
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return (it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == siblings.begin()) ? nullptr : *(it - 1);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

// For a button in a dialog owned by the main window, GA_PARENT and GA_ROOT give the dialog, and
// GA_ROOTOWNER the main window.
extern "C" HWND WINAPI GetAncestor(HWND hwnd, UINT kind) {
  std::lock_guard lock(UserLock());
  Window* w = Lookup(hwnd);
  if (!w) return nullptr;
  switch (kind) {
    case GA_PARENT:
      return (w->style & WS_CHILD) ? w->parent : nullptr;
    case GA_ROOT:
      return RootLocked(hwnd);
    case GA_ROOTOWNER: {
      Window* root = FindWindowLocked(RootLocked(hwnd));
      // Goes on from the root through its owners, stopping at the last window that still exists.
      while (root && root->owner) {
        Window* owner = FindWindowLocked(root->owner);
        if (!owner) break;
        root = owner;
      }
      return root ? root->handle : nullptr;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

// Looks at direct children only, not at controls nested deeper. If several share the id, the first
// one listed is returned.
extern "C" HWND WINAPI GetDlgItem(HWND dialog, int id) {
  std::lock_guard lock(UserLock());
  if (!Lookup(dialog)) return nullptr;
  for (Window* w : WindowsLocked()) {
    if ((w->style & WS_CHILD) && w->parent == dialog && w->id == id) return w->handle;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

// Zero can also be a control's real id, so it does not by itself mean failure.
extern "C" int WINAPI GetDlgCtrlID(HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* w = Lookup(hwnd);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

extern "C" HWND WINAPI GetLastActivePopup(HWND hwnd) {
  std::lock_guard lock(UserLock());
  if (!Lookup(hwnd)) return nullptr;
  // The popup activated last among the visible, enabled windows that hwnd
  // owns (directly or through other popups), whatever thread runs them.
  HWND best = hwnd;
  std::uint64_t best_activation = 0;
  for (Window* w : WindowsLocked()) {
    if ((w->style & WS_CHILD) || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED) || w->destroying)
      continue;
    // Skips the climb for a window that could not win anyway. As the best starts at 0, a window
    // with stamp 0 is never chosen, and hwnd itself is the answer when nothing qualifies.
    if (w->activation <= best_activation) continue;
    for (Window* o = FindWindowLocked(w->owner); o; o = FindWindowLocked(o->owner)) {
      if (o->handle == hwnd) {
        best = w->handle;
        best_activation = w->activation;
        break;
      }
    }
  }
  return best;
}

// Works for windows of any thread. For an unknown handle it returns 0 and leaves process_id
// unwritten.
extern "C" DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD process_id) {
  std::lock_guard lock(UserLock());
  Window* w = Lookup(hwnd);
  if (!w) return 0;
  if (process_id) *process_id = static_cast<DWORD>(getpid());
  return w->thread_id;
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
extern "C" BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
  bool was_disabled;
  {
    std::lock_guard lock(UserLock());
    Window* w = Lookup(hwnd);
    if (!w) return FALSE;
    was_disabled = (w->style & WS_DISABLED) != 0;
    if (enable) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
    }
  }
  // The window is already in the state asked for, so no message is sent. Enabling an enabled
  // window compares false with false and returns here.
  if (was_disabled == !enable) return was_disabled;
  SendOrNotify(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return was_disabled ? TRUE : FALSE;
}

// Tests the window's own bit only: a control in a disabled dialog still counts as enabled.
extern "C" BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* w = Lookup(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Changes the style, paint state and activation under the lock, then sends WM_SHOWWINDOW without
// it. The result is the visibility before the call.
extern "C" BOOL WINAPI ShowWindow(HWND hwnd, int command) {
  bool was_visible, visible;
  std::shared_ptr<ThreadQueue> queue;
  {
    std::lock_guard lock(UserLock());
    Window* w = Lookup(hwnd);
    if (!w) return FALSE;
    was_visible = (w->style & WS_VISIBLE) != 0;
    visible = command != SW_HIDE;
    switch (command) {
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
        // Minimised and maximised exclude each other, so each command clears the other bit.
        // Minimising a maximised window therefore forgets that it was maximised, and SW_RESTORE
        // brings it back to normal.
        w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        break;
      case SW_SHOWMAXIMIZED:
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        break;
      default:
        break;
    }
    if (visible) {
      w->style |= WS_VISIBLE;
      // A window that appears is painted whole, as on the screen.
      if (!was_visible) {
        w->update = ClientRectLocked(*w);
        // An empty client area has nothing to paint, so no paint or erase is asked for.
        w->needs_paint = w->update.right > 0 && w->update.bottom > 0;
        w->erase = w->needs_paint;
      }
    } else {
      w->style &= ~WS_VISIBLE;
    }
    // Hiding, SW_MINIMIZE and the forms that show without activating leave the active window as it
    // is.
    const bool activates = visible && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                           command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE;
    if (activates && !(w->style & WS_CHILD)) {
      // The stamp, the z and the queue's record change together here, but no WM_ACTIVATE is sent;
      // SetActiveWindow is the call that sends it.
      w->activation = ++activation_counter;
      w->z = NextZ();
      w->queue->active = hwnd;
    }
    queue = w->queue;
  }
  // Maximising a window that is already visible, for example, sends nothing from here. The queue
  // is held by its own pointer because the handler may destroy the window before Wake.
  if (visible != was_visible) {
    SendOrNotify(hwnd, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
    queue->Wake();  // a pending paint may now be due
  }
  return was_visible ? TRUE : FALSE;
}

// A child whose parent can no longer be found counts as not visible, as the walk then ends without
// reaching a top-level window.
extern "C" BOOL WINAPI IsWindowVisible(HWND hwnd) {
  std::lock_guard lock(UserLock());
  // Visible only when the window and all its parents are.
  for (Window* w = FindWindowLocked(hwnd); w;
       w = (w->style & WS_CHILD) ? FindWindowLocked(w->parent) : nullptr) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!(w->style & WS_CHILD)) return TRUE;
  }
  return FALSE;
}

extern "C" BOOL WINAPI IsIconic(HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

extern "C" BOOL WINAPI IsZoomed(HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// Only the window's own thread may activate it. Null means either a failure or that no window was
// active before.
extern "C" HWND WINAPI SetActiveWindow(HWND hwnd) {
  HWND previous;
  {
    std::lock_guard lock(UserLock());
    Window* w = Lookup(hwnd);
    if (!w) return nullptr;
    if (w->thread_id != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    previous = w->queue->active;
    // Recorded before the messages go out, so a handler that asks for the active window already
    // gets the new one.
    w->queue->active = hwnd;
    w->activation = ++activation_counter;
  }
  if (previous != hwnd) {
    // The old window hears first and is told which one takes over. The new one follows, and its
    // default handling of WM_ACTIVATE moves the focus into it.
    if (previous) SendMessageA(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
    SendMessageA(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
  }
  return previous;
}

extern "C" HWND WINAPI GetActiveWindow() {
  auto queue = CurrentQueue();
  std::lock_guard lock(UserLock());
  return queue->active;
}

// Null takes the focus away from every window of the thread. A window of another thread is
// refused, since each queue has its own focus.
extern "C" HWND WINAPI SetFocus(HWND hwnd) {
  auto queue = CurrentQueue();
  HWND previous;
  HWND left_window = nullptr;
  {
    std::lock_guard lock(UserLock());
    if (hwnd) {
      Window* w = Lookup(hwnd);
      if (!w) return nullptr;
      if (w->thread_id != queue->thread_id) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
    }
    previous = queue->focus;
    queue->focus = hwnd;
    // Set only when a control loses the focus to another top-level window. Moving from a dialog's
    // button to a message box notes the dialog; moving between two controls of one dialog notes
    // nothing, as both have the same root.
    if (previous && previous != hwnd) {
      const HWND left = RootLocked(previous);
      if (left && left != previous && left != (hwnd ? RootLocked(hwnd) : nullptr)) left_window = left;
    }
  }
  // The keyboard leaves a top-level window (a box takes it from a dialog):
  // the control that had it is kept for when the window is active again.
  if (left_window) RememberDialogControl(left_window, previous);
  // The new focus is already recorded, so GetFocus inside the WM_KILLFOCUS handler returns the
  // window gaining it.
  if (previous != hwnd) {
    if (previous) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd) SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
  return previous;
}

extern "C" HWND WINAPI GetFocus() {
  auto queue = CurrentQueue();
  std::lock_guard lock(UserLock());
  return queue->focus;
}

// Goes through WM_SETTEXT rather than writing the text directly, so the window's procedure can act
// on the change. Null is sent as an empty string.
extern "C" BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

extern "C" int WINAPI GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  // Emptied first, so the caller has a valid string even if the lookup fails.
  if (buffer && size > 0) buffer[0] = '\0';
  std::string text;
  {
    std::lock_guard lock(UserLock());
    Window* w = Lookup(hwnd);
    if (!w) return 0;
    text = w->text;
    if (w->thread_id != GetCurrentThreadId()) {
      // Another thread's window: its stored text, without waiting on that
      // thread (as Windows does).
      return static_cast<int>(
          winplat::CopyOutCut(text, buffer, size > 0 ? static_cast<std::size_t>(size) : 0));
    }
  }
  if (!buffer || size <= 0) return 0;
  // For its own thread's window the procedure is asked, since it may answer with something other
  // than the stored text.
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer)));
}

// Splits like GetWindowTextA: another thread's window gives its stored length, and one of this
// thread is asked.
extern "C" int WINAPI GetWindowTextLengthA(HWND hwnd) {
  {
    std::lock_guard lock(UserLock());
    Window* w = Lookup(hwnd);
    if (!w) return 0;
    if (w->thread_id != GetCurrentThreadId()) return static_cast<int>(w->text.size());
  }
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// The named indexes read fields, and other values are offsets into the extra slots made at
// creation. With 16 extra bytes and 8-byte values, 0 and 8 work and 4 fails with
// ERROR_INVALID_INDEX. A stored value may itself be 0, so 0 alone does not show a failure.
extern "C" LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index) {
  std::lock_guard lock(UserLock());
  Window* w = Lookup(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    // Unlike GetParent, this gives the owner of a top-level window whether or not it has WS_POPUP.
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->ex_style);
    case GWLP_USERDATA:
      return w->user_data;
    default: {
      auto it = w->extra.find(index);
      if (it == w->extra.end()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
      }
      return it->second;
    }
  }
}

// Stores one value and returns the one it replaced. Nothing is sent or repainted from here, so
// setting WS_VISIBLE through the style does not do what ShowWindow does.
extern "C" LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  std::lock_guard lock(UserLock());
  Window* w = Lookup(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      // Subclassing: the caller keeps the old procedure for CallWindowProcA.
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      // For a top-level window this index sets the owner. A child's parent is changed through
      // SetParent, which also keeps the style in step.
      if (w->style & WS_CHILD) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->owner);
      w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWL_STYLE:
      old = static_cast<LONG_PTR>(w->style);
      w->style = static_cast<DWORD>(value);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->ex_style);
      w->ex_style = static_cast<DWORD>(value);
      return old;
    case GWLP_USERDATA:
      old = w->user_data;
      w->user_data = value;
      return old;
    default: {
      // Only slots made at creation can be written; a new offset does not add one.
      auto it = w->extra.find(index);
      if (it == w->extra.end()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
      }
      old = it->second;
      it->second = value;
      return old;
    }
  }
}
