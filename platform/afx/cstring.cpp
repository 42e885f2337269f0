/*
 * Text editing on a single std::string, s_, that every method reads or changes directly. Positions
 * and counts arrive as int; slicing, inserting and deleting clamp them into the text, while the
 * forward searches answer -1 for a start outside it. Printf-style output goes through FormatV,
 * which measures first and then writes. A caller that writes through GetBuffer must call
 * ReleaseBuffer afterwards, or the length keeps counting the padding.
 */
#include <afx/cstring.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Only A to Z change, whatever the locale. Taking an unsigned char keeps bytes above 127 positive,
// so they order after ASCII.
int AsciiLower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Negative values are caught before the cast, which would turn them into huge sizes. With a limit
// of 12, -1 gives 0 and 99 gives 12.
std::size_t Clamp(int value, std::size_t limit) {
  if (value < 0) return 0;
  return std::min(static_cast<std::size_t>(value), limit);
}

}  // namespace

int CString::Compare(const char* text) const {
  return std::strcmp(s_.c_str(), text ? text : "");
}

int CString::CompareNoCase(const char* text) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(s_.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
  for (;; ++a, ++b) {
    int d = AsciiLower(*a) - AsciiLower(*b);
    // Testing one side for the end is enough: when d is 0 and *a is 0, *b is 0 too.
    if (d != 0 || *a == 0) return d;
  }
}

CString CString::Mid(int first) const {
  return Mid(first, GetLength());
}

// The start is clamped first, so the subtraction for the count cannot wrap. On 12 characters,
// Mid(10, 99) takes 2. A negative start becomes 0 without shortening the count.
CString CString::Mid(int first, int count) const {
  std::size_t from = Clamp(first, s_.size());
  std::size_t n = Clamp(count, s_.size() - from);
  return CString(s_.substr(from, n));
}

CString CString::Left(int count) const {
  return CString(s_.substr(0, Clamp(count, s_.size())));
}

CString CString::Right(int count) const {
  std::size_t n = Clamp(count, s_.size());
  return CString(s_.substr(s_.size() - n));
}

int CString::Find(char ch, int start) const {
  // A start equal to the length is accepted and simply finds nothing.
  if (start < 0 || static_cast<std::size_t>(start) > s_.size()) return -1;
  std::size_t pos = s_.find(ch, static_cast<std::size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* sub, int start) const {
  if (!sub || start < 0 || static_cast<std::size_t>(start) > s_.size()) return -1;
  std::size_t pos = s_.find(sub, static_cast<std::size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const {
  std::size_t pos = s_.rfind(ch);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* chars) const {
  if (!chars) return -1;
  std::size_t pos = s_.find_first_of(chars);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString& CString::MakeUpper() {
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& c : s_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : s_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(s_.begin(), s_.end());
  return *this;
}

int CString::Replace(char old_ch, char new_ch) {
  int count = 0;
  for (char& c : s_) {
    if (c == old_ch) {
      c = new_ch;
      ++count;
    }
  }
  return count;
}

int CString::Replace(const char* old_text, const char* new_text) {
  // An empty search text would match at every position without moving pos forward, so the loop
  // would not end.
  if (!old_text || !*old_text) return 0;
  const std::string from(old_text);
  const std::string to(new_text ? new_text : "");
  std::string out;
  int count = 0;
  std::size_t pos = 0;
  // The result is built in out while s_ stays as it was, so inserted text is never searched again.
  for (std::size_t hit; (hit = s_.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(s_, pos, hit - pos);
    out += to;
    ++count;
  }
  // Copies what follows the last hit, or the whole text if there was none.
  out.append(s_, pos, std::string::npos);
  s_ = std::move(out);
  return count;
}

int CString::Remove(char ch) {
  std::size_t before = s_.size();
  // std::remove moves the kept characters forward and returns their new end; erase then cuts the
  // leftover tail.
  s_.erase(std::remove(s_.begin(), s_.end(), ch), s_.end());
  return static_cast<int>(before - s_.size());
}

int CString::Insert(int index, char ch) {
  s_.insert(Clamp(index, s_.size()), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* text) {
  if (text) s_.insert(Clamp(index, s_.size()), text);
  return GetLength();
}

int CString::Delete(int index, int count) {
  std::size_t from = Clamp(index, s_.size());
  s_.erase(from, Clamp(count, s_.size() - from));
  return GetLength();
}

CString& CString::TrimLeft() {
  // Counting first means the remaining text is shifted only once.
  std::size_t n = 0;
  while (n < s_.size() && std::isspace(static_cast<unsigned char>(s_[n]))) ++n;
  s_.erase(0, n);
  return *this;
}

CString& CString::TrimRight() {
  while (!s_.empty() && std::isspace(static_cast<unsigned char>(s_.back()))) s_.pop_back();
  return *this;
}

CString& CString::TrimLeft(char ch) {
  std::size_t n = 0;
  while (n < s_.size() && s_[n] == ch) ++n;
  s_.erase(0, n);
  return *this;
}

CString& CString::TrimRight(char ch) {
  while (!s_.empty() && s_.back() == ch) s_.pop_back();
  return *this;
}

void CString::FormatV(const char* format, va_list args) {
  if (!format) {
    s_.clear();
    return;
  }
  va_list copy;
  // The measuring call uses up its argument list, so it works on a copy and args stays fresh for
  // the second call.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) {
    s_.clear();
    return;
  }
  // One extra byte for the terminator, which n leaves out. Because s_ is assigned only afterwards,
  // an argument may point into this string's own text.
  std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  s_.assign(buffer.data(), static_cast<std::size_t>(n));
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
  CString tail;
  va_list args;
  va_start(args, format);
  tail.FormatV(format, args);
  va_end(args);
  s_ += tail.s_;
}

// Grows the text with NULs but never shrinks it. The terminator has room beyond min_length
// characters.
char* CString::GetBuffer(int min_length) {
  if (min_length > 0 && static_cast<std::size_t>(min_length) > s_.size()) {
    s_.resize(static_cast<std::size_t>(min_length), '\0');
  }
  return s_.data();
}

char* CString::GetBufferSetLength(int length) {
  s_.resize(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  return s_.data();
}

void CString::ReleaseBuffer(int new_length) {
  if (new_length < 0) {
    // Cuts at the first NUL, which drops the padding GetBuffer added.
    s_.resize(std::strlen(s_.c_str()));
  } else {
    // A given length can shorten the text but not extend it.
    s_.resize(std::min(static_cast<std::size_t>(new_length), s_.size()));
  }
}
