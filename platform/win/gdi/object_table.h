// GDI objects (bitmaps, brushes, fonts, device contexts) and the table of
// live ones. Handles are never reused, so a deleted or made-up handle fails
// cleanly instead of reaching another object.
#pragma once

#include <win/gdi.h>

#include <atomic>
#include <memory>

namespace winplat::gdi {

class GdiObject {
 public:
  virtual ~GdiObject() = default;
  virtual DWORD Type() const = 0;  // OBJ_BITMAP, OBJ_BRUSH ...

  HGDIOBJ handle = nullptr;
  bool stock = false;
  // How many device contexts have the object selected; a selected object is
  // not deleted.
  std::atomic<int> selections{0};
};

// Registers the object and records its handle in it.
HGDIOBJ Register(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> Lookup(HGDIOBJ handle);
bool Unregister(HGDIOBJ handle);
std::size_t LiveCount();

template <class T, class H>
std::shared_ptr<T> LookupAs(H handle) {
  return std::dynamic_pointer_cast<T>(Lookup(reinterpret_cast<HGDIOBJ>(handle)));
}

}  // namespace winplat::gdi
