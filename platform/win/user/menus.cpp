// Menus: a process-wide table of item lists, and the menu bar of a window.
#include "user_state.h"

#include <win/errors.h>
#include <win/handle_registry.h>
#include <win/menus.h>
#include <win/user.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "../core/copy_out.h"

namespace {

// Keeps each menu as a list of items behind a handle, and lets a window hold one such menu as its
// bar. Popup items store the handle of another menu, so menus form a tree that searches and
// destruction walk by looking up each handle again. The exported calls that read or change items
// take MenuLock once and then use the Locked helpers, which find an item by position or command
// id. ChooseMenuItem goes through the same tree from outside the lock: it finds the command, lets
// the window update its menus, then posts WM_COMMAND.
struct MenuItem {
  UINT flags = 0;  // MF_POPUP, MF_SEPARATOR and the state bits
  UINT id = 0;
  // Set only for MF_POPUP items. It is a handle, not a pointer, so a submenu destroyed on its own
  // is simply not found at the next lookup.
  HMENU popup = nullptr;
  std::string text;
};

struct Menu {
  bool is_popup = false;
  std::vector<MenuItem> items;
};

// The state a caller may give a new item. MakeItemLocked masks with it, so lookup flags such as
// MF_BYPOSITION are never stored in an item.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MFT_RADIOCHECK;

// Guards the items of every menu; the registry gives the handles.
std::mutex& MenuLock() {
  // Not recursive: code that holds it must use the Locked helpers, since calling an exported
  // function such as GetMenuItemCount would lock it again and deadlock.
  static std::mutex lock;
  return lock;
}

using MenuHandles = winplat::HandleTable<winplat::HandleKind::menu, HMENU, Menu>;

// Under MenuLock: the menu stays until DestroyLocked, which needs the lock.
Menu* FindLocked(HMENU menu) {
  Menu* found = MenuHandles::Find(menu).get();
  if (!found) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return found;
}

HMENU NewMenu(bool popup) {
  auto menu = std::make_shared<Menu>();
  menu->is_popup = popup;
  return MenuHandles::Add(std::move(menu));
}

// Where an item is: by position in the menu itself, or by command id in the
// menu or any popup below it (depth first, as Windows searches).
struct ItemRef {
  // A null menu means not found. The pair holds only under MenuLock and until that menu's items
  // are inserted or erased, which shifts the index.
  Menu* menu = nullptr;
  std::size_t index = 0;
};

// By position only the given menu is consulted. By command, popups are entered but never match
// themselves, and separators are passed over. With a bar whose item 0 is a popup holding ids 1 and
// 2, a search for 2 returns that popup with index 1, not the bar.
ItemRef FindItemLocked(HMENU handle, UINT item, UINT flags, int depth = 0) {
  Menu* menu = FindLocked(handle);
  // The depth limit ends the walk even if menus hold each other in a circle.
  if (!menu || depth > 16) return {};
  if (flags & MF_BYPOSITION) {
    if (item >= menu->items.size()) return {};
    return {menu, item};
  }
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& it = menu->items[i];
    if (it.flags & MF_POPUP) {
      ItemRef inner = FindItemLocked(it.popup, item, flags, depth + 1);
      if (inner.menu) return inner;
    } else if (!(it.flags & MF_SEPARATOR) && it.id == item) {
      return {menu, i};
    }
  }
  return {};
}

// Fills a fresh MenuItem; new_item is a menu handle with MF_POPUP, a command id otherwise, and
// ignored for a separator. Fails only when the popup handle is unknown, with the last error set by
// FindLocked.
bool MakeItemLocked(UINT flags, UINT_PTR new_item, LPCSTR text, MenuItem* out) {
  out->flags = flags & (kStateBits | MF_POPUP | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK);
  if (flags & MF_POPUP) {
    HMENU popup = reinterpret_cast<HMENU>(new_item);
    Menu* sub = FindLocked(popup);
    if (!sub) return false;
    out->popup = popup;
  } else if (!(flags & MF_SEPARATOR)) {
    out->id = static_cast<UINT>(new_item);
  }
  if (!(flags & MF_SEPARATOR) && text) out->text = text;
  return true;
}

void DestroyLocked(HMENU handle, int depth = 0) {
  if (depth > 16) return;
  // Removed from the table before its popups are visited, so a circle back to this handle finds
  // nothing more to destroy. The local shared_ptr keeps the items alive for the loop.
  std::shared_ptr<Menu> menu = MenuHandles::Remove(handle);
  if (!menu) return;
  for (const MenuItem& item : menu->items) {
    if (item.popup) DestroyLocked(item.popup, depth + 1);
  }
}

// A window's menu bar; destroyed with the window.
struct MenuBar : winplat::WindowExtension {
  explicit MenuBar(HMENU m) : menu(m) {}
  HMENU menu;
  // DestroyMenu takes MenuLock, so a window must not be destroyed while that lock is held. Since
  // the menu is destroyed here and not in a destructor, merely dropping this extension leaves the
  // menu alive.
  void OnWindowDestroyed(HWND) override { DestroyMenu(menu); }
};
constexpr char kMenuBarKey[] = "user.menu";

// The popups leading to a command, outermost first, with their positions.
bool PathToCommand(HMENU menu, UINT id, std::vector<std::pair<HMENU, UINT>>* path) {
  std::lock_guard lock(MenuLock());
  struct Walker {
    static bool Walk(HMENU handle, UINT id, std::vector<std::pair<HMENU, UINT>>* p, int depth) {
      const Menu* menu = MenuHandles::Find(handle).get();
      if (!menu || depth > 16) return false;
      for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (item.flags & MF_POPUP) {
          // Added before descending and taken off again if the branch lacks the command, so on
          // success only the popups really leading to it remain.
          p->emplace_back(item.popup, static_cast<UINT>(i));
          if (Walk(item.popup, id, p, depth + 1)) return true;
          p->pop_back();
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
          return true;
        }
      }
      return false;
    }
  };
  return Walker::Walk(menu, id, path, 0);
}

}  // namespace

extern "C" HMENU WINAPI CreateMenu() {
  return NewMenu(false);
}

extern "C" HMENU WINAPI CreatePopupMenu() {
  return NewMenu(true);
}

extern "C" BOOL WINAPI DestroyMenu(HMENU menu) {
  std::lock_guard lock(MenuLock());
  if (!FindLocked(menu)) return FALSE;
  DestroyLocked(menu);
  return TRUE;
}

extern "C" BOOL WINAPI IsMenu(HMENU menu) {
  return MenuHandles::Find(menu) ? TRUE : FALSE;
}

extern "C" BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR new_item, LPCSTR text) {
  std::lock_guard lock(MenuLock());
  Menu* m = FindLocked(menu);
  MenuItem item;
  if (!m || !MakeItemLocked(flags, new_item, text, &item)) return FALSE;
  if (item.popup == menu) {
    SetLastError(ERROR_INVALID_PARAMETER);  // a menu cannot hold itself
    return FALSE;
  }
  m->items.push_back(std::move(item));
  return TRUE;
}

extern "C" BOOL WINAPI InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR new_item, LPCSTR text) {
  std::lock_guard lock(MenuLock());
  Menu* m = FindLocked(menu);
  MenuItem item;
  if (!m || !MakeItemLocked(flags, new_item, text, &item) || item.popup == menu) return FALSE;
  if (flags & MF_BYPOSITION) {
    // Position (UINT)-1 or beyond the end appends.
    const std::size_t at = std::min<std::size_t>(position, m->items.size());
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
  }
  // By command the new item goes in front of the one found, in whichever popup holds it, so
  // ref.menu may differ from m.
  ItemRef ref = FindItemLocked(menu, position, flags);
  if (!ref.menu) return FALSE;
  ref.menu->items.insert(ref.menu->items.begin() + static_cast<std::ptrdiff_t>(ref.index), std::move(item));
  return TRUE;
}

extern "C" BOOL WINAPI ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR new_item, LPCSTR text) {
  std::lock_guard lock(MenuLock());
  ItemRef ref = FindItemLocked(menu, position, flags);
  MenuItem item;
  // The new item is built before the old one is touched, so a bad popup handle leaves the menu as
  // it was.
  if (!ref.menu || !MakeItemLocked(flags, new_item, text, &item)) return FALSE;
  MenuItem& old = ref.menu->items[ref.index];
  // A popup that is replaced by something else is destroyed, as by DeleteMenu.
  if (old.popup && old.popup != item.popup) DestroyLocked(old.popup);
  // The whole item is replaced, state included: a checked item loses its mark unless flags carries
  // MF_CHECKED again.
  old = std::move(item);
  return TRUE;
}

namespace {

// Shared by DeleteMenu and RemoveMenu. A search by command never returns a popup item, so taking a
// popup out needs MF_BYPOSITION.
BOOL TakeItem(HMENU menu, UINT position, UINT flags, bool destroy_popup) {
  std::lock_guard lock(MenuLock());
  ItemRef ref = FindItemLocked(menu, position, flags);
  if (!ref.menu) return FALSE;
  // Copied first, because the erase below destroys the item that holds it.
  HMENU popup = ref.menu->items[ref.index].popup;
  ref.menu->items.erase(ref.menu->items.begin() + static_cast<std::ptrdiff_t>(ref.index));
  if (popup && destroy_popup) DestroyLocked(popup);
  return TRUE;
}

}  // namespace

extern "C" BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags) {
  return TakeItem(menu, position, flags, true);
}

extern "C" BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags) {
  // The popup taken out keeps its handle, and the caller must attach it elsewhere or destroy it.
  return TakeItem(menu, position, flags, false);
}

extern "C" int WINAPI GetMenuItemCount(HMENU menu) {
  std::lock_guard lock(MenuLock());
  Menu* m = FindLocked(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

extern "C" UINT WINAPI GetMenuItemID(HMENU menu, int position) {
  std::lock_guard lock(MenuLock());
  Menu* m = FindLocked(menu);
  if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
    return static_cast<UINT>(-1);
  const MenuItem& item = m->items[static_cast<std::size_t>(position)];
  // A popup answers the same as a bad position; a separator answers 0, as it is never given an id.
  return (item.flags & MF_POPUP) ? static_cast<UINT>(-1) : item.id;
}

extern "C" HMENU WINAPI GetSubMenu(HMENU menu, int position) {
  std::lock_guard lock(MenuLock());
  Menu* m = FindLocked(menu);
  if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return nullptr;
  return m->items[static_cast<std::size_t>(position)].popup;
}

extern "C" int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  std::lock_guard lock(MenuLock());
  ItemRef ref = FindItemLocked(menu, item, flags);
  if (!ref.menu) return 0;
  const std::string& text = ref.menu->items[ref.index].text;
  // Without a usable buffer the full length is returned, not counting the terminating null, so a
  // caller can size one.
  if (!buffer || size <= 0) return static_cast<int>(text.size());
  return static_cast<int>(winplat::CopyOutCut(text, buffer, static_cast<std::size_t>(size)));
}

extern "C" UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(MenuLock());
  ItemRef ref = FindItemLocked(menu, item, flags);
  if (!ref.menu) return static_cast<UINT>(-1);
  const MenuItem& it = ref.menu->items[ref.index];
  if (it.flags & MF_POPUP) {
    Menu* sub = FindLocked(it.popup);
    const UINT count = sub ? static_cast<UINT>(std::min<std::size_t>(sub->items.size(), 0xFF)) : 0;
    // The item count sits above the low byte, held to 255 so that it fits in eight bits. A grayed
    // popup with 3 items gives 0x300 | 0x01 | 0x10 = 0x311. Callers must mask with 0xFF before
    // testing flags: 8 items give 0x800, the same bit as MF_SEPARATOR.
    return (count << 8) | (it.flags & 0xFF) | MF_POPUP;
  }
  return it.flags & ~MF_POPUP;
}

extern "C" DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check) {
  std::lock_guard lock(MenuLock());
  ItemRef ref = FindItemLocked(menu, item, check);
  if (!ref.menu) return static_cast<DWORD>(-1);
  MenuItem& it = ref.menu->items[ref.index];
  const DWORD previous = it.flags & MF_CHECKED;
  // check carries both the lookup mode and the new state. MF_UNCHECKED is 0, so passing
  // MF_BYPOSITION alone clears the mark; on a checked item that returns MF_CHECKED, the state
  // before the call.
  it.flags = (it.flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

extern "C" BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  std::lock_guard lock(MenuLock());
  ItemRef ref = FindItemLocked(menu, item, enable);
  if (!ref.menu) return -1;
  MenuItem& it = ref.menu->items[ref.index];
  const UINT previous = it.flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, and MF_ENABLED is 0, so enabling clears gray and disabled
  // alike. The other state bits stay.
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

extern "C" BOOL WINAPI SetMenu(HWND hwnd, HMENU menu) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) {
    SetLastError(ERROR_CHILD_WINDOW_MENU);  // only top-level windows have menu bars
    return FALSE;
  }
  if (menu && !IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // A null menu takes the bar away. The bar set before is only detached here, so its menu remains
  // for the caller to reuse or destroy.
  if (!winplat::SetWindowExtension(hwnd, kMenuBarKey, menu ? std::make_shared<MenuBar>(menu) : nullptr))
    return FALSE;
  winplat::user::FrameChanged(hwnd);  // the bar takes its row from the client area
  return TRUE;
}

extern "C" HMENU WINAPI GetMenu(HWND hwnd) {
  auto bar = winplat::GetWindowExtensionAs<MenuBar>(hwnd, kMenuBarKey);
  return bar ? bar->menu : nullptr;
}

extern "C" BOOL WINAPI DrawMenuBar(HWND hwnd) {
  // Nothing is drawn headless; the state is already current.
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

namespace winplat {

// Chooses a command as a user would, without showing anything. True means WM_COMMAND was posted,
// not that the window has handled it yet.
bool ChooseMenuItem(HWND hwnd, UINT command_id) {
  HMENU bar = GetMenu(hwnd);
  std::vector<std::pair<HMENU, UINT>> path;
  if (!bar || !PathToCommand(bar, command_id, &path)) return false;
  // Sent with MenuLock free, because handlers commonly call EnableMenuItem or CheckMenuItem, which
  // take it. The path is a private copy, so changes they make to the menus do not disturb the
  // loop.
  SendMessageA(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  for (auto& [popup, position] : path) {
    SendMessageA(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(position, 0));
  }
  // The handlers may have rebuilt the menu: look again.
  const UINT state = GetMenuState(bar, command_id, MF_BYCOMMAND);
  if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED))) return false;
  return PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(command_id, 0), 0) != FALSE;
}

std::size_t LiveMenuCount() {
  // Submenus count separately, as each has its own handle, whether or not it is attached to a
  // window.
  return MenuHandles::Count();
}

}  // namespace winplat
