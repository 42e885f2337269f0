// The MDI client window class and the default MDI frame and child processing.
#include "user_state.h"

#include <win/errors.h>
#include <win/mdi.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace {

// The children of one client, the active one first: WM_MDINEXT sends the
// active child to the back, so repeating it visits every child once.
struct MdiClientState : winplat::WindowExtension {
  // Guards order and restore. Release it before sending messages or moving windows: their handlers
  // come back into this code and lock it again, and the mutex is not recursive.
  std::mutex lock;
  std::vector<HWND> order;
  // Set with all_child_styles during WM_CREATE, before the state is attached to the window, and
  // just read afterwards, hence without the lock.
  UINT first_child_id = 0;
  bool all_child_styles = false;
  std::map<HWND, RECT> restore;  // where maximised or minimised children go back to
};

constexpr char kMdiClientKey[] = "user.mdiclient";

// Null when the window carries no client state, which callers must check. The shared_ptr keeps the
// state alive through a call even if a handler destroys the client meanwhile.
std::shared_ptr<MdiClientState> ClientState(HWND client) {
  return winplat::GetWindowExtensionAs<MdiClientState>(client, kMdiClientKey);
}

HWND ActiveChild(MdiClientState& state) {
  std::lock_guard lock(state.lock);
  return state.order.empty() ? nullptr : state.order.front();
}

// Children keep consecutive ids from the first one on, in creation order.
void Renumber(MdiClientState& state) {
  std::vector<HWND> children;
  {
    std::lock_guard lock(state.lock);
    children = state.order;
  }
  // The list is in activation order, so creation order is recovered by sorting on the present ids.
  // With a first id of 0xFF00, losing child 0xFF00 turns 0xFF01 and 0xFF02 into 0xFF00 and 0xFF01.
  std::vector<std::pair<LONG_PTR, HWND>> by_id;
  for (HWND child : children) by_id.emplace_back(GetWindowLongPtrA(child, GWLP_ID), child);
  std::sort(by_id.begin(), by_id.end());
  UINT id = state.first_child_id;
  for (auto& [old_id, child] : by_id) SetWindowLongPtrA(child, GWLP_ID, static_cast<LONG_PTR>(id++));
}

// Makes child the active one and tells the one losing and the one gaining.
void Activate(HWND client, MdiClientState& state, HWND child) {
  HWND previous;
  {
    std::lock_guard lock(state.lock);
    auto it = std::find(state.order.begin(), state.order.end(), child);
    // A null handle or a window that is not in the list ends here, so a child must be listed
    // before it can be activated.
    if (it == state.order.end()) return;
    previous = state.order.front();
    if (previous == child) return;
    // The list changes before any message goes out, so a handler that asks for the active child
    // already gets the new one.
    state.order.erase(it);
    state.order.insert(state.order.begin(), child);
  }
  (void)client;
  // The active child comes on top of the others.
  SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Moving the window can run handlers, so the previous child is checked again. Both messages
  // carry the same pair, the loser in wParam and the gainer in lParam; a receiver tells its role
  // by comparing them with its own handle.
  if (previous && IsWindow(previous)) {
    SendMessageA(previous, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(previous),
                 reinterpret_cast<LPARAM>(child));
  }
  SendMessageA(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(previous), reinterpret_cast<LPARAM>(child));
}

// Takes a child out of the list; when it was the active one, the next child
// becomes active.
void Forget(HWND client, HWND child) {
  auto state = ClientState(client);
  if (!state) return;
  HWND next = nullptr;
  {
    std::lock_guard lock(state->lock);
    auto it = std::find(state->order.begin(), state->order.end(), child);
    // Reached on the second call for one child: WM_MDIDESTROY forgets it first, then its own
    // WM_DESTROY calls here again. Returning keeps the next child from being told twice.
    if (it == state->order.end()) return;
    const bool was_active = it == state->order.begin();
    state->order.erase(it);
    if (was_active && !state->order.empty()) next = state->order.front();
  }
  if (next)
    SendMessageA(next, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), reinterpret_cast<LPARAM>(next));
  // Closes the gap in the ids, which CreateChild relies on when it takes the first id plus the
  // count as the next free one.
  Renumber(*state);
}

HWND CreateChild(HWND client, MdiClientState& state, MDICREATESTRUCTA* mcs) {
  if (!mcs) return nullptr;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | mcs->style;
  if (!state.all_child_styles)
    style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  RECT area{};
  GetClientRect(client, &area);
  std::size_t count;
  {
    std::lock_guard lock(state.lock);
    count = state.order.size();
  }
  // The default offset follows the number of children already there: the first sits at 0, the
  // fourth at 72, the eighth at 168, and the ninth starts at 0 again. A default x replaces y as
  // well.
  int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
  // Without a position of their own, children cascade down the client.
  if (x == CW_USEDEFAULT) x = y = static_cast<int>(count % 8) * 24;
  // A default width sets the height too, both to three quarters of the client: 800 by 600 gives
  // 600 by 450. The lower bound of 1 covers a client that has no size yet.
  if (cx == CW_USEDEFAULT) {
    cx = std::max<int>(area.right * 3 / 4, 1);
    cy = std::max<int>(area.bottom * 3 / 4, 1);
  }
  const UINT id = state.first_child_id + static_cast<UINT>(count);
  // Created hidden and shown further down, once it is in the list. The child's WM_CREATE finds mcs
  // in lpCreateParams, and until the call returns the child cannot be reported as active.
  HWND child = CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style & ~WS_VISIBLE, x, y, cx, cy,
                               client, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                               reinterpret_cast<HINSTANCE>(mcs->hOwner), mcs);
  if (!child) return nullptr;
  {
    std::lock_guard lock(state.lock);
    // Goes to the back at first; Activate then moves it to the front, so [a] becomes [a, b] and
    // then [b, a].
    state.order.push_back(child);
  }
  if (style & WS_VISIBLE) ShowWindow(child, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
  Activate(client, state, child);
  return child;
}

// A null from stands for the active child. Returns null with fewer than two children or when from
// is not listed.
HWND NextChild(MdiClientState& state, HWND from, bool previous) {
  std::lock_guard lock(state.lock);
  auto& order = state.order;
  if (order.size() < 2) return nullptr;
  if (!from) from = order.front();
  auto it = std::find(order.begin(), order.end(), from);
  if (it == order.end()) return nullptr;
  const std::size_t n = order.size();
  const std::size_t at = static_cast<std::size_t>(it - order.begin());
  // Adding n before subtracting keeps the unsigned index from wrapping below zero: with four
  // children, the one before index 0 is (0 + 4 - 1) % 4 = 3.
  HWND target = order[previous ? (at + n - 1) % n : (at + 1) % n];
  // Going forward, the active child goes to the back of the line.
  if (!previous && at == 0) std::rotate(order.begin(), order.begin() + 1, order.end());
  return target;
}

// Maximises a child over the whole client area (its frame just outside it),
// minimises it to a caption at the bottom left, or puts it back where it was.
void Place(HWND client, HWND child, int how) {
  auto state = ClientState(client);
  if (!state || GetParent(child) != client) return;
  RECT now{};
  GetWindowRect(child, &now);
  POINT corner{now.left, now.top};
  ScreenToClient(client, &corner);
  // The present rectangle in client coordinates, which SetWindowPos expects for a child window.
  RECT back{corner.x, corner.y, corner.x + (now.right - now.left), corner.y + (now.bottom - now.top)};
  // Must be read before ShowWindow below changes the state.
  const bool placed = IsZoomed(child) || IsIconic(child);
  {
    std::lock_guard lock(state->lock);
    auto it = state->restore.find(child);
    // A child that is already maximised or minimised keeps its first saved rectangle, so maximise,
    // minimise, restore ends at the original place and not at the maximised one.
    if (placed && it != state->restore.end()) back = it->second;
    if (how == SW_RESTORE) {
      state->restore.erase(child);
    } else {
      state->restore[child] = back;
    }
  }
  ShowWindow(child, how);
  RECT area{};
  GetClientRect(client, &area);
  RECT target = back;
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE));
  const DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_EXSTYLE));
  if (how == SW_SHOWMAXIMIZED) {
    target = area;
    AdjustWindowRectEx(&target, style, FALSE, ex_style);
  } else if (how == SW_SHOWMINIMIZED) {
    // Adjusting a rectangle of no height leaves just the caption and frame. If that gives top -27
    // and bottom 4, the height is 31, and in a client 600 high the bar runs from 569 to 600.
    RECT bar{0, 0, 160, 0};
    AdjustWindowRectEx(&bar, style, FALSE, ex_style);
    const int height = bar.bottom - bar.top;
    target = RECT{0, area.bottom - height, 160, area.bottom};
  }
  SetWindowPos(child, nullptr, target.left, target.top, target.right - target.left,
               target.bottom - target.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

namespace winplat::user {

LRESULT CALLBACK MdiClientProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      auto state = std::make_shared<MdiClientState>();
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lparam);
      // Without creation parameters the child ids start at 0.
      if (cs && cs->lpCreateParams) {
        state->first_child_id = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams)->idFirstChild;
      }
      state->all_child_styles = cs && (cs->style & MDIS_ALLCHILDSTYLES);
      winplat::SetWindowExtension(hwnd, kMdiClientKey, state);
      return 0;
    }
    case WM_SETFOCUS: {
      // The keyboard goes on to the active document window.
      HWND active = reinterpret_cast<HWND>(SendMessageA(hwnd, WM_MDIGETACTIVE, 0, 0));
      if (active) SetFocus(active);
      return 0;
    }
    case WM_MDICREATE: {
      auto state = ClientState(hwnd);
      return state ? reinterpret_cast<LRESULT>(
                         CreateChild(hwnd, *state, reinterpret_cast<MDICREATESTRUCTA*>(lparam)))
                   : 0;
    }
    case WM_MDIDESTROY: {
      HWND child = reinterpret_cast<HWND>(wparam);
      if (GetParent(child) != hwnd) return 0;
      // Done before destroying, so the next child is activated while this window still exists.
      Forget(hwnd, child);
      DestroyWindow(child);
      return 0;
    }
    case WM_MDIACTIVATE: {
      auto state = ClientState(hwnd);
      if (state) Activate(hwnd, *state, reinterpret_cast<HWND>(wparam));
      return 0;
    }
    case WM_MDIGETACTIVE: {
      auto state = ClientState(hwnd);
      HWND active = state ? ActiveChild(*state) : nullptr;
      // lParam may be null; otherwise it receives whether the active child is maximised, and FALSE
      // when there is none.
      if (lparam) *reinterpret_cast<BOOL*>(lparam) = active && IsZoomed(active);
      return reinterpret_cast<LRESULT>(active);
    }
    case WM_MDINEXT: {
      auto state = ClientState(hwnd);
      if (!state) return 0;
      HWND target = NextChild(*state, reinterpret_cast<HWND>(wparam), lparam != 0);
      if (target) Activate(hwnd, *state, target);
      return 0;
    }
    case WM_MDIMAXIMIZE:
      Place(hwnd, reinterpret_cast<HWND>(wparam), SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      Place(hwnd, reinterpret_cast<HWND>(wparam), SW_RESTORE);
      return 0;
    case WM_DESTROY: {
      // The children go with the client: none of them is activated on the way.
      if (auto state = ClientState(hwnd)) {
        std::lock_guard lock(state->lock);
        // With the list empty, a later Forget for a child returns early and sends no
        // WM_MDIACTIVATE.
        state->order.clear();
      }
      return 0;
    }
    case WM_MDISETMENU:
      return 0;  // the frame keeps the menu bar it has
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace winplat::user

extern "C" LRESULT WINAPI DefFrameProcA(HWND hwnd, HWND mdi_client, UINT message, WPARAM wparam,
                                        LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      // The client is created as a child of the frame, so the frame's early messages arrive with a
      // null mdi_client.
      if (mdi_client) {
        RECT area{};
        GetClientRect(hwnd, &area);
        MoveWindow(mdi_client, 0, 0, area.right, area.bottom, TRUE);
      }
      return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_SETFOCUS:
      // First step of a chain: the client's own WM_SETFOCUS hands the focus on to the active
      // child.
      if (mdi_client) SetFocus(mdi_client);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

extern "C" LRESULT WINAPI DefMDIChildProcA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      // Closing goes through the client, which takes the child off its list and then destroys it.
      SendMessageA(GetParent(hwnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
      return 0;
    case WM_DESTROY:
      Forget(GetParent(hwnd), hwnd);
      return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_MDIACTIVATE:
      // Just the child gaining activation takes the focus, and not when the focus is already on it
      // or on a control inside it, which would lose it.
      if (reinterpret_cast<HWND>(lparam) == hwnd && GetFocus() != hwnd && !IsChild(hwnd, GetFocus()))
        SetFocus(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The caption buttons of a document window act inside its client.
      switch (wparam & 0xFFF0) {
        // The low four bits of wParam are used by the system and are masked off first, so 0xF032
        // still matches SC_MAXIMIZE, 0xF030.
        case SC_MAXIMIZE:
          SendMessageA(GetParent(hwnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(hwnd), 0);
          return 0;
        case SC_RESTORE:
          SendMessageA(GetParent(hwnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(hwnd), 0);
          return 0;
        case SC_MINIMIZE:
          Place(GetParent(hwnd), hwnd, SW_SHOWMINIMIZED);
          return 0;
        default:
          return DefWindowProcA(hwnd, message, wparam, lparam);
      }
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

namespace winplat {

// Returns a copy with the active child first, so callers may create or destroy children while
// walking it. Empty when the window has no client state.
std::vector<HWND> MdiChildrenInOrder(HWND mdi_client) {
  auto state = ClientState(mdi_client);
  if (!state) return {};
  std::lock_guard lock(state->lock);
  return state->order;
}

}  // namespace winplat
