// The program's resources: menus, accelerator tables, icons, strings and the
// version block are C++ tables that the program registers by id at start-up
// (dialog templates have their own registration). The Windows calls that
// load resources find them here; the instance handle they take is ignored,
// as the program has one module of resources.
#pragma once

#include <win/base_types.h>
#include <win/menus.h>
#include <win/resource_id.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Standard icons of LoadIconA with a null instance; the error, question,
// warning and information icons are those message boxes show.
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK

#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

// The fixed part of a version block.
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

namespace winres {

// A menu item: a string with its command id, a separator, or a popup with
// its items. flags take MF_STRING, MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_CHECKED.
struct MenuItem {
  // {MF_STRING, id, "text"}, {MF_SEPARATOR}, {MF_POPUP, 0, "text", {items}}
  MenuItem(UINT item_flags = MF_STRING, UINT item_id = 0, const char* item_text = nullptr,
           std::vector<MenuItem> popup_items = {})
      : flags(item_flags), id(item_id), text(item_text), items(std::move(popup_items)) {}
  UINT flags;
  UINT id;
  const char* text;
  std::vector<MenuItem> items;  // a popup's items
};
struct Menu {
  std::vector<MenuItem> items;  // the bar's popups and items
};

struct Accelerators {
  std::vector<ACCEL> entries;
};

// An icon: width x height pixels, 0xAARRGGBB, rows from the top.
struct Icon {
  int width = 32;
  int height = 32;
  std::vector<std::uint32_t> pixels;
};

// The version block: numbers as four 16-bit parts (major, minor, build,
// revision) and the string table of one language and code page.
struct VersionInfo {
  WORD file_version[4] = {0, 0, 0, 0};
  WORD product_version[4] = {0, 0, 0, 0};
  WORD language = 0x0409;
  WORD code_page = 0x04B0;
  std::vector<std::pair<std::string, std::string>> strings;  // "ProductName", "FileVersion" ...
};

// Registration keeps the pointer: the tables must outlive their use (the
// program's are static). Registering an id again replaces it; null removes it.
void RegisterMenu(UINT id, const Menu* menu);
void RegisterAccelerators(UINT id, const Accelerators* table);
void RegisterIcon(UINT id, const Icon* icon);
void RegisterString(UINT id, const char* text);
// The version block of the program itself (its module file name).
void RegisterVersionInfo(const VersionInfo* info);

const Menu* FindMenu(UINT id);
const Accelerators* FindAccelerators(UINT id);
const Icon* FindIcon(UINT id);
// The icon an HICON of LoadIconA stands for; null for another handle.
const Icon* IconFromHandle(HICON icon);

// Builds a menu bar from a table (the caller owns the result).
HMENU BuildMenu(const Menu& menu);

}  // namespace winres

extern "C" {
HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name);
HACCEL WINAPI LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
BOOL WINAPI DestroyIcon(HICON icon);
int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
// Only the program's own module file has a version block here.
DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR file_name, LPDWORD handle);
BOOL WINAPI GetFileVersionInfoA(LPCSTR file_name, DWORD handle, DWORD size, LPVOID data);
// sub_block: "\\" (VS_FIXEDFILEINFO), "\\VarFileInfo\\Translation" (language
// and code page as one DWORD) or "\\StringFileInfo\\<8 hex digits>\\<name>"
// (a text; length in characters with the terminating zero).
BOOL WINAPI VerQueryValueA(LPCVOID block, LPCSTR sub_block, LPVOID* buffer, UINT* length);
}
