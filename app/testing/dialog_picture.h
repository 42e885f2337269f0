// A dialog's picture as the user sees it, for tests run on the dialog's own
// thread (in an operator's responder): painted, composed with its frame and
// controls, and written as a PNG in the test's working folder to look at;
// and which of its texts do not fit on one line of their control.
#pragma once

#include <win/gdi_surface.h>
#include <windows.h>

#include <string>
#include <vector>

namespace app_testing {

inline winplat::RgbImage DialogPicture(HWND dialog, const std::string& png_name) {
  winplat::PaintWindowTree(dialog);
  winplat::RgbImage picture;
  winplat::ComposeWindow(dialog, &picture);
  winplat::WritePng(picture, png_name);
  return picture;
}

// The controls among `ids` whose text, in the control's font, is wider than
// the control leaves for it (a radio button or check box keeps its mark's
// place): such a text is cut or wraps out of sight.
inline std::vector<int> CutTexts(HWND dialog, const std::vector<int>& ids) {
  constexpr int kMarkWidth = 18;
  std::vector<int> cut;
  for (int id : ids) {
    HWND control = GetDlgItem(dialog, id);
    char text[1024] = {};
    const int length = GetWindowTextA(control, text, sizeof text);
    std::string shown;
    for (int i = 0; i < length; ++i) {
      if (text[i] == '&' && i + 1 < length) ++i;  // a mnemonic's '&' is not drawn
      shown += text[i];
    }
    RECT client{};
    GetClientRect(control, &client);
    char class_name[32] = {};
    GetClassNameA(control, class_name, sizeof class_name);
    const int room = client.right - (std::string(class_name) == "Button" ? kMarkWidth : 0);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    if (size.cx > room) cut.push_back(id);
  }
  return cut;
}

}  // namespace app_testing
