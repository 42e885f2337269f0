// A dialog's picture as the user sees it, for tests run on the dialog's own
// thread (in an operator's responder): painted, composed with its frame and
// controls, and written as a PNG in the test's working folder to look at;
// which of its texts do not fit their control; and the shipped languages to
// look at it in.
#pragma once

#include "app/language/language_table.h"

#include <win/classic_look.h>
#include <win/gdi_surface.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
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

// The controls among `ids` whose text, in the control's font, does not fit:
// wider than one line of the control leaves for it (a radio button or check
// box keeps its mark's place, a group box its frame's, a push button its
// raised edge and a little air on either side), or, for a static text that
// wraps, more lines than its height holds or a word wider than it; or a
// control lower than one line of its text. Such a text is cut, wraps out of
// sight or touches its button's edge.
inline std::vector<int> CutTexts(HWND dialog, const std::vector<int>& ids) {
  constexpr int kMarkWidth = 18;
  constexpr int kPushButtonMargins = 8;
  std::vector<int> cut;
  for (int id : ids) {
    HWND control = GetDlgItem(dialog, id);
    char text[1024] = {};
    const int length = GetWindowTextA(control, text, sizeof text);
    RECT client{};
    GetClientRect(control, &client);
    char class_name[32] = {};
    GetClassNameA(control, class_name, sizeof class_name);
    const LONG_PTR style = GetWindowLongPtrA(control, GWL_STYLE);
    const LONG_PTR static_type = style & SS_TYPEMASK;
    const bool is_static = std::string(class_name) == "Static";
    const bool wraps = is_static && !(style & SS_CENTERIMAGE) &&
                       (static_type == SS_LEFT || static_type == SS_CENTER || static_type == SS_RIGHT);
    int room = client.right;
    if (std::string(class_name) == "Button") {
      const LONG_PTR kind = style & BS_TYPEMASK;
      room -= kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON ? kPushButtonMargins : kMarkWidth;
    }
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
    const unsigned marks = is_static && (style & SS_NOPREFIX) ? 0u : unsigned{winplat::look::kTextMnemonic};
    const SIZE line = winplat::look::MeasureText(dc, "Ag", 0);
    const SIZE size = winplat::look::MeasureText(dc, std::string(text, length),
                                                 marks | (wraps ? winplat::look::kTextWrap : 0u), room);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    const int rows = wraps && line.cy > 0 ? std::max<int>(1, client.bottom / line.cy) : 1;
    if (size.cx > room || size.cy > rows * line.cy || client.bottom < line.cy) cut.push_back(id);
  }
  return cut;
}

// Runs `check` once in each language the program ships, with that language's
// texts loaded from the files beside the program; failures name the language.
template <typename Check>
void InEveryShippedLanguage(Check check) {
  for (const char* language :
       {"English", "Japanese", "Spanish", "French", "German", "Italian", "Chinese", "Korean"}) {
    SCOPED_TRACE(language);
    LoadLanguageTableFrom(SCANDESK_BINARY_DIR "/share/scandesk", language, 32);
    check(std::string(language));
  }
}

}  // namespace app_testing
