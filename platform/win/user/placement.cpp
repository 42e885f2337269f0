// Window placement over the window's rectangle and show state.
#include <win/errors.h>
#include <win/placement.h>
#include <win/user.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>

namespace {

// What a window keeps of its last SetWindowPlacement.
struct PlacementState : winplat::WindowExtension {
  std::mutex lock;
  UINT flags = 0;
  POINT min_position{-1, -1};
  POINT max_position{-1, -1};
  bool has_normal = false;
  RECT normal{};
};

constexpr char kPlacementKey[] = "user.placement";

// The window's rectangle in its parent's client coordinates (the screen's
// for a top-level window).
RECT RectInParent(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  HWND parent = (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
  if (parent) {
    POINT top_left{r.left, r.top}, bottom_right{r.right, r.bottom};
    ScreenToClient(parent, &top_left);
    ScreenToClient(parent, &bottom_right);
    r = RECT{top_left.x, top_left.y, bottom_right.x, bottom_right.y};
  }
  return r;
}

// A record of the right length for a live window; otherwise the error is set.
bool CheckPlacementCall(HWND hwnd, const WINDOWPLACEMENT* placement) {
  if (!placement || placement->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  return true;
}

// Window coordinates reach no further than this either way; a stored
// rectangle beyond it (or turned inside out) was not made by a window.
constexpr std::int64_t kReach = 32767;

bool WithinReach(const RECT& r) {
  for (const LONG v : {r.left, r.top, r.right, r.bottom})
    if (v < -kReach || v > kReach) return false;
  return r.right >= r.left && r.bottom >= r.top;
}

// A top-level window's normal rectangle kept on the screen, as a placement
// saved on a larger screen may lie off this one: moved in, its top left
// corner first, and a window the user can size no larger than the screen.
RECT KeptOnScreen(HWND hwnd, RECT r) {
  const LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
  if (style & WS_CHILD) return r;
  const std::int64_t screen_width = GetSystemMetrics(SM_CXSCREEN),
                     screen_height = GetSystemMetrics(SM_CYSCREEN);
  std::int64_t width = std::int64_t{r.right} - r.left, height = std::int64_t{r.bottom} - r.top;
  if (style & WS_THICKFRAME) {
    width = std::min(width, screen_width);
    height = std::min(height, screen_height);
  }
  return winplat::KeptOnScreen(
      RECT{r.left, r.top, static_cast<LONG>(r.left + width), static_cast<LONG>(r.top + height)});
}

}  // namespace

extern "C" BOOL WINAPI GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  if (!CheckPlacementCall(hwnd, placement)) return FALSE;
  const bool iconic = IsIconic(hwnd) != FALSE;
  const bool zoomed = IsZoomed(hwnd) != FALSE;
  placement->showCmd = iconic ? SW_SHOWMINIMIZED : zoomed ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  placement->flags = 0;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = RectInParent(hwnd);
  if (auto state = winplat::GetWindowExtensionAs<PlacementState>(hwnd, kPlacementKey)) {
    std::lock_guard lock(state->lock);
    // Restoring to maximised only means something for a minimised window.
    if (iconic) placement->flags = state->flags & WPF_RESTORETOMAXIMIZED;
    placement->ptMinPosition = state->min_position;
    placement->ptMaxPosition = state->max_position;
    // A minimised or maximised window restores to the rectangle it was given.
    if ((iconic || zoomed) && state->has_normal) placement->rcNormalPosition = state->normal;
  }
  return TRUE;
}

extern "C" BOOL WINAPI SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  if (!CheckPlacementCall(hwnd, placement)) return FALSE;
  if (!WithinReach(placement->rcNormalPosition)) {  // as if none had been stored
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto state = winplat::GetWindowExtensionAs<PlacementState>(hwnd, kPlacementKey);
  if (!state) {
    state = std::make_shared<PlacementState>();
    winplat::SetWindowExtension(hwnd, kPlacementKey, state);
  }
  const RECT r = KeptOnScreen(hwnd, placement->rcNormalPosition);
  {
    std::lock_guard lock(state->lock);
    state->flags = placement->flags;
    state->min_position = placement->ptMinPosition;
    state->max_position = placement->ptMaxPosition;
    state->has_normal = true;
    state->normal = r;
  }
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}
