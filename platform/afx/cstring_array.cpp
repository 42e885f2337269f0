/*
 * Inserts and removes runs of entries in a list of strings; a negative index or a count below 1
 * changes nothing.
 */
#include <afx/cstring_array.h>

#include <algorithm>

void CStringArray::InsertAt(int index, const char* text, int count) {
  if (index < 0 || count <= 0) return;
  if (static_cast<std::size_t>(index) > items_.size()) items_.resize(static_cast<std::size_t>(index));
  items_.insert(items_.begin() + index, static_cast<std::size_t>(count), CString(text));
}

void CStringArray::RemoveAt(int index, int count) {
  if (index < 0 || count <= 0 || static_cast<std::size_t>(index) >= items_.size()) return;
  // Adding as size_t keeps a large count from overflowing int.
  std::size_t last =
      std::min(items_.size(), static_cast<std::size_t>(index) + static_cast<std::size_t>(count));
  items_.erase(items_.begin() + index, items_.begin() + static_cast<std::ptrdiff_t>(last));
}
