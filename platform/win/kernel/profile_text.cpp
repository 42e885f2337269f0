/*
 * Indexes the section and key lines of a settings text as offsets into one owned string, then
 * answers lookups and builds edited copies from that index. The constructor fills entries_ in text
 * order and nothing changes it later; lookups walk it with an `inside` flag set by the latest
 * section line. Edited leaves the object as it was and returns new text, so seeing an edit through
 * lookups takes a new ProfileText.
 */
#include "profile_text.h"

namespace winplat::profile {
namespace {

// A carriage return counts as a blank, so the one before '\n' never ends up in a name or value.
constexpr std::string_view kBlanks = " \t\r";

// [begin, end) of `text` without blanks at either end.
void Trim(std::string_view text, std::size_t* begin, std::size_t* end) {
  while (*begin < *end && kBlanks.find(text[*begin]) != std::string_view::npos) ++*begin;
  while (*end > *begin && kBlanks.find(text[*end - 1]) != std::string_view::npos) --*end;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace

ProfileText::ProfileText(std::string text) : text_(std::move(text)) {
  const std::string_view all(text_);
  crlf_ = all.find("\r\n") != std::string_view::npos;
  for (std::size_t begin = 0; begin < all.size();) {
    std::size_t end = all.find('\n', begin);
    const std::size_t next = end == std::string_view::npos ? all.size() : end + 1;
    if (end == std::string_view::npos) end = all.size();
    std::size_t first = begin, last = end;
    Trim(all, &first, &last);
    // Blank lines and ';' lines get no entry. In "[A]\r\nx = 1\r\n" the second line has begin 5
    // and next 12, its name at 5 with size 1 and its value at 9 with size 1.
    if (first < last && all[first] != ';') {
      Entry e{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(next), 0, 0, 0, 0, false};
      std::size_t name = first, name_end = last;
      if (all[first] == '[') {
        e.section = true;
        name = first + 1;
        // The first ']' ends the name and text after it is ignored; without one the name runs to
        // the end of the line.
        const std::size_t close = all.substr(0, last).find(']', name);
        if (close != std::string_view::npos) name_end = close;
      } else {
        // Only the first '=' splits, so "a=b=c" has the value "b=c". A line without '=' is still a
        // key, with an empty value.
        const std::size_t eq = all.substr(0, last).find('=', first);
        if (eq != std::string_view::npos) {
          name_end = eq;
          std::size_t value = eq + 1, value_end = last;
          Trim(all, &value, &value_end);
          e.value = static_cast<std::uint32_t>(value);
          e.value_size = static_cast<std::uint32_t>(value_end - value);
        }
      }
      Trim(all, &name, &name_end);
      e.name = static_cast<std::uint32_t>(name);
      e.name_size = static_cast<std::uint32_t>(name_end - name);
      entries_.push_back(e);
    }
    begin = next;
  }
}

// The walk goes on past the end of a matching section, so a key absent there is still found in a
// later section of the same name.
std::optional<std::string_view> ProfileText::Find(std::string_view section, std::string_view key) const {
  bool inside = false;
  for (const Entry& e : entries_) {
    if (e.section)
      inside = SameName(Name(e), section);
    else if (inside && SameName(Name(e), key))
      return std::string_view(text_).substr(e.value, e.value_size);
  }
  return std::nullopt;
}

std::string ProfileText::SectionNames() const {
  std::string list;
  for (const Entry& e : entries_)
    if (e.section) list.append(Name(e)).push_back('\0');
  return list;
}

std::string ProfileText::KeyNames(std::string_view section) const {
  std::string list;
  bool inside = false;
  for (const Entry& e : entries_) {
    if (e.section)
      inside = SameName(Name(e), section);
    else if (inside)
      list.append(Name(e)).push_back('\0');
  }
  return list;
}

std::uint32_t ProfileText::BlockEnd(std::size_t i) const {
  for (++i; i < entries_.size(); ++i)
    if (entries_[i].section) return entries_[i].begin;
  return static_cast<std::uint32_t>(text_.size());
}

std::string ProfileText::Edited(std::string_view section, const char* key, const char* value) const {
  const std::string eol = crlf_ ? "\r\n" : "\n";
  std::string out;
  out.reserve(text_.size() + section.size() + 64);
  std::size_t copied = 0;  // text_ before this offset is in `out` or dropped
  // Offsets must not go backwards from one call to the next, or the unsigned `offset - copied`
  // wraps.
  const auto copy_to = [&](std::size_t offset) {
    out.append(text_, copied, offset - copied);
    copied = offset;
  };
  // The last line of the text may lack its line break; a line added after it would otherwise be
  // glued to it.
  const auto line_break_before = [&] {
    if (!out.empty() && out.back() != '\n') out += eol;
  };

  if (!key) {  // every section of that name goes, with whatever lines it holds
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (!e.section || !SameName(Name(e), section) || e.begin < copied) continue;
      copy_to(e.begin);
      // Moving `copied` forward without appending is what drops the block.
      copied = BlockEnd(i);
    }
    copy_to(text_.size());
    return out;
  }

  const std::string line = std::string(key) + "=" + (value ? value : "") + eol;
  bool inside = false, found = false, done = false;
  std::size_t insert_at = 0;  // after the section's last key line
  for (const Entry& e : entries_) {
    if (e.section) {
      inside = SameName(Name(e), section);
      // Until a key line is met the insertion point is right below the header, which serves a
      // section without keys.
      if (inside && !found) {
        found = true;
        insert_at = e.next;
      }
      continue;
    }
    if (!inside) continue;
    if (SameName(Name(e), key)) {
      // The old line goes whole, its spelling and spacing included. Once `done` is set, further
      // matches are dropped and no second line is written.
      copy_to(e.begin);
      if (!done && value) out += line;
      copied = e.next;
      done = true;
    }
    insert_at = e.next;
  }
  if (value && !done && found) {
    copy_to(insert_at);
    line_break_before();
    out += line;
  }
  copy_to(text_.size());
  if (value && !found) {
    line_break_before();
    out.append("[").append(section).append("]").append(eol);
    out += line;
  }
  return out;
}

}  // namespace winplat::profile
