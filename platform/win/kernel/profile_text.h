// The text of one profile file, parsed once (internal to the kernel area).
// Only section and key lines are indexed; every other line stays in the text
// as it was and is written back untouched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winplat::profile {

// Larger files are not read: a settings file is a few kilobytes, and offsets
// into the text fit 32 bits.
constexpr std::size_t kMaxProfileBytes = std::size_t{16} << 20;

class ProfileText {
 public:
  ProfileText() = default;
  // `text` is at most kMaxProfileBytes long.
  explicit ProfileText(std::string text);

  // The value of the first `key` in a section named `section` (names compare
  // ignoring ASCII case), blanks around it dropped, matching quotes kept.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
  // Every section name, or every key of the sections named `section`, each
  // followed by a zero.
  std::string SectionNames() const;
  std::string KeyNames(std::string_view section) const;

  // The text after a write: a null value removes the key, a null key every
  // section of that name; otherwise the first such key gets the value (later
  // ones go) or a new key line follows the section's last key, and a missing
  // section is added at the end. New lines end as the file's lines do.
  std::string Edited(std::string_view section, const char* key, const char* value) const;

 private:
  struct Entry {
    std::uint32_t begin;  // first byte of the line
    std::uint32_t next;   // first byte of the next line, or the text's size
    std::uint32_t name, name_size;
    std::uint32_t value, value_size;  // key lines only
    bool section;
  };

  std::string_view Name(const Entry& e) const { return std::string_view(text_).substr(e.name, e.name_size); }
  // Where the section starting at entries_[i] ends: the next section line.
  std::uint32_t BlockEnd(std::size_t i) const;

  std::string text_;
  std::vector<Entry> entries_;
  bool crlf_ = false;
};

}  // namespace winplat::profile
