#include "preview_window.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>

namespace kdx {
namespace {

// Windows showing a sheet: their picture and the procedure they had before.
struct Shown {
  std::shared_ptr<const PreviewPicture> picture;
  WNDPROC previous = nullptr;
};

std::mutex& ShownMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<HWND, Shown>& ShownWindows() {
  static auto* windows = new std::map<HWND, Shown>;
  return *windows;
}

std::size_t RowBytes(int width) { return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4; }

// The sheet scaled to fit the client area, centred, on the workspace grey.
void Paint(HWND window, const PreviewPicture& picture) {
  RECT client{};
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  HBRUSH grey = CreateSolidBrush(GetSysColor(COLOR_APPWORKSPACE));
  FillRect(dc, &client, grey);
  DeleteObject(grey);
  const long long w = picture.width, h = picture.height;
  long long dw = client.right, dh = client.right * h / w;
  if (dh > client.bottom) {
    dh = client.bottom;
    dw = client.bottom * w / h;
  }
  dw = std::max(dw, 1LL);
  dh = std::max(dh, 1LL);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  // Reduction keeps thin black strokes of a bi-level sheet visible.
  SetStretchBltMode(dc, BLACKONWHITE);
  StretchDIBits(dc, static_cast<int>((client.right - dw) / 2), static_cast<int>((client.bottom - dh) / 2),
                static_cast<int>(dw), static_cast<int>(dh), 0, 0, picture.width, picture.height,
                picture.bgr.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  ReleaseDC(window, dc);
}

LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Shown shown;
  {
    std::lock_guard lock(ShownMutex());
    auto it = ShownWindows().find(window);
    if (it != ShownWindows().end()) shown = it->second;
  }
  if (message == WM_NCDESTROY) {
    std::lock_guard lock(ShownMutex());
    ShownWindows().erase(window);
  }
  const LRESULT result = shown.previous ? CallWindowProcA(shown.previous, window, message, wparam, lparam)
                                        : DefWindowProcA(window, message, wparam, lparam);
  // The window paints itself first; the sheet goes on top.
  if (message == WM_PAINT && shown.picture) Paint(window, *shown.picture);
  return result;
}

void Restore(HWND window) {
  WNDPROC previous = nullptr;
  {
    std::lock_guard lock(ShownMutex());
    auto it = ShownWindows().find(window);
    if (it == ShownWindows().end()) return;
    previous = it->second.previous;
    ShownWindows().erase(it);
  }
  if (!IsWindow(window)) return;
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == &PreviewProc)
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

bool MakePreviewPicture(const PageRecord& page, std::size_t available, PreviewPicture* picture) {
  const int bits = page.bitsPerSample, samples = page.samplesPerPixel;
  const bool known = (samples == 1 && (bits == 1 || bits == 4 || bits == 8)) || (samples == 3 && bits == 8);
  if (!known || !page.pixels || page.width <= 0 || page.height <= 0 || page.bytesPerRow <= 0) return false;
  const std::uint64_t needed_row = (static_cast<std::uint64_t>(page.width) * bits * samples + 7) / 8;
  const std::uint64_t total = static_cast<std::uint64_t>(page.bytesPerRow) * static_cast<std::uint64_t>(page.height);
  if (static_cast<std::uint64_t>(page.bytesPerRow) < needed_row || total > available) return false;
  const std::size_t row = RowBytes(page.width);
  picture->width = page.width;
  picture->height = page.height;
  picture->bgr.assign(row * static_cast<std::size_t>(page.height), 0);
  for (int y = 0; y < page.height; ++y) {
    const std::uint8_t* in = page.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(page.bytesPerRow);
    std::uint8_t* out = picture->bgr.data() + static_cast<std::size_t>(y) * row;
    for (int x = 0; x < page.width; ++x, out += 3) {
      std::uint8_t r, g, b;
      if (samples == 3) {
        r = in[3 * x];
        g = in[3 * x + 1];
        b = in[3 * x + 2];
      } else if (bits == 8) {
        r = g = b = in[x];
      } else if (bits == 4) {
        const std::uint8_t v = (x % 2 == 0) ? (in[x / 2] >> 4) : (in[x / 2] & 0x0F);
        r = g = b = static_cast<std::uint8_t>(v * 17);
      } else {
        r = g = b = (in[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;  // 1 = black
      }
      out[0] = b;
      out[1] = g;
      out[2] = r;
    }
  }
  return true;
}

PreviewWindow::~PreviewWindow() { end(); }

bool PreviewWindow::show(void* window, PreviewPicture picture) {
  HWND hwnd = static_cast<HWND>(window);
  if (!hwnd || !IsWindow(hwnd)) return false;
  std::lock_guard lock(mutex_);
  if (window_ && window_ != window) Restore(static_cast<HWND>(window_));
  auto shared = std::make_shared<const PreviewPicture>(std::move(picture));
  {
    std::lock_guard shown_lock(ShownMutex());
    auto [it, added] = ShownWindows().try_emplace(hwnd);
    it->second.picture = shared;
    if (added) {
      it->second.previous = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PreviewProc)));
    }
  }
  window_ = window;
  Paint(hwnd, *shared);
  return true;
}

void PreviewWindow::end() {
  std::lock_guard lock(mutex_);
  if (window_) Restore(static_cast<HWND>(window_));
  window_ = nullptr;
}

}  // namespace kdx
