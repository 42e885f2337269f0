// A window's whole picture: its frame (border, caption, menu bar, client edge,
// scroll bars) drawn from its state, its client surface, and its visible
// children composed in the same way, each clipped to its parent's client area
// and stacked in z-order.
#include "frame_paint.h"

#include "../gdi/surface_impl.h"
#include "../user/user_state.h"

#include <win/classic_look.h>
#include <win/mdi.h>
#include <win/user.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

namespace winplat {
namespace {

using user::FrameLayout;

struct Node {
  HWND hwnd = nullptr;
  RECT rect{};  // in the parent's client area (screen for the root)
  FramePicture frame;
  std::uint64_t z = 0;
  std::vector<Node> children;
};

// The window and its visible descendants as they stand, read under the lock.
Node SnapshotTreeLocked(const user::Window& w) {
  Node node;
  node.hwnd = w.handle;
  node.rect = w.rect;
  node.z = w.z;
  node.frame.hwnd = w.handle;
  node.frame.style = w.style;
  node.frame.ex_style = w.ex_style;
  node.frame.title = w.text;
  node.frame.layout = user::FrameLayoutLocked(w);
  node.frame.width = w.rect.right - w.rect.left;
  node.frame.height = w.rect.bottom - w.rect.top;
  node.frame.active = !(w.style & WS_CHILD) && w.queue && w.queue->active == w.handle;
  for (user::Window* child : user::WindowsLocked()) {
    if (!(child->style & WS_CHILD) || child->parent != w.handle || !(child->style & WS_VISIBLE)) continue;
    node.children.push_back(SnapshotTreeLocked(*child));
  }
  std::stable_sort(node.children.begin(), node.children.end(),
                   [](const Node& a, const Node& b) { return a.z < b.z; });
  return node;
}

// An MDI child looks active when it is its client's active child in the
// active window: with a dialog over the frame, both captions look inactive.
void MarkActiveMdiChildren(Node& node, bool frame_active) {
  if (node.frame.ex_style & WS_EX_MDICHILD) {
    const std::vector<HWND> order = MdiChildrenInOrder(GetParent(node.hwnd));
    node.frame.active = frame_active && !order.empty() && order.front() == node.hwnd;
  }
  for (Node& child : node.children) MarkActiveMdiChildren(child, frame_active);
}

// Copies `from` (whole) to (x, y) of `to`, only inside `clip` (in `to`),
// turning the surface's pixels into the picture's colours.
void Blit(const gdi::Raster& from, RgbImage& to, int x, int y, const RECT& clip) {
  static_assert(std::endian::native == std::endian::little);
  const int x0 = std::max({x, static_cast<int>(clip.left), 0});
  const int y0 = std::max({y, static_cast<int>(clip.top), 0});
  const int x1 = std::min({x + from.width, static_cast<int>(clip.right), to.width});
  const int y1 = std::min({y + from.height, static_cast<int>(clip.bottom), to.height});
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0; row < y1; ++row) {
    COLORREF* out = to.pixels.data() + static_cast<std::size_t>(row) * to.width + x0;
    const std::uint8_t* in = from.Row(row - y) + static_cast<std::size_t>(x0 - x) * 4;
    // A surface pixel is the value 0x00RRGGBB (blue first in memory on this
    // little-endian layer); the picture's is 0x00BBGGRR.
    for (int i = 0; i < x1 - x0; ++i, in += 4) {
      std::uint32_t value;
      std::memcpy(&value, in, 4);
      out[i] = gdi::ColorrefFromXrgb(value);
    }
  }
}

// Whether the window's picture fills its rectangle: its frame around a
// surface as large as its client area.
bool CoversItsRectangle(const Node& node) {
  const FrameLayout& f = node.frame.layout;
  const std::shared_ptr<Surface> surface = WindowSurface(node.hwnd);
  return surface && surface->Width() == f.client.right - f.client.left &&
         surface->Height() == f.client.bottom - f.client.top;
}

// A picture of at least width x height to draw frames on, kept per thread so
// that composing does not allocate a window-sized picture for every frame.
std::shared_ptr<Surface> FrameScratch(int width, int height) {
  thread_local std::shared_ptr<Surface> scratch;
  if (!scratch || scratch->Width() < width || scratch->Height() < height) {
    const int w = std::max(width, scratch ? scratch->Width() : 0);
    const int h = std::max(height, scratch ? scratch->Height() : 0);
    std::shared_ptr<Surface> grown = Surface::Create(w, h);
    if (!grown) return nullptr;
    scratch = std::move(grown);
  }
  return scratch;
}

// Draws the node into `target` with its top-left corner at (x, y), clipped.
void DrawNode(const Node& node, RgbImage& out, int x, int y, const RECT& clip) {
  const FrameLayout& f = node.frame.layout;
  const int width = node.frame.width, height = node.frame.height;
  const RECT window_clip{std::max<LONG>(clip.left, x), std::max<LONG>(clip.top, y),
                         std::min<LONG>(clip.right, x + width), std::min<LONG>(clip.bottom, y + height)};
  if (window_clip.left >= window_clip.right || window_clip.top >= window_clip.bottom) return;
  const bool has_frame =
      f.client.left > 0 || f.client.top > 0 || f.client.right < width || f.client.bottom < height;
  if (has_frame) {
    // The frame is drawn on a scratch picture at least the window's size,
    // and only its parts around the client area are copied (the client area
    // is the surface's). Those parts start white, as on a fresh picture.
    if (std::shared_ptr<Surface> frame = FrameScratch(width, height)) {
      gdi::Raster& scratch = frame->impl().raster;
      const RECT parts[4] = {{0, 0, width, f.client.top},
                             {0, f.client.bottom, width, height},
                             {0, f.client.top, f.client.left, f.client.bottom},
                             {f.client.right, f.client.top, width, f.client.bottom}};
      for (const RECT& part : parts)
        gdi::Fill(scratch, part.left, part.top, part.right, part.bottom, gdi::kWhite);
      HDC hdc = CreateSurfaceDC(frame);
      PaintFrame(hdc, node.frame);
      DeleteDC(hdc);
      for (const RECT& part : parts) {
        const RECT part_clip{std::max<LONG>(window_clip.left, x + part.left),
                             std::max<LONG>(window_clip.top, y + part.top),
                             std::min<LONG>(window_clip.right, x + part.right),
                             std::min<LONG>(window_clip.bottom, y + part.bottom)};
        Blit(scratch, out, x, y, part_clip);
      }
    }
  }
  const RECT client_clip{std::max<LONG>(window_clip.left, x + f.client.left),
                         std::max<LONG>(window_clip.top, y + f.client.top),
                         std::min<LONG>(window_clip.right, x + f.client.right),
                         std::min<LONG>(window_clip.bottom, y + f.client.bottom)};
  if (client_clip.left >= client_clip.right || client_clip.top >= client_clip.bottom) return;
  if (std::shared_ptr<Surface> surface = WindowSurface(node.hwnd)) {
    // Only what no child covers: a child draws every pixel of its rectangle.
    std::vector<RECT> uncovered{client_clip};
    for (const Node& child : node.children) {
      if (!CoversItsRectangle(child)) continue;
      const LONG cx = x + f.client.left + child.rect.left, cy = y + f.client.top + child.rect.top;
      uncovered =
          user::RectsOutside(uncovered, RECT{cx, cy, cx + child.frame.width, cy + child.frame.height});
    }
    for (const RECT& part : uncovered)
      Blit(surface->impl().raster, out, x + f.client.left, y + f.client.top, part);
  }
  for (const Node& child : node.children) {
    DrawNode(child, out, x + f.client.left + child.rect.left, y + f.client.top + child.rect.top, client_clip);
  }
}

bool Compose(HWND hwnd, bool whole, RgbImage* image) {
  if (!image) return false;
  Node root;
  {
    std::lock_guard lock(user::UserLock());
    const user::Window* w = user::FindWindowLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    root = SnapshotTreeLocked(*w);
  }
  MarkActiveMdiChildren(root, root.frame.active);
  const FrameLayout& f = root.frame.layout;
  const int width = whole ? root.frame.width : f.client.right - f.client.left;
  const int height = whole ? root.frame.height : f.client.bottom - f.client.top;
  // A picture as large as a surface may be, white where nothing is drawn.
  if (width < 0 || height < 0 ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4 > gdi::kMaxRasterBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  RgbImage picture;
  picture.width = width;
  picture.height = height;
  try {
    picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                          RGB(255, 255, 255));
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  const int x = whole ? 0 : -f.client.left, y = whole ? 0 : -f.client.top;
  DrawNode(root, picture, x, y, RECT{0, 0, width, height});
  *image = std::move(picture);
  return true;
}

void PaintTree(HWND hwnd) {
  UpdateWindow(hwnd);
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) PaintTree(child);
}

}  // namespace

bool ComposeWindow(HWND hwnd, RgbImage* image) {
  return Compose(hwnd, true, image);
}

bool SnapshotWindow(HWND hwnd, RgbImage* image) {
  return Compose(hwnd, false, image);
}

bool WriteWindowToPng(HWND hwnd, const std::string& path) {
  RgbImage image;
  if (!ComposeWindow(hwnd, &image)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  return WritePng(image, path);
}

void PaintWindowTree(HWND hwnd) {
  if (!IsWindow(hwnd) || GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) return;
  PaintTree(hwnd);
}

}  // namespace winplat
