// How the framework finds its object for a handle (windows, menus, DCs,
// drawing objects), with two lifetimes made explicit:
// - permanent: an object the program made and attached to the handle. The
//   map only points at it, from SetPermanent until RemovePermanent (its
//   Detach, or the end of the handle).
// - temporary: an object the map makes for a handle that has no permanent
//   one (FromHandle). The map owns it until its user lets it go: with the
//   handle's end, with DeleteTemporaries, or with the map itself (a map kept
//   per thread frees its temporaries when the thread ends).
// The map's lock is taken last: nothing that reaches the map again is called
// while it is held, and temporaries are freed outside it.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

template <class Key, class Object>
class CHandleMap {
 public:
  // The map of the whole program, and the calling thread's own (its
  // temporaries are freed when the thread ends).
  static CHandleMap& Shared() {
    static auto* map = new CHandleMap;  // outlives static destructors
    return *map;
  }
  static CHandleMap& OfThisThread() {
    thread_local CHandleMap map;
    return map;
  }

  Object* LookupPermanent(const Key& key) const {
    std::lock_guard lock(mutex_);
    auto it = permanent_.find(key);
    return it == permanent_.end() ? nullptr : it->second;
  }

  void SetPermanent(const Key& key, Object* object) {
    std::lock_guard lock(mutex_);
    permanent_[key] = object;
  }

  // Forgets the permanent object of a key, if it is still this one.
  void RemovePermanent(const Key& key, const Object* object) {
    std::lock_guard lock(mutex_);
    auto it = permanent_.find(key);
    if (it != permanent_.end() && it->second == object) permanent_.erase(it);
  }

  // The permanent object of the key, or else its temporary one, which
  // make() (returning std::unique_ptr<Object>) makes on first use.
  template <class Make>
  Object* FromHandle(const Key& key, Make&& make) {
    std::lock_guard lock(mutex_);
    if (auto it = permanent_.find(key); it != permanent_.end()) return it->second;
    std::unique_ptr<Object>& slot = temporary_[key];
    if (!slot) slot = std::forward<Make>(make)();
    return slot.get();
  }

  // Frees the temporary object of one key (its handle has gone).
  void DeleteTemporary(const Key& key) {
    std::unique_ptr<Object> freed;
    std::lock_guard lock(mutex_);
    auto it = temporary_.find(key);
    if (it == temporary_.end()) return;
    freed = std::move(it->second);  // freed after the lock is let go
    temporary_.erase(it);
  }

  // Frees the temporary objects whose key gone(key) says is gone; gone runs
  // under the map's lock and must not use the map.
  template <class Gone>
  void DeleteTemporaries(Gone&& gone) {
    std::vector<std::unique_ptr<Object>> freed;
    std::lock_guard lock(mutex_);
    for (auto it = temporary_.begin(); it != temporary_.end();) {
      if (gone(it->first)) {
        freed.push_back(std::move(it->second));
        it = temporary_.erase(it);
      } else {
        ++it;
      }
    }
  }

  void DeleteTemporaries() {
    DeleteTemporaries([](const Key&) { return true; });
  }

  std::size_t TemporaryCount() const {
    std::lock_guard lock(mutex_);
    return temporary_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::map<Key, Object*> permanent_;
  std::map<Key, std::unique_ptr<Object>> temporary_;
};
