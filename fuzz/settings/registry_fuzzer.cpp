// Any bytes as a registry hive file: parsing never fails, and what is written
// back reads the same again (every key and value, names with any byte).
#include <cstddef>
#include <cstdint>
#include <string>

#include "registry_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const winplat::registry::Hive hive = winplat::registry::Parse(text);
  const std::string written = winplat::registry::Format(hive);
  const winplat::registry::Hive again = winplat::registry::Parse(written);
  if (winplat::registry::Format(again) != written) __builtin_trap();
  if (again.keys.size() != hive.keys.size()) __builtin_trap();
  for (const auto& [lower, key] : hive.keys) {
    const auto other = again.keys.find(lower);
    if (other == again.keys.end() || other->second.values.size() != key.values.size()) __builtin_trap();
    for (const auto& [name, value] : key.values) {
      const auto v = other->second.values.find(name);
      if (v == other->second.values.end() || v->second.data != value.data || v->second.type != value.type ||
          v->second.name != value.name)
        __builtin_trap();
    }
  }
  return 0;
}
