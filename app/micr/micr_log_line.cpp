/*
 * Turns entries into quoted comma-separated lines and back. Writing doubles quotes and blanks line
 * breaks and zero bytes, so an entry stays on one line; parsing undoes the doubling and notes
 * where each field began. Matching puts the sought key through the same cleaning as the writer, so
 * it is compared in its stored form.
 */
#include "app/micr/micr_log_line.h"

namespace {

char CleanChar(char c) {
  return c == '\r' || c == '\n' || c == '\0' ? ' ' : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Letters of the ASCII range only: the bytes of a multibyte character are
  // all above it and so are compared exactly.
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string CleanMicrLogText(std::string_view text) {
  std::string clean(text);
  for (char& c : clean) c = CleanChar(c);
  return clean;
}

std::string QuoteMicrLogField(std::string_view text) {
  std::string field;
  field.reserve(text.size() + 2);
  field += '"';
  for (const char c : text) {
    if (c == '"') field += '"';
    field += CleanChar(c);
  }
  field += '"';
  return field;
}

std::string FormatMicrLogLine(std::string_view stamp, std::string_view key, const char* code_line) {
  std::string line = QuoteMicrLogField(stamp);
  line += ',';
  line += QuoteMicrLogField(key);
  // Null leaves the third field out, while an empty text writes it as "", so the two read back as
  // two and three fields.
  if (code_line) {
    line += ',';
    line += QuoteMicrLogField(code_line);
  }
  return line;
}

bool ParseMicrLogLine(std::string_view line, MicrLogFields* fields) {
  fields->values.clear();
  fields->starts.clear();
  if (line.empty()) return false;
  const std::size_t n = line.size();
  std::size_t pos = 0;
  for (;;) {
    const std::size_t start = pos;
    std::string value;
    if (pos < n && line[pos] == '"') {
      ++pos;
      for (;;) {
        // Fields read before this one stay in the output, so a caller must go by the result and
        // not by the values.
        if (pos >= n) return false;  // no closing quote
        const char c = line[pos];
        if (c != '"') {
          value += c;
          ++pos;
          continue;
        }
        // The doubled quote is tested before the closing one: in "a"",b" the pair gives one quote
        // and the comma stays inside, so the value is a",b.
        if (pos + 1 < n && line[pos + 1] == '"') {
          value += '"';
          pos += 2;
        } else if (pos + 1 == n || line[pos + 1] == ',') {
          ++pos;
          break;
        } else {
          value += '"';  // a quote an older log wrote as it stood
          ++pos;
        }
      }
    } else {
      while (pos < n && line[pos] != ',') value += line[pos++];
    }
    fields->values.push_back(std::move(value));
    fields->starts.push_back(start);
    // Both branches stop at a comma or at the end, so the step below can only pass a comma.
    if (pos == n) break;
    ++pos;           // the comma
    if (pos == n) {  // a comma ends the line: an empty last field
      fields->values.emplace_back();
      fields->starts.push_back(n);
      break;
    }
  }
  return fields->values.size() >= 2;
}

bool MicrLogKeyMatches(const MicrLogFields& fields, std::string_view key) {
  // The count is tested first because a failed parse can leave fewer than two values.
  return fields.values.size() >= 2 && EqualIgnoringCase(fields.values[1], CleanMicrLogText(key));
}
