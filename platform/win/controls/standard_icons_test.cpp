// The standard icons a dialog loads are the pictures message boxes show: an
// icon static with one paints, pixel for pixel, the box's icon of its kind.
#include "controls_test_support.h"

#include <win/gdi_surface.h>

#include <string>

namespace {

using controltest::Parent;

// Icons are compared as squares of this side, 32 by 32 or 1024 pixels.
constexpr int kIcon = 32;
// Where a message box puts its icon in its client area.
constexpr int kBoxMargin = 11;

// The client area of a message box of the kind, taken while it is up.
winplat::RgbImage MessageBoxPicture(UINT kind) {
  // MessageBoxA returns only after the box has closed, so the picture has to be taken from inside
  // its message loop. That loop delivers kProbe to the owner, whose handler takes the active
  // window to be the box, paints it, copies it and then closes it.
  constexpr UINT kProbe = WM_USER + 7;
  winplat::RgbImage picture;
  HWND owner = usertest::MakeWindow([&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
    if (message != kProbe) return DefWindowProcA(hwnd, message, wparam, lparam);
    HWND box = GetActiveWindow();
    winplat::PaintWindowTree(box);
    winplat::SnapshotWindow(box, &picture);
    PostMessageA(box, WM_CLOSE, 0, 0);  // a lone OK answers the close box
    return 0;
  });
  // Posted rather than sent: a sent message would run the handler at once, before MessageBoxA has
  // made the box.
  PostMessageA(owner, kProbe, 0, 0);
  MessageBoxA(owner, "The pockets are full.", "Pagedesk", MB_OK | kind);
  DestroyWindow(owner);
  return picture;
}

// The source must reach at least kIcon pixels right of left and below top. Pixels are stored row
// by row, so pixel p of the result is column p % 32 of row p / 32.
winplat::RgbImage Cut(const winplat::RgbImage& from, int left, int top) {
  winplat::RgbImage part;
  part.width = part.height = kIcon;
  for (int y = 0; y < kIcon; ++y) {
    for (int x = 0; x < kIcon; ++x) part.pixels.push_back(from.At(left + x, top + y));
  }
  return part;
}

TEST(StandardIcons, AnIconStaticShowsTheMessageBoxPictureOfEachKind) {
  struct Case {
    const char* name;
    LPCSTR id;
    LPCSTR other_name;
    UINT box_kind;
  } cases[] = {
      {"error", IDI_HAND, IDI_ERROR, MB_ICONERROR},
      {"question", IDI_QUESTION, IDI_QUESTION, MB_ICONQUESTION},
      {"warning", IDI_EXCLAMATION, IDI_WARNING, MB_ICONWARNING},
      {"information", IDI_ASTERISK, IDI_INFORMATION, MB_ICONINFORMATION},
  };
  // Holds the icons of the kinds already tried, so that a loader giving one picture for two kinds
  // is noticed.
  HICON seen[4] = {};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    HICON icon = LoadIconA(nullptr, c.id);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, c.other_name), icon);
    // The id is a small integer carried in a pointer, so its value can be written as decimal text:
    // IDI_HAND becomes "#32513".
    const std::string number = std::string("#").append(std::to_string(reinterpret_cast<ULONG_PTR>(c.id)));
    EXPECT_EQ(LoadIconA(nullptr, number.c_str()), icon) << "as a template names it";
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(seen[j], icon) << cases[j].name;
    seen[i] = icon;

    Parent parent;
    HWND place = parent.Make(WC_STATICA, SS_ICON, 1076, "", RECT{10, 10, 10 + kIcon, 10 + kIcon});
    SendMessageA(place, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    winplat::PaintWindowTree(parent.hwnd());
    winplat::RgbImage shown;
    ASSERT_TRUE(winplat::SnapshotWindow(place, &shown));
    ASSERT_GE(shown.width, kIcon);
    ASSERT_GE(shown.height, kIcon);
    const winplat::RgbImage box = MessageBoxPicture(c.box_kind);
    ASSERT_GE(box.width, kBoxMargin + kIcon);
    const winplat::RgbImage in_static = Cut(shown, 0, 0), in_box = Cut(box, kBoxMargin, kBoxMargin);
    winplat::WritePng(in_static, std::string("standard_icon_") + c.name + ".png");
    winplat::WritePng(in_box, std::string("standard_icon_") + c.name + "_in_box.png");
    // Equality alone would also hold for two blank squares. The second count rules that out: 32 *
    // 32 / 3 is 341, so at least 342 pixels must differ from the face colour.
    int different = 0, ink = 0;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (std::size_t p = 0; p < in_box.pixels.size(); ++p) {
      different += in_static.pixels[p] != in_box.pixels[p];
      ink += in_static.pixels[p] != face;
    }
    EXPECT_EQ(different, 0);
    EXPECT_GT(ink, kIcon * kIcon / 3) << "the static shows a picture, not its face colour";
  }
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32517)), nullptr) << "no other system icon is made up";
}

}  // namespace
