/*
 * Copies, splits, searches, lower-cases and sorts texts without shared state, so the functions do
 * not depend on an order of calls.
 */
#include "app/helpers/string_helpers.h"

#include <strings.h>

#include <cstring>
#include <utility>

int CopyString(char* dest, std::size_t size, const char* source) {
  if (!dest || size == 0) return 0;
  dest[0] = '\0';
  if (!source) return 1;
  const std::size_t length = std::strlen(source);
  // The terminator needs a byte too: 3 characters fit in 4 bytes, 4 do not.
  if (length >= size) return 0;
  std::memcpy(dest, source, length + 1);
  return 1;
}

char* LowerCaseString(char* text) {
  for (; *text; ++text) {
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
  }
  return text;
}

void SplitListText(const char* text, CStringArray& entries) {
  entries.RemoveAll();
  if (!text) return;
  // A '|' right at the current start marks an empty piece and ends the split, so "A||B|" yields
  // only "A".
  for (const char* bar = std::strchr(text, '|'); bar && bar != text; bar = std::strchr(text, '|')) {
    entries.Add(CString(text, static_cast<int>(bar - text)));
    text = bar + 1;
  }
}

BOOL IsStringInList(const char* text, const char* const* list, int count) {
  if (!text || !list) return FALSE;
  for (int i = 0; i < count; ++i) {
    if (list[i] && std::strcmp(text, list[i]) == 0) return TRUE;
  }
  return FALSE;
}

void SortStringArray(CStringArray& array, BOOL ascending) {
  const int n = array.GetSize();
  for (int i = 0; i + 1 < n; ++i) {
    int best = i;
    for (int j = i + 1; j < n; ++j) {
      const int order = strcasecmp(array[j], array[best]);
      if (ascending ? order < 0 : order > 0) best = j;
    }
    // The swap sends the displaced text to the old place of the best one, possibly past its
    // equals.
    if (best != i) std::swap(array.ElementAt(i), array.ElementAt(best));
  }
}
