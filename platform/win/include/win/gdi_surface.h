// Platform-layer additions around drawing that Windows has no call for:
// the RGB surface behind a window, snapshots of what a device context or a
// bitmap holds (for tests and screenshots), and PNG output.
#pragma once

#include <win/gdi.h>

#include <memory>
#include <string>
#include <vector>

namespace winplat {

// A picture read back from a surface, a DC or a bitmap, top row first.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The RGB raster of a window's client area; it keeps what was drawn between
// paints. Device contexts made on it clip everything to its size.
class Surface {
 public:
  // A white surface; null (with the last error set) when the size is
  // negative or too large to hold. A surface of no area draws nothing.
  static std::shared_ptr<Surface> Create(int width, int height);
  ~Surface();

  int Width() const;
  int Height() const;
  // Keeps the overlapping part; new area is white. False when too large.
  bool Resize(int width, int height);
  COLORREF Pixel(int x, int y) const;  // CLR_INVALID outside
  RgbImage Snapshot() const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  Surface();
  std::unique_ptr<Impl> impl_;
};

// A device context drawing on the surface; released with DeleteDC.
HDC CreateSurfaceDC(const std::shared_ptr<Surface>& surface);

// The surface behind a window's client area, made (white, of the client's
// size) on first use and kept, resized with the client area, until the window
// is destroyed; GetDC and BeginPaint draw on it. Null for a handle that is not
// a live window.
std::shared_ptr<Surface> WindowSurface(HWND hwnd);
// A window's whole picture as a user sees it: its frame (border, caption with
// its title and active look, menu bar, client edge, scroll bars), its client
// surface, and its visible children composed the same way, each clipped to its
// parent's client area and stacked in z-order. Top-level popups (menus, lists,
// other windows) are pictures of their own. False for a bad window.
bool ComposeWindow(HWND hwnd, RgbImage* image);
// The same picture cut to the window's client area (its children included).
bool SnapshotWindow(HWND hwnd, RgbImage* image);
// The whole picture as a PNG file (screenshots); false for a bad window or a
// file that cannot be written.
bool WriteWindowToPng(HWND hwnd, const std::string& path);
// Sends WM_PAINT to the window and each of its descendants that has something
// to paint, as a message loop would before the screen shows them. Only on
// the windows' own thread; elsewhere it does nothing.
void PaintWindowTree(HWND hwnd);

// What the DC draws on now (its selected bitmap, window surface or printer
// page) and what a bitmap holds. False for a bad handle or a DC that draws
// nowhere.
bool SnapshotDC(HDC hdc, RgbImage* image);
bool SnapshotBitmap(HBITMAP bitmap, RgbImage* image);

// Writes an 8-bit RGB PNG; false (with the last error set) when the file
// cannot be written.
bool WritePng(const RgbImage& image, const std::string& path);
// Reads a PNG file (any kind libpng reads) as RGB; false for a file that is
// missing, unreadable or larger than 32767 pixels a side.
bool ReadPng(const std::string& path, RgbImage* image);
bool WriteDCToPng(HDC hdc, const std::string& path);

// How many GDI objects are alive now, stock objects excluded (leak checks).
std::size_t LiveGdiObjectCount();

}  // namespace winplat
