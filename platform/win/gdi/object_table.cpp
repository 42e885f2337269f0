#include "object_table.h"

#include <win/gdi_surface.h>

#include <mutex>
#include <unordered_map>

namespace winplat::gdi {
namespace {

struct ObjectTable {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects;
  std::size_t stock_count = 0;
  // Far above the kernel handles, so the two kinds never share a value.
  std::uintptr_t next = 0x40000000;
};

ObjectTable& Table() {
  static ObjectTable* table = new ObjectTable;  // outlives static destructors
  return *table;
}

}  // namespace

HGDIOBJ Register(std::shared_ptr<GdiObject> object) {
  if (!object) return nullptr;
  ObjectTable& table = Table();
  std::lock_guard lock(table.mutex);
  const std::uintptr_t value = table.next;
  table.next += 4;
  object->handle = reinterpret_cast<HGDIOBJ>(value);
  if (object->stock) ++table.stock_count;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HGDIOBJ>(value);
}

std::shared_ptr<GdiObject> Lookup(HGDIOBJ handle) {
  ObjectTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == table.objects.end() ? nullptr : it->second;
}

bool Unregister(HGDIOBJ handle) {
  std::shared_ptr<GdiObject> object;
  {
    ObjectTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == table.objects.end() || it->second->stock) return false;
    object = std::move(it->second);
    table.objects.erase(it);
  }
  return true;  // the object itself goes when its last user lets go
}

std::size_t LiveCount() {
  ObjectTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.objects.size() - table.stock_count;
}

}  // namespace winplat::gdi

std::size_t winplat::LiveGdiObjectCount() {
  return gdi::LiveCount();
}
