// Toolbar resources: the buttons of a toolbar as the program lists them
// (command ids left to right, 0 for a separator), the size of their images
// and the bitmap that holds the images. The program registers its tables
// once; CToolBar::LoadToolBar finds them by resource id.
#pragma once

#include <win/base_types.h>

#include <cstdint>

struct AFX_TOOLBAR_RESOURCE {
  UINT id;
  int image_width;  // pixels
  int image_height;
  const UINT* items;
  int item_count;
  // The bitmap: `bitmap_images` images side by side, one for each button
  // that is not a separator, left to right; 0x00RRGGBB pixels, rows from the
  // top, image_width * bitmap_images wide. The button-face grey (C0C0C0) is an
  // image's background and shows the bar's own face. Null: blank buttons.
  const std::uint32_t* bitmap = nullptr;
  int bitmap_images = 0;
};

// Adds the tables (kept by pointer: they are the program's static data); a
// later table with the same id replaces an earlier one.
void AfxRegisterToolBarResources(const AFX_TOOLBAR_RESOURCE* tables, int count);
// The table of a toolbar resource, or null.
const AFX_TOOLBAR_RESOURCE* AfxFindToolBarResource(UINT id);
