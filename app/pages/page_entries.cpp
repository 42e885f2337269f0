#include "app/pages/page_entries.h"

#include <cstring>

BOOL AddPageEntry(CStringArray& list, const char* entry) {
  if (!entry || std::strlen(entry) > static_cast<std::size_t>(kMaxPageEntryLength)) return FALSE;
  list.Add(entry);
  return TRUE;
}

CString MakePageEntry(const char* path, int page) {
  CString entry;
  entry.Format("%s(%d)", path ? path : "", page);
  return entry;
}
