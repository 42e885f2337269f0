// The framework's growable array of strings, indexed by int.
#pragma once

#include <afx/cstring.h>

#include <vector>

class CStringArray {
 public:
  int GetSize() const { return static_cast<int>(items_.size()); }
  int GetCount() const { return GetSize(); }
  // -1 for an empty array, so a loop up to and including it runs zero times.
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return items_.empty(); }
  // A negative size empties the array; growing adds empty strings.
  void SetSize(int size) { items_.resize(size > 0 ? static_cast<std::size_t>(size) : 0); }

  // A bad index throws std::out_of_range; a negative one turns into a huge unsigned value and
  // fails the same check.
  const CString& GetAt(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  CString& ElementAt(int index) { return items_.at(static_cast<std::size_t>(index)); }
  // Null text stores an empty string. The element must already exist, as this does not grow the
  // array.
  void SetAt(int index, const char* text) { ElementAt(index) = text; }
  const CString& operator[](int index) const { return GetAt(index); }
  CString& operator[](int index) { return ElementAt(index); }

  // Returns the new element's index.
  int Add(const char* text) {
    items_.emplace_back(text);
    return GetUpperBound();
  }
  // Inserting past the end first grows the array with empty strings.
  void InsertAt(int index, const char* text, int count = 1);
  void RemoveAt(int index, int count = 1);
  void RemoveAll() { items_.clear(); }
  void Copy(const CStringArray& other) { items_ = other.items_; }
  // Returns the index of the first appended element: adding two strings to three returns 3.
  int Append(const CStringArray& other) {
    int first = GetSize();
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
    return first;
  }

 private:
  std::vector<CString> items_;
};
