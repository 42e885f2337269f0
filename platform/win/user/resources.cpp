// The registered resource tables and the Windows calls that load them.
#include <win/resources.h>
#include <windows.h>

#include <win/handle_registry.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include "../core/copy_out.h"
#include "standard_icons.h"

namespace {

// One registry serves the whole process, and its lock guards every member. Menus, accelerators,
// icons and the version are kept as bare pointers, so the registered objects must outlive their
// registration; strings are copied.
struct Registry {
  std::mutex lock;
  std::map<UINT, const winres::Menu*> menus;
  std::map<UINT, const winres::Accelerators*> accelerators;
  std::map<UINT, const winres::Icon*> icons;
  std::map<UINT, std::string> strings;
  const winres::VersionInfo* version = nullptr;
  // The handle each loaded icon was given (by the handle registry); a loaded
  // icon is shared and lives as long as the program.
  std::map<const winres::Icon*, HICON> handle_of_icon;
};

using IconHandles = winplat::HandleTable<winplat::HandleKind::icon, HICON, const winres::Icon>;

// Built on first use, so tables can register themselves from static initialisers whatever order
// those run in.
Registry& R() {
  static Registry registry;
  return registry;
}

// The caller passes a reference to one of the registry's maps; its contents are touched only under
// the lock taken here. A null value withdraws the entry. The lock is not recursive, so the caller
// must not hold it.
template <class T>
void Put(std::map<UINT, const T*>& table, UINT id, const T* value) {
  std::lock_guard lock(R().lock);
  if (value) {
    table[id] = value;
  } else {
    table.erase(id);
  }
}

// The lock covers the lookup only. The pointer is used after it is released, which works because
// the map does not own the object.
template <class T>
const T* Get(std::map<UINT, const T*>& table, UINT id) {
  std::lock_guard lock(R().lock);
  auto it = table.find(id);
  return it == table.end() ? nullptr : it->second;
}

// A resource name given as a number (MAKEINTRESOURCE) or as "#123".
bool ResourceId(LPCSTR name, UINT* id) {
  if (!name) return false;
  // This test must come before name is read as text: a number passed as a name is not an address
  // that can be read.
  if (IS_INTRESOURCE(name)) {
    *id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    return true;
  }
  // "#700" gives 700, while "#x" is no number and leaves id untouched.
  if (name[0] == '#' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    *id = static_cast<UINT>(std::strtoul(name + 1, nullptr, 10));
    return true;
  }
  return false;
}

// Each popup is filled before it is attached to its parent. The bar is depth 0, so popups nest at
// most eight levels; a deeper one is dropped with all it contains.
void AppendItems(HMENU menu, const std::vector<winres::MenuItem>& items, int depth) {
  for (const winres::MenuItem& item : items) {
    if ((item.flags & MF_POPUP) && depth < 8) {
      HMENU popup = CreatePopupMenu();
      AppendItems(popup, item.items, depth + 1);
      // For a popup item the id parameter carries the handle of the submenu, which from then on
      // belongs to the menu it was added to.
      AppendMenuA(menu, item.flags, reinterpret_cast<UINT_PTR>(popup), item.text);
    } else if (!(item.flags & MF_POPUP)) {
      AppendMenuA(menu, item.flags, item.id, item.text);
    }
  }
}

// The version block as the caller receives it: a header, the fixed part,
// the translation and the texts as "name\0value\0" pairs.
struct BlockHeader {
  char magic[4];  // "SDVI"
  // Bytes in the whole block, header included; VerQueryValueA uses it as the end of the texts.
  DWORD size;
  VS_FIXEDFILEINFO fixed;
  DWORD translation;  // language in the low word, code page in the high word
  DWORD string_count;
};

// Room for the header is reserved first and the texts are appended behind it. The header is copied
// in last, because its size field is known only then.
std::vector<char> BuildVersionBlock(const winres::VersionInfo& info) {
  BlockHeader header{};
  std::memcpy(header.magic, "SDVI", 4);
  VS_FIXEDFILEINFO& f = header.fixed;
  f.dwSignature = 0xFEEF04BD;
  f.dwStrucVersion = 0x00010000;
  f.dwFileVersionMS = MAKELONG(info.file_version[1], info.file_version[0]);
  f.dwFileVersionLS = MAKELONG(info.file_version[3], info.file_version[2]);
  f.dwProductVersionMS = MAKELONG(info.product_version[1], info.product_version[0]);
  f.dwProductVersionLS = MAKELONG(info.product_version[3], info.product_version[2]);
  f.dwFileFlagsMask = 0x3F;
  f.dwFileOS = 0x00040004;  // 32-bit Windows on NT, as the program was built for
  f.dwFileType = 1;         // an application
  header.translation = MAKELONG(info.language, info.code_page);
  header.string_count = static_cast<DWORD>(info.strings.size());
  std::vector<char> block(sizeof header);
  for (const auto& [name, value] : info.strings) {
    block.insert(block.end(), name.begin(), name.end());
    block.push_back('\0');
    block.insert(block.end(), value.begin(), value.end());
    block.push_back('\0');
  }
  header.size = static_cast<DWORD>(block.size());
  std::memcpy(block.data(), &header, sizeof header);
  return block;
}

// The name must match the running program's path exactly, case included. A path that fills the
// buffer was cut short and counts as no match.
bool IsOwnModule(LPCSTR file_name) {
  if (!file_name) return false;
  char own[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, own, sizeof own);
  return n > 0 && n < sizeof own && std::strcmp(own, file_name) == 0;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  // Sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// What the window layer draws of an icon handle.
bool LoadedIconPixels(HICON handle, winplat::IconImage* image) {
  // A handle that is not a loaded icon leaves image untouched.
  const winres::Icon* icon = winres::IconFromHandle(handle);
  if (!icon) return false;
  image->width = icon->width;
  image->height = icon->height;
  image->pixels = icon->pixels;
  return true;
}

}  // namespace

namespace winres {

void RegisterMenu(UINT id, const Menu* menu) {
  Put(R().menus, id, menu);
}
void RegisterAccelerators(UINT id, const Accelerators* table) {
  Put(R().accelerators, id, table);
}
void RegisterIcon(UINT id, const Icon* icon) {
  Put(R().icons, id, icon);
}
// Unlike the other tables the text is copied, so the caller's buffer may go away afterwards.
void RegisterString(UINT id, const char* text) {
  std::lock_guard lock(R().lock);
  if (text) {
    R().strings[id] = text;
  } else {
    R().strings.erase(id);
  }
}
void RegisterVersionInfo(const VersionInfo* info) {
  std::lock_guard lock(R().lock);
  R().version = info;
}

const Menu* FindMenu(UINT id) {
  return Get(R().menus, id);
}
const Accelerators* FindAccelerators(UINT id) {
  return Get(R().accelerators, id);
}
const Icon* FindIcon(UINT id) {
  return Get(R().icons, id);
}

const Icon* IconFromHandle(HICON icon) {
  // The bare pointer stays good after the temporary owner is gone, since loaded icons are not
  // owned by their handles.
  return IconHandles::Find(icon).get();
}

// The caller owns the returned bar, popups included, and gets a new one on each call.
HMENU BuildMenu(const Menu& menu) {
  HMENU bar = CreateMenu();
  AppendItems(bar, menu.items, 0);
  return bar;
}

}  // namespace winres

extern "C" HMENU WINAPI LoadMenuA(HINSTANCE, LPCSTR name) {
  UINT id = 0;
  const winres::Menu* menu = ResourceId(name, &id) ? winres::FindMenu(id) : nullptr;
  if (!menu) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return winres::BuildMenu(*menu);
}

extern "C" HACCEL WINAPI LoadAcceleratorsA(HINSTANCE, LPCSTR name) {
  UINT id = 0;
  const winres::Accelerators* table = ResourceId(name, &id) ? winres::FindAccelerators(id) : nullptr;
  // An empty table is reported as if it were not there.
  if (!table || table->entries.empty()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // A copy, because CreateAcceleratorTableA takes a pointer to non-const entries.
  std::vector<ACCEL> entries = table->entries;
  return CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}

extern "C" HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  // Stands for IDI_APPLICATION; being static, its address is a lasting key in handle_of_icon.
  static const winres::Icon application_icon{};
  UINT id = 0;
  const winres::Icon* icon = nullptr;
  // Checked before ResourceId, which would otherwise take IDI_APPLICATION for an ordinary number.
  if (!instance && name == IDI_APPLICATION) {
    icon = &application_icon;
  } else if (ResourceId(name, &id)) {
    // Without an instance the system's own icons come first.
    if (!instance) icon = winplat::user::StandardIcon(id);
    if (!icon) icon = winres::FindIcon(id);
  }
  if (!icon) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Icons are drawn only once loaded: the window layer learns here how.
  winplat::SetIconSource(&LoadedIconPixels);
  // Loading an icon again gives the same (shared) handle, as on Windows.
  std::lock_guard lock(R().lock);
  // The first load inserts an empty handle here. The lock is held until it is filled, so two
  // threads loading the same icon cannot give it two handles.
  HICON& handle = R().handle_of_icon[icon];
  // The registry only points at the icon: the tables are the program's own.
  if (!handle) {
    // A shared_ptr built on an empty owner points at the icon but never deletes it.
    handle = IconHandles::Add(std::shared_ptr<const winres::Icon>(std::shared_ptr<void>(), icon),
                              winplat::HandleLife::permanent);
  }
  return handle;
}

extern "C" BOOL WINAPI DestroyIcon(HICON icon) {
  // Loaded icons are shared and live as long as the program.
  return winres::IconFromHandle(icon) ? TRUE : FALSE;
}

extern "C" int WINAPI LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int size) {
  std::string text;
  {
    std::lock_guard lock(R().lock);
    auto it = R().strings.find(id);
    if (it == R().strings.end()) {
      if (buffer && size > 0) buffer[0] = '\0';
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return 0;
    }
    // Copied under the lock, so registering the string again meanwhile cannot pull the text away
    // from the copy to the caller's buffer.
    text = it->second;
  }
  if (size <= 0) return 0;
  // The text is cut to fit: "Pagedesk" into 5 bytes gives "Page", a final zero and the result 4.
  return static_cast<int>(winplat::CopyOutCut(text, buffer, static_cast<std::size_t>(size)));
}

extern "C" DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR file_name, LPDWORD handle) {
  if (handle) *handle = 0;
  const winres::VersionInfo* info;
  {
    std::lock_guard lock(R().lock);
    info = R().version;
  }
  if (!info || !IsOwnModule(file_name)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  // Built the same way as in GetFileVersionInfoA, so the size given here is exactly the size
  // needed there.
  return static_cast<DWORD>(BuildVersionBlock(*info).size());
}

extern "C" BOOL WINAPI GetFileVersionInfoA(LPCSTR file_name, DWORD, DWORD size, LPVOID data) {
  const winres::VersionInfo* info;
  {
    std::lock_guard lock(R().lock);
    info = R().version;
  }
  if (!info || !IsOwnModule(file_name) || !data) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  const std::vector<char> block = BuildVersionBlock(*info);
  // Too small a buffer gets nothing at all, not a partial block.
  if (size < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, block.data(), block.size());
  return TRUE;
}

// The results point into the caller's block, so they last only as long as that block does. The
// path selects the fixed part, the translation or one named text.
extern "C" BOOL WINAPI VerQueryValueA(LPCVOID block, LPCSTR sub_block, LPVOID* buffer, UINT* length) {
  if (!block || !sub_block || !buffer) return FALSE;
  const char* base = static_cast<const char*>(block);
  BlockHeader header;
  // Copied out because the caller's buffer need not be aligned for the header.
  std::memcpy(&header, base, sizeof header);
  if (std::memcmp(header.magic, "SDVI", 4) != 0 || header.size < sizeof header) return FALSE;
  const std::string path = sub_block;
  if (path == "\\" || path.empty()) {
    *buffer = const_cast<char*>(base + offsetof(BlockHeader, fixed));
    if (length) *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  if (EqualNoCase(path, "\\VarFileInfo\\Translation")) {
    *buffer = const_cast<char*>(base + offsetof(BlockHeader, translation));
    if (length) *length = sizeof(DWORD);
    return TRUE;
  }
  const std::string prefix = "\\StringFileInfo\\";
  // Behind the 16-character prefix come eight hex digits, a backslash and at least one character
  // of name. In "\StringFileInfo\040904B0\ProductName" the digits start at 16, the backslash is at
  // 24 and the name starts at 25.
  if (path.size() <= prefix.size() + 9 || !EqualNoCase(path.substr(0, prefix.size()), prefix) ||
      path[prefix.size() + 8] != '\\') {
    return FALSE;
  }
  char table[16];
  // Language first, then code page: 0x0409 and 0x04B0 give "040904b0". Only the block's single
  // translation is accepted.
  std::snprintf(table, sizeof table, "%04x%04x", LOWORD(header.translation), HIWORD(header.translation));
  if (!EqualNoCase(path.substr(prefix.size(), 8), table)) return FALSE;
  const std::string name = path.substr(prefix.size() + 9);
  // Walk the pairs, never past the recorded end of the block.
  const char* p = base + sizeof header;
  const char* end = base + header.size;
  for (DWORD i = 0; i < header.string_count && p < end; ++i) {
    const char* key = p;
    const char* key_end =
        static_cast<const char*>(std::memchr(key, '\0', static_cast<std::size_t>(end - key)));
    if (!key_end) return FALSE;
    const char* value = key_end + 1;
    // A name's final zero can be the last byte of the block, in which case there is no value to
    // search.
    const char* value_end =
        value < end
            ? static_cast<const char*>(std::memchr(value, '\0', static_cast<std::size_t>(end - value)))
            : nullptr;
    if (!value_end) return FALSE;
    if (EqualNoCase(std::string(key, key_end), name)) {
      *buffer = const_cast<char*>(value);
      // The length counts the final zero, so "Pagedesk" gives 9.
      if (length) *length = static_cast<UINT>(value_end - value + 1);
      return TRUE;
    }
    p = value_end + 1;
  }
  return FALSE;
}
