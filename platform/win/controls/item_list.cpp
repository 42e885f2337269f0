/*
 * Keeps the texts, values and selection behind a list control and paints the lines in sight. Add
 * only picks a position and leaves the storing to Insert; Insert and Delete shift `selected` so
 * that it goes on naming the same item. Both public searches run through Find. PaintItems takes
 * its line height from ItemHeight, which the list box also uses to turn a click into an item.
 */
#include "item_list.h"

#include <algorithm>

#include <win/classic_look.h>

namespace winplat::controls {

int ItemHeight(HDC hdc) {
  SIZE size{};
  GetTextExtentPoint32A(hdc, "Ag", 2, &size);
  return size.cy;
}

void PaintItems(HDC hdc, const RECT& rect, const ItemList& items, int top, int marked, bool focused,
                bool grey) {
  using namespace look;
  Fill(hdc, rect, Sys(grey ? COLOR_BTNFACE : COLOR_WINDOW));
  const int height = ItemHeight(hdc);
  int y = rect.top;
  for (int i = std::max(top, 0); i < items.Count() && y < rect.bottom; ++i, y += height) {
    const RECT line{rect.left, y, rect.right, y + height};
    const RECT text{line.left + 2, line.top, line.right - 2, line.bottom};
    if (i == marked && !grey) {
      Fill(hdc, line, Sys(COLOR_HIGHLIGHT));
      DrawText(hdc, items.Text(i), text, kTextVCenter | kTextEllipsis, Sys(COLOR_HIGHLIGHTTEXT));
      if (focused) FocusRect(hdc, line);
    } else {
      DrawText(hdc, items.Text(i), text, kTextVCenter | kTextEllipsis,
               Sys(grey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    }
  }
}

int ItemList::Add(const std::string& text, bool sorted) {
  int at = Count();
  if (sorted) {
    // Stops at the first greater item: "bmp" added to BMP, Jpeg, tiff passes BMP and lands at 1.
    at = 0;
    while (at < Count() && CompareNoCase(Text(at), text) <= 0) ++at;
  }
  return Insert(at, text);
}

int ItemList::Insert(int index, const std::string& text) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  items_.insert(items_.begin() + index, Item{text, 0});
  // With item 1 selected, an insertion at 0 makes it 2. A selection of -1 stays, since index is at
  // least 0 here.
  if (selected >= index) ++selected;
  return index;
}

int ItemList::Delete(int index) {
  if (!Valid(index)) return -1;
  items_.erase(items_.begin() + index);
  if (selected == index) {
    selected = -1;
  } else if (selected > index) {
    --selected;
  }
  return Count();
}

void ItemList::Clear() {
  items_.clear();
  selected = -1;
}

int ItemList::Find(int start, const std::string& text, bool whole) const {
  const int count = Count();
  if (count == 0) return -1;
  // The start item itself comes last: from 3 of 4 items, first is 4 and the modulo visits 0, 1, 2,
  // 3.
  const int first = (start < 0 || start >= count) ? 0 : start + 1;
  for (int step = 0; step < count; ++step) {
    const int i = (first + step) % count;
    const std::string& item = Text(i);
    if (whole ? CompareNoCase(item, text) == 0
              : (item.size() >= text.size() && CompareNoCase(item.substr(0, text.size()), text) == 0)) {
      return i;
    }
  }
  return -1;
}

int ItemList::FindExact(int start, const std::string& text) const {
  return Find(start, text, true);
}
int ItemList::FindPrefix(int start, const std::string& prefix) const {
  return Find(start, prefix, false);
}

}  // namespace winplat::controls
