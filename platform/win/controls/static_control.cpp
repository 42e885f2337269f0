// "Static": a text, or with SS_ICON or SS_BITMAP an image.
#include "control_classes.h"

#include <win/classic_look.h>

namespace winplat::controls {
namespace {

// Keeps the image handles and answers the messages that set or read them. Drawing happens in Paint
// alone: the setters change the state and invalidate the window, and the next WM_PAINT shows the
// result.
class StaticControl : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_GETDLGCODE:
        return DLGC_STATIC;
      case WM_PAINT:
        PaintWith(hwnd, [&](HDC hdc, const RECT& client) { Paint(hwnd, hdc, client); });
        return 0;
      case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
      // Paint reads the text back through StoredText, so new text shows only after a repaint. The
      // caller still gets the base class's result.
      case WM_SETTEXT: {
        const LRESULT result = Control::Handle(hwnd, message, wparam, lparam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
      }
      // This message carries the handle in wparam, while STM_SETIMAGE has the image type there and
      // the handle in lparam. Both use icon_, so STM_GETICON also returns an icon set through
      // STM_SETIMAGE.
      case STM_SETICON:
        return reinterpret_cast<LRESULT>(Swap(hwnd, &icon_, reinterpret_cast<HANDLE>(wparam)));
      case STM_GETICON:
        return reinterpret_cast<LRESULT>(icon_);
      case STM_SETIMAGE:
        if (wparam == IMAGE_ICON || wparam == IMAGE_CURSOR) {
          return reinterpret_cast<LRESULT>(Swap(hwnd, &icon_, reinterpret_cast<HANDLE>(lparam)));
        }
        if (wparam == IMAGE_BITMAP)
          return reinterpret_cast<LRESULT>(Swap(hwnd, &bitmap_, reinterpret_cast<HANDLE>(lparam)));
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
  void Paint(HWND hwnd, HDC hdc, const RECT& client) {
    using namespace look;
    const DWORD style = StyleOf(hwnd);
    // The type is a number in the low style bits, not a set of flags, so it is masked out and
    // compared whole. SS_RIGHT (2) and SS_ICON (3), for example, share a bit.
    const DWORD type = style & SS_TYPEMASK;
    switch (type) {
      case SS_BLACKRECT:
        Fill(hdc, client, Sys(COLOR_WINDOWFRAME));
        return;
      case SS_GRAYRECT:
        Fill(hdc, client, Sys(COLOR_BTNSHADOW));
        return;
      case SS_WHITERECT:
        Fill(hdc, client, Sys(COLOR_BTNHIGHLIGHT));
        return;
      default:
        break;
    }
    // The solid rectangles have returned by now; the other types are drawn over a face-coloured
    // background.
    Fill(hdc, client, Sys(COLOR_BTNFACE));
    switch (type) {
      case SS_BLACKFRAME:
        Frame(hdc, client, Sys(COLOR_WINDOWFRAME));
        return;
      case SS_GRAYFRAME:
        Frame(hdc, client, Sys(COLOR_BTNSHADOW));
        return;
      case SS_WHITEFRAME:
        Frame(hdc, client, Sys(COLOR_BTNHIGHLIGHT));
        return;
      case SS_ETCHEDHORZ:
        // The line is two pixels high at the top edge, however tall the control is.
        DrawEdge(hdc, RECT{client.left, client.top, client.right, client.top + 2}, Edge::ThinSunken);
        return;
      case SS_ETCHEDVERT:
        DrawEdge(hdc, RECT{client.left, client.top, client.left + 2, client.bottom}, Edge::ThinSunken);
        return;
      case SS_ETCHEDFRAME:
        DrawEdge(hdc, client, Edge::Etched);
        return;
      case SS_ICON:
        if (icon_) DrawIcon(hdc, client.left, client.top, static_cast<HICON>(icon_));
        return;
      case SS_BITMAP:
        return;
      default:
        break;
    }
    RECT area = client;
    if (style & SS_SUNKEN) area = DrawEdge(hdc, client, Edge::ThinSunken);
    // An '&' marks a mnemonic unless SS_NOPREFIX is set. Types not named below, such as SS_SIMPLE,
    // keep these flags and so get no wrapping.
    unsigned flags = (style & SS_NOPREFIX) ? 0u : static_cast<unsigned>(kTextMnemonic);
    if (type == SS_CENTER)
      flags |= kTextCenter | kTextWrap;
    else if (type == SS_RIGHT)
      flags |= kTextRight | kTextWrap;
    else if (type == SS_LEFT)
      flags |= kTextWrap;
    // Vertical centring replaces wrapping: SS_CENTER with SS_CENTERIMAGE ends up with kTextCenter
    // and kTextVCenter, without kTextWrap.
    if (style & SS_CENTERIMAGE) flags = (flags & ~static_cast<unsigned>(kTextWrap)) | kTextVCenter;
    const std::string text = StoredText(hwnd);
    if (IsGreyed(hwnd)) {
      DrawDisabledText(hdc, text, area, flags);
    } else {
      DrawText(hdc, text, area, flags, Sys(COLOR_WINDOWTEXT));
    }
  }

  // Puts the image in the slot and hands back the one it replaces, null the first time. The
  // control does not destroy either handle: the caller disposes of the old one and keeps the new
  // one alive while it is set.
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
