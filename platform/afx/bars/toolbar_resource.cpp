/*
 * Keeps a process-wide index from toolbar id to resource table, filled by registration and read by
 * lookup, with one mutex guarding both.
 */
#include <afx/toolbar_resource.h>

#include <map>
#include <mutex>

namespace {

std::mutex& TablesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<UINT, const AFX_TOOLBAR_RESOURCE*>& Tables() {
  static std::map<UINT, const AFX_TOOLBAR_RESOURCE*> tables;
  return tables;
}

}  // namespace

void AfxRegisterToolBarResources(const AFX_TOOLBAR_RESOURCE* tables, int count) {
  std::lock_guard lock(TablesMutex());
  // The map keeps addresses into the caller's array, so that array must outlive the lookups. An id
  // registered again replaces the earlier entry.
  for (int i = 0; tables && i < count; ++i) Tables()[tables[i].id] = &tables[i];
}

const AFX_TOOLBAR_RESOURCE* AfxFindToolBarResource(UINT id) {
  std::lock_guard lock(TablesMutex());
  auto it = Tables().find(id);
  return it == Tables().end() ? nullptr : it->second;
}
