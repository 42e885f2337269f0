/*
 * Builds page list entries, takes them apart and removes them, and gates the page loaders' boxes
 * with two counters. Adding refuses overlong entries, which lets PageEntryFile work in a fixed
 * buffer. TakePageLoaderBox grants and counts a box only while no QuietPageLoads lives.
 */
#include "app/pages/page_entries.h"

#include "app/helpers/string_helpers.h"
#include "app/output/output_name.h"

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

CString PageEntryFile(const char* entry) {
  char path[kMaxPageEntryLength + 1];
  if (!CopyString(path, sizeof path, entry ? entry : "")) return CString(entry);
  int page = 1;
  SplitPageSuffix(path, &page);
  return CString(path);
}

void RemovePageEntries(CStringArray& list, const std::vector<int>& indices) {
  if (indices.empty()) return;
  CStringArray kept;
  std::size_t next = 0;
  for (int i = 0; i < list.GetSize(); ++i) {
    // The cursor moves only on a match, so indices must ascend without repeats: {1, 3} on five
    // entries keeps 0, 2 and 4.
    if (next < indices.size() && indices[next] == i) {
      ++next;
      continue;
    }
    kept.Add(list[i]);
  }
  list.Copy(kept);
}

namespace {
// The user-interface thread's.
int quiet_page_loads = 0;
int page_loader_boxes = 0;
}  // namespace

QuietPageLoads::QuietPageLoads() {
  // A count rather than a flag, so nested objects stay quiet until the last is destroyed.
  ++quiet_page_loads;
}
QuietPageLoads::~QuietPageLoads() {
  --quiet_page_loads;
}
bool QuietPageLoads::Active() {
  return quiet_page_loads > 0;
}

int PageLoaderBoxesShown() {
  return page_loader_boxes;
}

bool TakePageLoaderBox() {
  if (QuietPageLoads::Active()) return false;
  ++page_loader_boxes;
  return true;
}
