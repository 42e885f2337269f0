// Toolbar resources: the buttons of a toolbar as the program lists them
// (command ids left to right, 0 for a separator) with the size of their
// images. The program registers its tables once; CToolBar::LoadToolBar finds
// them by resource id.
#pragma once

#include <win/base_types.h>

struct AFX_TOOLBAR_RESOURCE {
  UINT id;
  int image_width;  // pixels
  int image_height;
  const UINT* items;
  int item_count;
};

// Adds the tables (kept by pointer: they are the program's static data); a
// later table with the same id replaces an earlier one.
void AfxRegisterToolBarResources(const AFX_TOOLBAR_RESOURCE* tables, int count);
// The table of a toolbar resource, or null.
const AFX_TOOLBAR_RESOURCE* AfxFindToolBarResource(UINT id);
