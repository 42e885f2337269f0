#include "object_table.h"

#include <win/gdi_surface.h>
#include <win/handle_registry.h>

namespace winplat::gdi {
namespace {

using GdiHandles = HandleTable<HandleKind::gdi, HGDIOBJ, GdiObject>;

}  // namespace

HGDIOBJ Register(std::shared_ptr<GdiObject> object) {
  if (!object) return nullptr;
  // Stock objects are never deleted and are not counted as live.
  const HandleLife life = object->stock ? HandleLife::permanent : HandleLife::removable;
  return GdiHandles::Add(std::move(object), life, [](GdiObject& o, HGDIOBJ handle) { o.handle = handle; });
}

std::shared_ptr<GdiObject> Lookup(HGDIOBJ handle) {
  return GdiHandles::Find(handle);
}

bool Unregister(HGDIOBJ handle) {
  // The object itself goes when its last user lets go.
  return GdiHandles::Remove(handle) != nullptr;
}

std::size_t LiveCount() {
  return GdiHandles::Count();
}

}  // namespace winplat::gdi

std::size_t winplat::LiveGdiObjectCount() {
  return gdi::LiveCount();
}
