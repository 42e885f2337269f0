#include <win/debug_output.h>
#include <win/errors.h>
#include <win/profile.h>
#include <win/shell.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "../core/copy_out.h"
#include "locked_store.h"
#include "profile_text.h"

namespace {

using winplat::profile::kMaxProfileBytes;
using winplat::profile::ProfileText;

std::string ProfilePath(const char* file) {
  if (std::strchr(file, '/')) return file;
  char folder[MAX_PATH];
  if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_APPDATA, TRUE)) return file;
  return std::string(folder) + "/" + file;
}

std::string Unquote(std::string_view value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// A file is read again only when it is another file or has changed.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const Identity& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

Identity IdentityOf(const struct stat& st) {
  return Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// What a load found: the parsed file (empty when there is none), or an error
// when the file is there and cannot be used.
struct Loaded {
  std::shared_ptr<const ProfileText> text;
  DWORD error = ERROR_SUCCESS;
};

struct CachedFile {
  Identity identity;
  Loaded loaded;
};

// File times advance in steps of a clock tick (a few milliseconds; seconds on
// some file systems): a file changed again within one step may keep its
// identity. A parse is kept only once the file's time lies safely in the past.
constexpr time_t kSettledSeconds = 2;

bool Settled(const Identity& identity) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return identity.modified.tv_sec + kSettledSeconds < now.tv_sec;
}

std::mutex& CacheMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::map<std::string, CachedFile>& Cache() {
  static auto* cache = new std::map<std::string, CachedFile>;
  return *cache;
}

const std::shared_ptr<const ProfileText>& EmptyProfile() {
  static const auto* empty = new std::shared_ptr<const ProfileText>(std::make_shared<ProfileText>());
  return *empty;
}

Loaded ReadProfile(const std::string& path, Identity* identity) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {errno == ENOENT ? EmptyProfile() : nullptr, winplat::ErrorFromErrno(errno)};
  struct stat st;
  Loaded loaded;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    loaded.error = ERROR_ACCESS_DENIED;
  } else if (static_cast<std::uintmax_t>(st.st_size) > kMaxProfileBytes) {
    loaded.error = ERROR_FILE_TOO_LARGE;
    OutputDebugStringA((path + ": larger than 16 MiB, not read as a profile\n").c_str());
  } else {
    *identity = IdentityOf(st);
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    loaded.text = std::make_shared<ProfileText>(std::move(text));
  }
  close(fd);
  return loaded;
}

// The parsed file at `path`, read again only when it changed on disk. A
// missing file reads as empty.
Loaded LoadProfile(const std::string& path) {
  std::lock_guard guard(CacheMutex());
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    Cache().erase(path);
    if (errno == ENOENT) return {EmptyProfile(), ERROR_SUCCESS};
    return {nullptr, winplat::ErrorFromErrno(errno)};
  }
  auto& cache = Cache();
  if (auto at = cache.find(path); at != cache.end() && at->second.identity == IdentityOf(st))
    return at->second.loaded;
  Identity identity = IdentityOf(st);
  Loaded loaded = ReadProfile(path, &identity);
  if (loaded.error == ERROR_FILE_NOT_FOUND) return {EmptyProfile(), ERROR_SUCCESS};  // gone meanwhile
  if (!Settled(identity)) {
    cache.erase(path);
    return loaded;
  }
  if (cache.size() >= 16) cache.clear();  // a program uses a handful of files
  cache[path] = CachedFile{identity, loaded};
  return loaded;
}

bool HasLineBreak(const char* text) {
  return text && std::strpbrk(text, "\r\n") != nullptr;
}

}  // namespace

extern "C" {

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR out, DWORD size,
                                      LPCSTR file) {
  if (!file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const Loaded loaded = LoadProfile(ProfilePath(file));
  const ProfileText& profile = loaded.text ? *loaded.text : *EmptyProfile();
  if (!section || !key) {
    std::string list = section ? profile.KeyNames(section) : profile.SectionNames();
    if (!list.empty()) list.pop_back();  // the copy adds the two final zeros
    return static_cast<DWORD>(winplat::CopyOutCut(list, out, size, 2));
  }
  if (const auto value = profile.Find(section, key))
    return static_cast<DWORD>(winplat::CopyOutCut(Unquote(*value), out, size));
  std::string fallback = default_value ? default_value : "";
  while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
  SetLastError(loaded.text ? ERROR_FILE_NOT_FOUND : loaded.error);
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
  // A line break would end the line early and start lines of the writer's
  // choosing: a folder name could switch settings on.
  if (!section || !file || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = ProfilePath(file);
  // Writers in this and other processes take turns; each starts from the
  // file the previous one left.
  const winplat::StoreLock lock(path);
  if (!lock.held()) {
    SetLastError(lock.error());
    return FALSE;
  }
  const Loaded loaded = LoadProfile(path);
  if (!loaded.text) {  // a file we cannot read is not overwritten
    SetLastError(loaded.error);
    return FALSE;
  }
  DWORD error = ERROR_SUCCESS;
  if (!winplat::ReplaceStore(path, loaded.text->Edited(section, key, value), &error)) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
