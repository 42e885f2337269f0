// Any bytes as a profile file: reading never fails, and a write through the
// parsed text stores exactly what was written and nothing else changes: the
// value reads back, a removed key or section is gone, and every other key
// keeps its value. The first byte picks the names and the kind of write.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "profile_text.h"

namespace {

using winplat::profile::ProfileText;

constexpr const char* kSections[] = {"General Settings", "general SETTINGS", "MICR", "", "a]b"};
constexpr const char* kKeys[] = {"OpenDirectory", "openDIRECTORY", "x", "k;", "[k"};
constexpr const char* kValues[] = {"/home/user/scans", "", "\"quoted\"", "a=b", "  "};

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

// Whether `name` can be stored and found again: a key or section line is
// trimmed, a key ends at '=', a section at ']', and ';' or '[' starts another
// kind of line.
bool Storable(std::string_view section, std::string_view key) {
  return !key.empty() && Trimmed(key) == key && key.find('=') == std::string_view::npos && key[0] != ';' &&
         key[0] != '[' && Trimmed(section) == section && section.find(']') == std::string_view::npos;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > winplat::profile::kMaxProfileBytes) return 0;
  const unsigned pick = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const ProfileText before(text);
  const char* section = kSections[pick % 5];
  const char* key = kKeys[pick / 5 % 5];
  const char* value = kValues[pick / 25 % 5];
  const int kind = pick / 125 % 3;  // 0 set, 1 remove the key, 2 remove the section
  before.SectionNames();
  before.KeyNames(section);

  const ProfileText after(before.Edited(section, kind == 2 ? nullptr : key, kind == 1 ? nullptr : value));
  if (kind == 2) {
    if (after.Find(section, key)) __builtin_trap();
    return 0;
  }
  if (!Storable(section, key)) return 0;
  const auto found = after.Find(section, key);
  if (kind == 1 ? found.has_value() : (!found || *found != Trimmed(value))) __builtin_trap();
  // Every other key of the section reads as before.
  const std::string keys = before.KeyNames(section);
  for (std::size_t at = 0; at < keys.size();) {
    const std::size_t end = keys.find('\0', at);
    const std::string other = keys.substr(at, end - at);
    at = end + 1;
    if (SameName(other, key)) continue;
    if (before.Find(section, other) != after.Find(section, other)) __builtin_trap();
  }
  return 0;
}
