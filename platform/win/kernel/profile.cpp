#include <win/errors.h>
#include <win/profile.h>
#include <win/shell.h>

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>
#include "../core/copy_out.h"

namespace {

std::string ProfilePath(const char* file) {
  if (std::strchr(file, '/')) return file;
  char folder[MAX_PATH];
  if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_APPDATA, TRUE)) return file;
  return std::string(folder) + "/" + file;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool SameName(const std::string& a, const char* b) {
  return strcasecmp(a.c_str(), b) == 0;
}

struct Line {
  std::string text;     // without line end
  std::string section;  // for a section line: its name
  std::string key;      // for a key line: its name
  std::string value;    // for a key line: its value
  bool is_section = false, is_key = false;
};

std::vector<Line> ReadLines(const std::string& path, bool* crlf) {
  std::vector<Line> lines;
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (crlf) *crlf = false;
  while (std::getline(in, text)) {
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
      if (crlf) *crlf = true;
    }
    Line line;
    line.text = text;
    const std::string trimmed = Trim(text);
    if (!trimmed.empty() && trimmed[0] == '[') {
      const auto close = trimmed.find(']');
      line.is_section = true;
      line.section = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else if (!trimmed.empty() && trimmed[0] != ';') {
      const auto eq = trimmed.find('=');
      line.is_key = true;
      line.key = Trim(trimmed.substr(0, eq));
      line.value = eq == std::string::npos ? "" : Trim(trimmed.substr(eq + 1));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    return value.substr(1, value.size() - 2);
  return value;
}

std::mutex& WriteMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

}  // namespace

extern "C" {

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR out, DWORD size,
                                      LPCSTR file) {
  if (!file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::vector<Line> lines = ReadLines(ProfilePath(file), nullptr);
  if (!section || !key) {
    std::string list;
    bool inside = false;
    for (const Line& line : lines) {
      if (line.is_section) inside = section && SameName(line.section, section);
      if (!section && line.is_section) list += line.section + '\0';
      if (section && inside && line.is_key) list += line.key + '\0';
    }
    if (!list.empty()) list.pop_back();  // the copy adds the two final zeros
    return static_cast<DWORD>(winplat::CopyOutCut(list, out, size, 2));
  }
  bool inside = false;
  for (const Line& line : lines) {
    if (line.is_section)
      inside = SameName(line.section, section);
    else if (inside && line.is_key && SameName(line.key, key))
      return static_cast<DWORD>(winplat::CopyOutCut(Unquote(line.value), out, size));
  }
  std::string fallback = default_value ? default_value : "";
  while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
  SetLastError(ERROR_FILE_NOT_FOUND);
  return static_cast<DWORD>(winplat::CopyOutCut(fallback, out, size));
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file) {
  char text[64];
  const char marker[] = "\x01missing";
  GetPrivateProfileStringA(section, key, marker, text, sizeof text, file);
  if (std::strcmp(text, marker) == 0) return static_cast<UINT>(default_value);
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  unsigned long long value = 0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    for (p += 2; std::isxdigit(static_cast<unsigned char>(*p)); ++p)
      value =
          (value * 16 + (std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (*p | 0x20) - 'a' + 10)) &
          0xFFFFFFFFull;
  } else {
    for (; *p >= '0' && *p <= '9'; ++p)
      value = (value * 10 + static_cast<unsigned>(*p - '0')) & 0xFFFFFFFFull;
  }
  return static_cast<UINT>(negative ? 0u - static_cast<UINT>(value) : static_cast<UINT>(value));
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!section || !file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard guard(WriteMutex());
  const std::string path = ProfilePath(file);
  bool crlf = false;
  std::vector<Line> lines = ReadLines(path, &crlf);

  std::vector<std::string> out;
  bool inside = false, found_section = false, done = false;
  std::size_t section_end = 0;  // index in `out` after the section's last key line
  for (const Line& line : lines) {
    if (line.is_section) {
      inside = SameName(line.section, section);
      if (inside && !found_section) {
        found_section = true;
        if (!key) continue;  // removing the whole section
        out.push_back(line.text);
        section_end = out.size();
        continue;
      }
    }
    if (inside && found_section && !key) continue;
    if (inside && found_section && line.is_key && SameName(line.key, key)) {
      if (!done && value) out.push_back(std::string(key) + "=" + value);
      done = true;
      section_end = out.size();
      continue;
    }
    out.push_back(line.text);
    if (inside && found_section && line.is_key) section_end = out.size();
  }
  if (key && value && !done) {
    if (found_section) {
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(section_end), std::string(key) + "=" + value);
    } else {
      out.push_back(std::string("[").append(section).append("]"));
      out.push_back(std::string(key) + "=" + value);
    }
  }

  std::string text;
  for (const auto& line : out) text += line + (crlf ? "\r\n" : "\n");
  const std::string scratch = path + ".new";
  const int fd = open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetLastError(winplat::ErrorFromErrno(errno));
    return FALSE;
  }
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = close(fd) == 0 && ok;
  if (!ok || rename(scratch.c_str(), path.c_str()) != 0) {
    SetLastError(winplat::ErrorFromErrno(errno));
    unlink(scratch.c_str());
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
