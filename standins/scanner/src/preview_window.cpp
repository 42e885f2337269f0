/*
 * Converts a page record to a 24-bit picture and keeps it drawn over a window by replacing that
 * window's procedure. show() stores the picture and the old procedure in a map shared by all
 * PreviewWindow objects; PreviewProc looks the window up there, lets the old procedure run, then
 * paints on top. Restore drops the entry and puts the old procedure back. Each object has its own
 * mutex, taken before ShownMutex where both are needed.
 */
#include "preview_window.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>

namespace kdx {
namespace {

// Windows showing a sheet: their picture and the procedure they had before.
struct Shown {
  // Shared, so that PreviewProc can go on painting its copy after another thread replaces the
  // picture or drops the entry.
  std::shared_ptr<const PreviewPicture> picture;
  WNDPROC previous = nullptr;
};

std::mutex& ShownMutex() {
  static std::mutex mutex;
  return mutex;
}

// Made with the first preview and freed with the last, so that nothing is
// left behind when the program unloads the driver (guarded by ShownMutex).
std::map<HWND, Shown>* shown_windows = nullptr;

// Makes the map when there is none, so only show() uses it; the caller holds ShownMutex.
std::map<HWND, Shown>& ShownWindows() {
  if (!shown_windows) shown_windows = new std::map<HWND, Shown>;
  return *shown_windows;
}

// The window's entry, or null; looking makes nothing.
Shown* FindShown(HWND window) {
  if (!shown_windows) return nullptr;
  auto it = shown_windows->find(window);
  return it == shown_windows->end() ? nullptr : &it->second;
}

// Pointers from FindShown to this entry are dead afterwards; the caller holds ShownMutex.
void ForgetShown(HWND window) {
  if (!shown_windows) return;
  shown_windows->erase(window);
  if (shown_windows->empty()) {
    delete shown_windows;
    shown_windows = nullptr;
  }
}

std::size_t RowBytes(int width) {
  // DIB rows end on a multiple of 4 bytes: 5 pixels take 15 bytes, rounded up to 16.
  return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
}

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
  // Fits the width first, then the height if that is too tall. A 1600 x 800 picture in a 400 x 100
  // area gives 400 x 200, which is too tall, so it becomes 200 x 100.
  long long dw = client.right, dh = client.right * h / w;
  if (dh > client.bottom) {
    dh = client.bottom;
    dw = client.bottom * w / h;
  }
  // A very long, thin picture could round down to nothing.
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
  // Copied so that the lock is free before the old procedure runs: that may send this window
  // further messages, and locking the mutex again on the same thread would hang.
  Shown shown;
  {
    std::lock_guard lock(ShownMutex());
    if (const Shown* found = FindShown(window)) shown = *found;
  }
  // The last message a window gets. The entry goes because Windows may reuse the handle; the copy
  // above still passes this message on.
  if (message == WM_NCDESTROY) {
    std::lock_guard lock(ShownMutex());
    ForgetShown(window);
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
    const Shown* found = FindShown(window);
    if (!found) return;
    previous = found->previous;
    ForgetShown(window);
  }
  // The window may have been destroyed since the preview began.
  if (!IsWindow(window)) return;
  // Put back only while PreviewProc is still the current procedure; otherwise one installed later
  // by other code would be cut off.
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == &PreviewProc)
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  // Asks for a full repaint with erasing, which removes the sheet from view.
  InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

bool MakePreviewPicture(const PageRecord& page, std::size_t available, PreviewPicture* picture) {
  const int bits = page.bitsPerSample, samples = page.samplesPerPixel;
  const bool known = (samples == 1 && (bits == 1 || bits == 4 || bits == 8)) || (samples == 3 && bits == 8);
  if (!known || !page.pixels || page.width <= 0 || page.height <= 0 || page.bytesPerRow <= 0) return false;
  // Bytes the pixels of one row need without padding: 100 bi-level pixels need 13. The sums are
  // 64-bit so that large records cannot wrap.
  const std::uint64_t needed_row = (static_cast<std::uint64_t>(page.width) * bits * samples + 7) / 8;
  const std::uint64_t total =
      static_cast<std::uint64_t>(page.bytesPerRow) * static_cast<std::uint64_t>(page.height);
  // Every row counts in full, the last one's padding included. Up to here `picture` is untouched.
  if (static_cast<std::uint64_t>(page.bytesPerRow) < needed_row || total > available) return false;
  const std::size_t row = RowBytes(page.width);
  picture->width = page.width;
  picture->height = page.height;
  picture->bgr.assign(row * static_cast<std::size_t>(page.height), 0);
  for (int y = 0; y < page.height; ++y) {
    const std::uint8_t* in =
        page.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(page.bytesPerRow);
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

PreviewWindow::~PreviewWindow() {
  // Otherwise the window would keep the hook and the picture after this object is gone.
  end();
}

bool PreviewWindow::show(void* window, PreviewPicture picture) {
  HWND hwnd = static_cast<HWND>(window);
  if (!hwnd || !IsWindow(hwnd)) return false;
  std::lock_guard lock(mutex_);
  // One object shows in one window at a time, so the former window is released first.
  if (window_ && window_ != window) Restore(static_cast<HWND>(window_));
  auto shared = std::make_shared<const PreviewPicture>(std::move(picture));
  {
    // Held until the old procedure is stored, so a message handled on another thread meanwhile
    // waits and finds the entry complete.
    std::lock_guard shown_lock(ShownMutex());
    auto [it, added] = ShownWindows().try_emplace(hwnd);
    it->second.picture = shared;
    // Hooking a second time would record PreviewProc as its own predecessor and make it call
    // itself without end.
    if (added) {
      it->second.previous = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PreviewProc)));
    }
  }
  window_ = window;
  Paint(hwnd, *shared);
  return true;
}

// A repeated call finds window_ null and does nothing.
void PreviewWindow::end() {
  std::lock_guard lock(mutex_);
  if (window_) Restore(static_cast<HWND>(window_));
  window_ = nullptr;
}

}  // namespace kdx
