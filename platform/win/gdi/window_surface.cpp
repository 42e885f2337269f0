// The surface behind every window's client area, and the calls that hand out
// device contexts on it: GetDC (in surface.cpp), BeginPaint and EndPaint.
#include "dc.h"
#include "surface_impl.h"

#include <win/user.h>

#include <algorithm>
#include <mutex>

namespace winplat {
namespace {

constexpr char kSurfaceKey[] = "gdi.surface";

// Kept per window by the window layer; follows the client area's size and
// keeps what fits of the picture when it changes.
class SurfaceExtension : public WindowExtension {
 public:
  void OnClientSizeChanged(HWND, int width, int height) override {
    std::lock_guard lock(mutex_);
    Fit(width, height);
  }

  std::shared_ptr<Surface> Get(HWND hwnd) {
    std::lock_guard lock(mutex_);
    if (!surface_) {
      RECT client{};
      if (!GetClientRect(hwnd, &client)) return nullptr;
      Fit(client.right, client.bottom);
    }
    return surface_;
  }

 private:
  void Fit(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (!surface_) {
      surface_ = Surface::Create(width, height);
    } else if (!surface_->Resize(width, height)) {
      // Too large to hold: the window keeps drawing on its old picture.
    }
  }

  std::mutex mutex_;
  std::shared_ptr<Surface> surface_;
};

std::mutex& CreationMutex() {
  static std::mutex mutex;
  return mutex;
}

HDC WindowDC(HWND hwnd, bool painting) {
  std::shared_ptr<Surface> surface = WindowSurface(hwnd);
  if (!surface) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto dc = std::make_shared<gdi::DeviceContext>(gdi::DeviceContext::Kind::Surface);
  dc->surface = std::move(surface);
  dc->window = hwnd;
  dc->painting = painting;
  return gdi::RegisterDC(std::move(dc));
}

}  // namespace

std::shared_ptr<Surface> WindowSurface(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return nullptr;
  std::shared_ptr<SurfaceExtension> extension;
  {
    // One extension per window even when two threads ask at once.
    std::lock_guard lock(CreationMutex());
    extension = GetWindowExtensionAs<SurfaceExtension>(hwnd, kSurfaceKey);
    if (!extension) {
      extension = std::make_shared<SurfaceExtension>();
      if (!SetWindowExtension(hwnd, kSurfaceKey, extension)) return nullptr;
    }
  }
  return extension->Get(hwnd);
}

}  // namespace winplat

extern "C" {

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  if (!paint) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  *paint = PAINTSTRUCT{};
  HDC hdc = winplat::WindowDC(hwnd, true);
  if (!hdc) return nullptr;
  RECT update{};
  bool erase = false;
  winplat::TakePaintUpdate(hwnd, &update, &erase);
  paint->hdc = hdc;
  paint->rcPaint = update;
  // The window erases its own background when asked; what it answers (zero:
  // not erased) tells the painting code whether it still has to.
  if (erase)
    paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  auto dc = winplat::gdi::LookupDC(paint->hdc);
  if (!dc || !dc->painting || dc->window != hwnd) return FALSE;
  winplat::gdi::Unregister(paint->hdc);
  return TRUE;
}

}  // extern "C"
