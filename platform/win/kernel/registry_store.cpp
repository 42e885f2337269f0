/*
 * Keeps each registry hive in a text file and runs every access as load, work and, if asked for,
 * replace. Transact picks the file, parses it into a Hive, hands that to the callback and writes
 * the formatted result back when the callback returns true. No hive is cached between calls, so
 * each one starts from what the file holds. The maps are keyed by lower-case names, while the
 * records keep the original spelling.
 */
#include "registry_store.h"

#include "locked_store.h"

#include <win/errors.h>
#include <win/modules.h>
#include <win/shell.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>

namespace winplat::registry {
namespace {

std::string Escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    // Blanks must go because Parse splits a line at white space. The unsigned type makes bytes
    // from 0x80 up compare as large and print as two digits: "a b" becomes "a%20b".
    if (c <= 0x20 || c >= 0x7F || c == '%') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' without two hex digits behind it is kept as it stands; "%41" gives 4 * 16 + 1 = 65, an
    // 'A'.
    if (text[i] == '%' && i + 2 < text.size() + 0 && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string HiveFile(Which which) {
  const char* variable =
      which == Which::kCurrentUser ? "SCANDESK_REGISTRY_USER" : "SCANDESK_REGISTRY_MACHINE";
  // An empty variable counts as unset. It is read at each call, so a change takes effect with the
  // next Transact.
  if (const char* over = std::getenv(variable); over && *over) return over;
  if (which == Which::kCurrentUser) {
    char folder[MAX_PATH];
    if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_APPDATA, TRUE)) return {};
    return std::string(folder) + "/Scandesk/user.reg";
  }
  const std::string lib = ProgramLibraryFolder();
  return lib.substr(0, lib.rfind('/')) + "/etc/scandesk/machine.reg";
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool ReadFileText(const std::string& path, std::string* text) {
  FILE* f = std::fopen(path.c_str(), "rb");
  // A file that does not exist yet reads as empty text and so as an empty hive; other failures to
  // open it are errors.
  if (!f) return errno == ENOENT;
  char buffer[8192];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

void MakeFolders(const std::string& path) {
  // Starts at 1 so that a leading '/' is not taken as a folder of its own. Results are ignored, as
  // mkdir also fails for folders that exist.
  for (std::size_t at = 1; at <= path.size(); ++at)
    if (at == path.size() || path[at] == '/') mkdir(path.substr(0, at).c_str(), 0700);
}

}  // namespace

std::string Lower(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

Hive Parse(const std::string& text) {
  Hive hive;
  hive.keys[""];
  // The pointer stays valid while keys are added, because std::map does not move its elements.
  // Values ahead of the first key line go to the root.
  Key* current = &hive.keys[""];
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string kind, first;
    fields >> kind >> first;
    if (kind == "key") {
      const std::string path = Unescape(first);
      current = &hive.keys[Lower(path)];
      if (current->path.empty()) current->path = path;
    } else if (kind == "value" && !first.empty() && first[0] == '=') {
      Value value;
      // The '=' keeps this field from being empty: the default value is named "", and without the
      // sign its type would be read as the name.
      value.name = Unescape(first.substr(1));
      std::string hex;
      fields >> value.type >> hex;
      // Decoding stops at the first pair that is not hex, and an odd last digit is dropped.
      for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) break;
        value.data.push_back(static_cast<BYTE>(high * 16 + low));
      }
      current->values[Lower(value.name)] = std::move(value);
    }
  }
  return hive;
}

std::string Format(const Hive& hive) {
  std::string out = "# Scandesk registry store\n";
  for (const auto& [lower, key] : hive.keys) {
    out += "key " + Escape(key.path) + "\n";
    for (const auto& [name, value] : key.values) {
      out += "value =" + Escape(value.name) + " " + std::to_string(value.type) + " ";
      char hex[3];
      for (BYTE b : value.data) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        out += hex;
      }
      out += "\n";
    }
  }
  return out;
}

bool Transact(Which which, bool write, const std::function<bool(Hive&)>& work, DWORD* error) {
  static std::mutex mutex;
  // The mutex is not recursive and is held while `work` runs, so `work` must not call Transact.
  std::lock_guard guard(mutex);
  const std::string file = HiveFile(which);
  if (file.empty()) {
    *error = ERROR_PATH_NOT_FOUND;
    return false;
  }
  // Declared out here so the lock lasts until the return. A writer loads the file under it, so no
  // other holder's change falls between load and replace.
  std::optional<StoreLock> lock;
  if (write) {
    MakeFolders(FolderOf(file));
    lock.emplace(file);
    if (!lock->held()) {
      *error = lock->error();
      return false;
    }
  }
  std::string text;
  bool ok = ReadFileText(file, &text);
  Hive hive = Parse(text);
  // After a failed read `work` is not run and nothing is written, which keeps a half-read file
  // from replacing the full one. A failed replace leaves `error` as ReplaceStore set it.
  if (ok && work(hive) && write && !ReplaceStore(file, Format(hive), error)) {
    ok = false;
  } else if (!ok) {
    *error = ERROR_ACCESS_DENIED;
  }
  return ok;
}

}  // namespace winplat::registry
