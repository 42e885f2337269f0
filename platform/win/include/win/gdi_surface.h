// Platform-layer additions around drawing that Windows has no call for:
// the RGB surface behind a window, snapshots of what a device context or a
// bitmap holds (for tests and screenshots), and PNG output.
#pragma once

#include <win/gdi.h>

#include <functional>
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
  // A white surface; null (with the last error set) when the size is not
  // positive or too large to hold.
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

// A device context drawing on the surface (what GetDC and BeginPaint hand
// out for a window); released with DeleteDC, or ReleaseDC when made by GetDC.
HDC CreateSurfaceDC(const std::shared_ptr<Surface>& surface);

// How GetDC finds a window's surface: the window layer installs this.
// The function returns null for a handle that is not a live window.
void SetWindowSurfaceLookup(std::function<std::shared_ptr<Surface>(HWND)> lookup);

// What the DC draws on now (its selected bitmap, window surface or printer
// page) and what a bitmap holds. False for a bad handle or a DC that draws
// nowhere.
bool SnapshotDC(HDC hdc, RgbImage* image);
bool SnapshotBitmap(HBITMAP bitmap, RgbImage* image);

// Writes an 8-bit RGB PNG; false (with the last error set) when the file
// cannot be written.
bool WritePng(const RgbImage& image, const std::string& path);
bool WriteDCToPng(HDC hdc, const std::string& path);

// How many GDI objects are alive now, stock objects excluded (leak checks).
std::size_t LiveGdiObjectCount();

}  // namespace winplat
