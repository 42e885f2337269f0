/*
 * Maps handle values to shared objects, with a separate map for each kind of handle. A caller
 * takes a number from NewValue and then files its object under it with Insert; Find, Remove, Count
 * and Objects work on what was filed. One mutex guards the maps and the counter, and the counter
 * serves all kinds, so values from it differ across kinds too.
 */
#include <win/handle_registry.h>

#include <array>
#include <map>
#include <mutex>

namespace winplat::handle_registry {
namespace {

struct Entry {
  std::shared_ptr<void> object;
  HandleLife life;
};

struct Kind {
  // Ordered by value, which is the order the handles were given out in.
  std::map<std::uintptr_t, Entry> entries;
  std::size_t permanent = 0;
};

struct Registry {
  std::mutex mutex;
  std::array<Kind, kHandleKindCount> kinds;
  std::uintptr_t next = 0x10000;
};

Registry& R() {
  static Registry* registry = new Registry;  // outlives static destructors
  return *registry;
}

// The caller must hold the registry's mutex for as long as it uses the returned reference.
Kind& KindLocked(HandleKind kind) {
  return R().kinds[static_cast<std::size_t>(kind)];
}

}  // namespace

std::uintptr_t NewValue() {
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  const std::uintptr_t value = r.next;
  // Values only go up: 0x10000, 0x10004 and so on. A removed handle's number is not handed out
  // again, so a stale handle finds nothing.
  r.next += 4;
  return value;
}

void Insert(HandleKind kind, std::uintptr_t value, std::shared_ptr<void> object, HandleLife life) {
  std::lock_guard lock(R().mutex);
  Kind& k = KindLocked(kind);
  if (life == HandleLife::permanent) ++k.permanent;
  k.entries.emplace(value, Entry{std::move(object), life});
}

std::shared_ptr<void> Find(HandleKind kind, std::uintptr_t value) {
  std::lock_guard lock(R().mutex);
  const Kind& k = KindLocked(kind);
  auto it = k.entries.find(value);
  return it == k.entries.end() ? nullptr : it->second.object;
}

std::shared_ptr<void> Remove(HandleKind kind, std::uintptr_t value) {
  std::lock_guard lock(R().mutex);
  Kind& k = KindLocked(kind);
  auto it = k.entries.find(value);
  // Unknown and permanent handles look the same to the caller: both give null.
  if (it == k.entries.end() || it->second.life == HandleLife::permanent) return nullptr;
  std::shared_ptr<void> object = std::move(it->second.object);
  k.entries.erase(it);
  return object;  // released by the caller, outside the lock
}

std::size_t Count(HandleKind kind) {
  std::lock_guard lock(R().mutex);
  const Kind& k = KindLocked(kind);
  // Five entries of which two are permanent count as 3. Permanent entries are never removed, so
  // the subtraction cannot go below zero.
  return k.entries.size() - k.permanent;
}

// The pointers come in order of handle value and do not keep their objects alive.
std::vector<void*> Objects(HandleKind kind) {
  std::lock_guard lock(R().mutex);
  const Kind& k = KindLocked(kind);
  std::vector<void*> objects;
  objects.reserve(k.entries.size());
  for (const auto& [value, entry] : k.entries) objects.push_back(entry.object.get());
  return objects;
}

}  // namespace winplat::handle_registry
