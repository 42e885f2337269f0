// What a dialog's icon place (its icon static) shows, for tests run on the
// dialog's own thread: a blank place or another icon is told from the
// standard icon the dialog should show.
#pragma once

#include <win/classic_look.h>
#include <win/gdi_surface.h>
#include <windows.h>

#include <cstring>

namespace app_testing {

// The painted client area of the dialog's first icon static; empty when it
// has none.
inline winplat::RgbImage IconPlacePicture(HWND dialog) {
  winplat::RgbImage picture;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char class_name[16] = {};
    GetClassNameA(child, class_name, sizeof class_name);
    if (std::strcmp(class_name, "Static") != 0 ||
        (GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
      continue;
    winplat::PaintWindowTree(dialog);
    winplat::SnapshotWindow(child, &picture);
    break;
  }
  return picture;
}

// How many pixels of a standard icon (IDI_WARNING ...), drawn on the
// dialog's face colour, the place does not show as they are: 0 when the
// whole icon is there, hundreds for a blank place.
inline int PixelsNotShowing(const winplat::RgbImage& place, LPCSTR standard_icon) {
  constexpr int kIcon = 32;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  auto surface = winplat::Surface::Create(kIcon, kIcon);
  HDC dc = winplat::CreateSurfaceDC(surface);
  winplat::look::Fill(dc, RECT{0, 0, kIcon, kIcon}, face);
  const bool drawn = DrawIcon(dc, 0, 0, LoadIconA(nullptr, standard_icon)) != FALSE;
  DeleteDC(dc);
  if (!drawn) return kIcon * kIcon;
  const winplat::RgbImage icon = surface->Snapshot();
  int missing = 0;
  for (int y = 0; y < kIcon; ++y) {
    for (int x = 0; x < kIcon; ++x) {
      const bool inside = x < place.width && y < place.height;
      if (inside ? place.At(x, y) != icon.At(x, y) : icon.At(x, y) != face) ++missing;
    }
  }
  return missing;
}

}  // namespace app_testing
