// The registry functions over the file-backed hives.
#include "registry_store.h"

#include <win/errors.h>
#include <win/handles.h>
#include <win/registry.h>

#include <cstring>

namespace winplat::registry {
namespace {

// What a handle holds is a place in a hive, not its content. Queries and sets load the hive again
// through Transact, so they see changes made through other handles, and the key may be gone from
// the file by then.
struct KeyObject : KernelObject {
  Which which = Which::kCurrentUser;
  std::string path;
  REGSAM access = 0;
};

// The hive and path a key handle stands for.
bool Resolve(HKEY key, Which* which, std::string* path, REGSAM* access) {
  // The predefined keys are constants and not registered objects, so they are matched before the
  // lookup. They stand for the root of their hive, whose path is empty.
  if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) {
    *which = key == HKEY_CURRENT_USER ? Which::kCurrentUser : Which::kLocalMachine;
    path->clear();
    *access = KEY_ALL_ACCESS;
    return true;
  }
  auto object = LookupHandleAs<KeyObject>(reinterpret_cast<HANDLE>(key));
  if (!object) return false;
  *which = object->which;
  *path = object->path;
  *access = object->access;
  return true;
}

// Joins a sub-key below a path; empty components (doubled or outer '\') are
// dropped. Fails for a name too long for the registry.
bool Join(const std::string& base, const char* sub_key, std::string* out) {
  *out = base;
  if (!sub_key) return true;
  std::string part;
  // The terminating zero is handled like a separator, so the last component is added before the
  // loop ends. Base "Software" with sub-key "\A\\B\" gives "Software\A\B"; '/' is an ordinary
  // character.
  for (const char* p = sub_key;; ++p) {
    if (*p == '\\' || *p == '\0') {
      // The limit holds for one component, not the whole path: 255 bytes pass, 256 fail.
      if (part.size() > 255) return false;
      if (!part.empty()) *out += (out->empty() ? "" : "\\") + part;
      part.clear();
      if (!*p) break;
    } else {
      part += *p;
    }
  }
  return true;
}

// The hive and full path of `sub_key` below `key`, or the error to return.
LSTATUS ResolveSubKey(HKEY key, LPCSTR sub_key, PHKEY result, Which* which, std::string* path) {
  std::string base;
  REGSAM parent_access;
  // Checked before the callers reach Transact, so a null `result` cannot leave a new key in the
  // file with no handle to return.
  if (!result) return ERROR_INVALID_PARAMETER;
  if (!Resolve(key, which, &base, &parent_access)) return ERROR_INVALID_HANDLE;
  if (!Join(base, sub_key, path)) return ERROR_INVALID_PARAMETER;
  return ERROR_SUCCESS;
}

// Key and value names and texts are written one to a line elsewhere (profile
// files, logs, exports): a line break in them is refused everywhere alike.
bool HasLineBreak(const char* text, std::size_t size) {
  // Looks at all `size` bytes, also those behind a zero; a null text has no line break.
  return text && (std::memchr(text, '\r', size) || std::memchr(text, '\n', size));
}

bool HasLineBreak(const char* text) {
  return text && HasLineBreak(text, std::strlen(text));
}

// The path keeps the spelling it was opened with. Lookups in the hive must pass it through Lower
// first, as the map is keyed that way.
HKEY NewKeyHandle(Which which, const std::string& path, REGSAM access) {
  auto object = std::make_shared<KeyObject>();
  object->which = which;
  object->path = path;
  object->access = access;
  return reinterpret_cast<HKEY>(RegisterHandle(std::move(object)));
}

}  // namespace
}  // namespace winplat::registry

using namespace winplat::registry;

extern "C" {

LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD, LPSTR, DWORD, REGSAM access,
                               SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
  if (HasLineBreak(sub_key)) return ERROR_INVALID_PARAMETER;
  Which which;
  std::string path;
  if (LSTATUS status = ResolveSubKey(key, sub_key, result, &which, &path); status != ERROR_SUCCESS)
    return status;
  bool created = false;
  DWORD error = ERROR_SUCCESS;
  const bool ok = Transact(
      which, true,
      [&](Hive& hive) {
        // False means nothing to write, and Transact still reports success. The root always ends
        // here, since Parse puts it in every hive.
        if (hive.keys.count(Lower(path))) return false;
        // Every missing key on the way is created, as on Windows.
        std::string prefix;
        // Runs one step past the last character so the full path counts as a prefix too: "A\B"
        // adds "A", then "A\B".
        for (std::size_t at = 0; at <= path.size(); ++at) {
          if (at != path.size() && path[at] != '\\') continue;
          prefix = path.substr(0, at);
          Key& k = hive.keys[Lower(prefix)];
          // A parent that is already there keeps the spelling it was created with.
          if (k.path.empty()) k.path = prefix;
        }
        created = true;
        return true;
      },
      &error);
  if (!ok) return static_cast<LSTATUS>(error);
  *result = NewKeyHandle(which, path, access);
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD, REGSAM access, PHKEY result) {
  Which which;
  std::string path;
  if (LSTATUS status = ResolveSubKey(key, sub_key, result, &which, &path); status != ERROR_SUCCESS)
    return status;
  bool exists = false;
  DWORD error = ERROR_SUCCESS;
  if (!Transact(
          which, false,
          [&](Hive& hive) {
            // The answer leaves through `exists`; the callback's own result only says whether to
            // write, which an open never does.
            exists = path.empty() || hive.keys.count(Lower(path));
            return false;
          },
          &error))
    return static_cast<LSTATUS>(error);
  if (!exists) return ERROR_FILE_NOT_FOUND;
  *result = NewKeyHandle(which, path, access);
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD, LPDWORD type, LPBYTE data,
                                LPDWORD data_size) {
  Which which;
  std::string path;
  REGSAM access;
  if (!Resolve(key, &which, &path, &access)) return ERROR_INVALID_HANDLE;
  // These are the rights asked for when the handle was opened or created, so a key opened for
  // writing alone cannot be queried.
  if (!(access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (data && !data_size) return ERROR_INVALID_PARAMETER;
  const std::string name = Lower(value_name ? value_name : "");
  // Stands when the callback finds no such key or no such value.
  LSTATUS status = ERROR_FILE_NOT_FOUND;
  DWORD error = ERROR_SUCCESS;
  if (!Transact(
          which, false,
          [&](Hive& hive) {
            auto k = hive.keys.find(Lower(path));
            if (k == hive.keys.end()) return false;
            auto v = k->second.values.find(name);
            if (v == k->second.values.end()) return false;
            const Value& value = v->second;
            const DWORD size = static_cast<DWORD>(value.data.size());
            if (type) *type = value.type;
            status = ERROR_SUCCESS;
            if (data) {
              // The caller's size must be read before it is overwritten below. With 26 bytes
              // stored and room for 3, nothing is copied, the status is ERROR_MORE_DATA and the
              // size becomes 26. A null `data` just asks for the size and succeeds.
              if (*data_size < size)
                status = ERROR_MORE_DATA;
              else if (size)
                std::memcpy(data, value.data.data(), size);
            }
            if (data_size) *data_size = size;
            return false;
          },
          &error))
    return static_cast<LSTATUS>(error);
  return status;
}

LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR value_name, DWORD, DWORD type, const BYTE* data,
                              DWORD data_size) {
  Which which;
  std::string path;
  REGSAM access;
  if (!Resolve(key, &which, &path, &access)) return ERROR_INVALID_HANDLE;
  if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  // A null `data` passes only with size 0; a text set that way is stored as a single zero byte.
  if ((type == REG_DWORD && data_size != 4) || (data_size && !data)) return ERROR_INVALID_PARAMETER;
  if (HasLineBreak(value_name)) return ERROR_INVALID_PARAMETER;
  // Only these two types are scanned, so a number or binary value may hold the bytes 10 and 13.
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    const char* text = reinterpret_cast<const char*>(data);
    if (HasLineBreak(text, data_size)) return ERROR_INVALID_PARAMETER;
  }
  Value value;
  value.name = value_name ? value_name : "";
  value.type = type;
  if (data_size) value.data.assign(data, data + data_size);
  // A text is always kept with its terminating zero, so readers can rely on it.
  if ((type == REG_SZ || type == REG_EXPAND_SZ) && (value.data.empty() || value.data.back() != 0))
    value.data.push_back(0);
  LSTATUS status = ERROR_SUCCESS;
  DWORD error = ERROR_SUCCESS;
  if (!Transact(
          which, true,
          [&](Hive& hive) {
            auto k = hive.keys.find(Lower(path));
            if (k == hive.keys.end()) {
              // A handle can outlive its key's record in the file; setting a value reports that
              // and does not create the key again.
              status = ERROR_KEY_DELETED;
              return false;
            }
            // Names differing only in ASCII case are one value. A later set replaces type and
            // data, and the spelling of the name with them.
            k->second.values[Lower(value.name)] = value;
            return true;
          },
          &error))
    return static_cast<LSTATUS>(error);
  return status;
}

LSTATUS WINAPI RegCloseKey(HKEY key) {
  // The predefined keys have no object to release, so closing them succeeds and they stay usable.
  if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  // A handle already closed is no longer found, so a second close fails here and nothing is
  // unregistered twice.
  if (!winplat::LookupHandleAs<KeyObject>(reinterpret_cast<HANDLE>(key))) return ERROR_INVALID_HANDLE;
  winplat::UnregisterHandle(reinterpret_cast<HANDLE>(key));
  return ERROR_SUCCESS;
}

}  // extern "C"
