// The one registry behind every handle the window layer issues: kernel
// objects, windows, menus, accelerator tables, icons, hooks and GDI objects.
// One counter gives out the values, so two handles of any kinds never share
// a value, and a value is never given out again: a stale or made-up handle
// fails cleanly instead of reaching another object. Each kind has its own
// table, so a handle of one kind is never found as another.
//
// The registry's lock is the innermost of the layer: nothing is called while
// it is held, and objects taken out are released by the caller, outside it.
#pragma once

#include <win/base_types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace winplat {

enum class HandleKind : std::uint8_t { kernel, window, menu, accelerator, icon, hook, gdi };
inline constexpr std::size_t kHandleKindCount = 7;

// A permanent handle (a stock object, a loaded icon) cannot be removed and
// does not count among the live ones.
enum class HandleLife : std::uint8_t { removable, permanent };

namespace handle_registry {

// A value no handle of any kind has had: a multiple of 4, at least 0x10000
// (so it never reads as a resource number or a system colour), never null or
// INVALID_HANDLE_VALUE.
std::uintptr_t NewValue();
// Enters the object under a value from NewValue.
void Insert(HandleKind kind, std::uintptr_t value, std::shared_ptr<void> object, HandleLife life);
// The object of a handle of that kind, or null.
std::shared_ptr<void> Find(HandleKind kind, std::uintptr_t value);
// Takes a removable handle out and gives its object back, or null when the
// handle is not one of that kind (or is permanent).
std::shared_ptr<void> Remove(HandleKind kind, std::uintptr_t value);
// How many removable handles of the kind there are.
std::size_t Count(HandleKind kind);
// The objects of a kind, oldest first. The pointers stay valid only while
// the caller keeps the handles from being removed (the kind's own lock).
std::vector<void*> Objects(HandleKind kind);

}  // namespace handle_registry

// The typed face of one kind: handles of type Handle stand for objects of
// type Object.
template <HandleKind Kind, class Handle, class Object>
class HandleTable {
 public:
  using Mutable = std::remove_const_t<Object>;

  static Handle Add(std::shared_ptr<Object> object, HandleLife life = HandleLife::removable) {
    return Add(std::move(object), life, [](Object&, Handle) {});
  }
  // before_published(object, handle) runs before any other thread can find
  // the object, e.g. to record the handle in it.
  template <class F>
  static Handle Add(std::shared_ptr<Object> object, HandleLife life, F&& before_published) {
    if (!object) return nullptr;
    const std::uintptr_t value = handle_registry::NewValue();
    const Handle handle = ToHandle(value);
    std::forward<F>(before_published)(*object, handle);
    handle_registry::Insert(Kind, value, std::const_pointer_cast<Mutable>(std::move(object)), life);
    return handle;
  }
  static std::shared_ptr<Object> Find(Handle handle) {
    return std::static_pointer_cast<Object>(handle_registry::Find(Kind, Value(handle)));
  }
  static std::shared_ptr<Object> Remove(Handle handle) {
    return std::static_pointer_cast<Object>(handle_registry::Remove(Kind, Value(handle)));
  }
  static std::size_t Count() { return handle_registry::Count(Kind); }
  static std::vector<Object*> Objects() {
    std::vector<Object*> objects;
    for (void* object : handle_registry::Objects(Kind)) objects.push_back(static_cast<Object*>(object));
    return objects;
  }

 private:
  static std::uintptr_t Value(Handle handle) { return reinterpret_cast<std::uintptr_t>(handle); }
  static Handle ToHandle(std::uintptr_t value) { return reinterpret_cast<Handle>(value); }
};

}  // namespace winplat
