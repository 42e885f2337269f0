// One line of the MICR log as CSV fields (RFC 4180 quoting), and the reading
// of the lines of older logs, whose fields were written in quotes as they
// stood: a double quote inside a quoted field that is neither doubled nor
// followed by a comma or the line's end is taken as a character of the field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A field of the log as written: in double quotes, a double quote doubled, a
// carriage return, line feed or zero byte made a blank.
std::string QuoteMicrLogField(std::string_view text);

// The text a key or code line stands for once written (line breaks as blanks).
std::string CleanMicrLogText(std::string_view text);

// A line as written, without its line end: time stamp, key and, unless
// code_line is null, the code line.
std::string FormatMicrLogLine(std::string_view stamp, std::string_view key, const char* code_line);

// The fields of a line and where each begins in the line's text.
struct MicrLogFields {
  std::vector<std::string> values;
  std::vector<std::size_t> starts;
};

// False for a line that holds no entry: empty, fewer than two fields, or a
// quoted field without its closing quote.
bool ParseMicrLogLine(std::string_view line, MicrLogFields* fields);

// True when the parsed line's key (its second field) is `key`, ignoring
// letter case.
bool MicrLogKeyMatches(const MicrLogFields& fields, std::string_view key);
