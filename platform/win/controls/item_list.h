// The items of a combo box or list box: texts with a value each, the
// selection, sorted insertion and the searches both controls offer.
#pragma once

#include "control.h"

#include <string>
#include <vector>

namespace winplat::controls {

class ItemList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  // Where an added text goes: the end, or its place among sorted items
  // (ignoring case, after equal ones).
  int Add(const std::string& text, bool sorted);
  // At index (-1: the end); -1 when the index is beyond the end. The
  // selection keeps its item.
  int Insert(int index, const std::string& text);
  // The number of items left, or -1. The selected item going leaves none selected.
  int Delete(int index);
  void Clear();

  const std::string& Text(int index) const { return items_[static_cast<std::size_t>(index)].text; }
  LPARAM Data(int index) const { return items_[static_cast<std::size_t>(index)].data; }
  void SetData(int index, LPARAM data) { items_[static_cast<std::size_t>(index)].data = data; }

  // Searches start after `start` (-1: from the top) and wrap around; case is
  // ignored. -1 when nothing matches.
  int FindExact(int start, const std::string& text) const;
  int FindPrefix(int start, const std::string& prefix) const;

  int selected = -1;

 private:
  struct Item {
    std::string text;
    LPARAM data = 0;
  };
  int Find(int start, const std::string& text, bool whole) const;
  std::vector<Item> items_;
};

// Draws the items from `top` down in rect, one line each: the `marked` one
// highlighted (with the focus rectangle when `focused`).
void PaintItems(HDC hdc, const RECT& rect, const ItemList& items, int top, int marked, bool focused,
                bool grey);
// The height of one item's line in the DC's font.
int ItemHeight(HDC hdc);

// The text argument of a list message (null reads as empty).
inline std::string TextArgument(LPARAM lparam) {
  const char* text = reinterpret_cast<const char*>(lparam);
  return text ? text : "";
}

}  // namespace winplat::controls
