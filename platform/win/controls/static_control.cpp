// "Static": a text, or with SS_ICON or SS_BITMAP an image.
#include "control_classes.h"

namespace winplat::controls {
namespace {

class StaticControl : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_GETDLGCODE:
        return DLGC_STATIC;
      case STM_SETICON:
        return reinterpret_cast<LRESULT>(Swap(hwnd, &icon_, reinterpret_cast<HANDLE>(wparam)));
      case STM_GETICON:
        return reinterpret_cast<LRESULT>(icon_);
      case STM_SETIMAGE:
        if (wparam == IMAGE_ICON || wparam == IMAGE_CURSOR) {
          return reinterpret_cast<LRESULT>(Swap(hwnd, &icon_, reinterpret_cast<HANDLE>(lparam)));
        }
        if (wparam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(Swap(hwnd, &bitmap_, reinterpret_cast<HANDLE>(lparam)));
        return 0;
      case STM_GETIMAGE:
        if (wparam == IMAGE_ICON || wparam == IMAGE_CURSOR) return reinterpret_cast<LRESULT>(icon_);
        if (wparam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(bitmap_);
        return 0;
      default:
        return Control::Handle(hwnd, message, wparam, lparam);
    }
  }

 private:
  static HANDLE Swap(HWND hwnd, HANDLE* slot, HANDLE image) {
    HANDLE old = *slot;
    *slot = image;
    InvalidateRect(hwnd, nullptr, TRUE);
    return old;
  }

  HANDLE icon_ = nullptr;
  HANDLE bitmap_ = nullptr;
};

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ControlProc<StaticControl>(hwnd, message, wparam, lparam);
}

}  // namespace winplat::controls
