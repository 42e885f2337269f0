/*
 * Gives surfaces their pixel memory and hands out device contexts that draw on them. A surface
 * holds one 32-bit raster that starts out white, and a resize swaps in a new raster once that one
 * has been allocated and filled. Pixels are read back through DecodeRow and ColorrefFromXrgb, so
 * callers get COLORREF values whatever form the raster stores. A context is registered for a
 * handle, which SnapshotDC and ReleaseDC later look up again.
 */
#include "dc.h"
#include "surface_impl.h"

#include <algorithm>
#include <cstring>

namespace winplat {
namespace {

// A size with a zero in it succeeds without storage but keeps both numbers, so 0 by 50 still
// reports a height of 50. A negative size fails and leaves the raster as it was.
bool AllocateSurfaceRaster(gdi::Raster& raster, int width, int height) {
  if (width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (width == 0 || height == 0) {
    // A window may have no client area for a while; its surface holds nothing.
    raster = gdi::Raster{};
    raster.width = width;
    raster.height = height;
    return true;
  }
  if (!gdi::Allocate(raster, gdi::PixelFormat::Xrgb32, width, height, gdi::DeviceRowBytes(width, 32), false))
    return false;
  // Every byte at 0xFF makes each four-byte pixel 0xFFFFFFFF, which is white.
  std::memset(raster.storage.data(), 0xFF, raster.storage.size());
  return true;
}

}  // namespace

Surface::Surface() : impl_(std::make_unique<Impl>()) {}
Surface::~Surface() = default;

std::shared_ptr<Surface> Surface::Create(int width, int height) {
  std::shared_ptr<Surface> surface(new Surface);
  if (!AllocateSurfaceRaster(surface->impl_->raster, width, height)) return nullptr;
  return surface;
}

int Surface::Width() const {
  return impl_->raster.width;
}
int Surface::Height() const {
  return impl_->raster.height;
}

bool Surface::Resize(int width, int height) {
  if (width == impl_->raster.width && height == impl_->raster.height) return true;
  gdi::Raster resized;
  // The new raster is built beside the old one, so a failure here leaves the surface with its size
  // and pixels.
  if (!AllocateSurfaceRaster(resized, width, height)) return false;
  const gdi::Raster& old = impl_->raster;
  const int w = std::min(width, old.width);
  const int h = std::min(height, old.height);
  // Rows are copied one by one because their byte length changes with the width. Going from 100 by
  // 50 to 80 by 60 copies 320 bytes for each of 50 rows, and the 10 rows below stay white.
  for (int y = 0; y < h; ++y) std::memcpy(resized.Row(y), old.Row(y), static_cast<std::size_t>(w) * 4);
  impl_->raster = std::move(resized);
  return true;
}

COLORREF Surface::Pixel(int x, int y) const {
  const gdi::Raster& r = impl_->raster;
  if (x < 0 || y < 0 || x >= r.width || y >= r.height) return CLR_INVALID;
  std::uint32_t xrgb;
  gdi::DecodeRow(r, y, x, 1, &xrgb);
  return gdi::ColorrefFromXrgb(xrgb);
}

RgbImage Surface::Snapshot() const {
  return gdi::SnapshotRaster(impl_->raster);
}

RgbImage gdi::SnapshotRaster(const Raster& raster) {
  RgbImage image;
  image.width = raster.width;
  image.height = raster.height;
  image.pixels.resize(static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height));
  for (int y = 0; y < raster.height; ++y) {
    COLORREF* row = image.pixels.data() + static_cast<std::size_t>(y) * raster.width;
    // The decoded values land in the result's own buffer, and the loop below turns them into
    // COLORREF in place.
    DecodeRow(raster, y, 0, raster.width, reinterpret_cast<std::uint32_t*>(row));
    for (int x = 0; x < raster.width; ++x) row[x] = ColorrefFromXrgb(row[x]);
  }
  return image;
}

HDC CreateSurfaceDC(const std::shared_ptr<Surface>& surface) {
  if (!surface) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = std::make_shared<gdi::DeviceContext>(gdi::DeviceContext::Kind::Surface);
  dc->surface = surface;
  return gdi::RegisterDC(std::move(dc));
}

bool SnapshotDC(HDC hdc, RgbImage* image) {
  auto dc = gdi::LookupDC(hdc);
  if (!dc || !image) return false;
  const gdi::Raster* target = dc->Target(gdi::PageContent::Bilevel);
  if (!target) return false;
  *image = gdi::SnapshotRaster(*target);
  return true;
}

}  // namespace winplat

extern "C" {

HDC WINAPI GetDC(HWND hwnd) {
  using winplat::gdi::DeviceContext;
  if (!hwnd) return winplat::gdi::RegisterDC(std::make_shared<DeviceContext>(DeviceContext::Kind::Screen));
  std::shared_ptr<winplat::Surface> surface = winplat::WindowSurface(hwnd);
  if (!surface) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto dc = std::make_shared<DeviceContext>(DeviceContext::Kind::Surface);
  dc->surface = std::move(surface);
  // ReleaseDC compares this with its own window argument and refuses a different one.
  dc->window = hwnd;
  return winplat::gdi::RegisterDC(std::move(dc));
}

int WINAPI ReleaseDC(HWND hwnd, HDC hdc) {
  using winplat::gdi::DeviceContext;
  auto dc = winplat::gdi::LookupDC(hdc);
  // Only what GetDC handed out is released here, and only for its window.
  if (!dc || (dc->kind != DeviceContext::Kind::Screen && dc->kind != DeviceContext::Kind::Surface) ||
      dc->window != hwnd) {
    // The refused context stays registered, so a later call with the right window can still
    // release it.
    return 0;
  }
  winplat::gdi::Unregister(hdc);
  return 1;
}

}  // extern "C"
