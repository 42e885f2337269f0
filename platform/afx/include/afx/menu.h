// CMenu: the framework's object for a menu handle. A CMenu destroys the menu
// it holds when it goes, unless the menu was detached (give a menu bar to a
// window, then Detach it).
#pragma once

#include <afx/cstring.h>
#include <afx/object.h>

#include <windows.h>

class CMenu : public CObject {
  DECLARE_DYNCREATE(CMenu)

 public:
  CMenu() = default;
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }  // NOLINT: as in the framework
  HMENU GetSafeHmenu() const { return m_hMenu; }

  // A CMenu for a handle, kept by the framework (never delete it); null for
  // a handle that is not a menu.
  static CMenu* FromHandle(HMENU menu);
  BOOL Attach(HMENU menu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(UINT resource_id);
  BOOL DestroyMenu();

  // new_item: the command id, or the popup's HMENU with MF_POPUP.
  BOOL AppendMenu(UINT flags, UINT_PTR new_item = 0, LPCSTR text = nullptr) {
    return ::AppendMenuA(m_hMenu, flags, new_item, text);
  }
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR new_item = 0, LPCSTR text = nullptr) {
    return ::InsertMenuA(m_hMenu, position, flags, new_item, text);
  }
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR new_item = 0, LPCSTR text = nullptr) {
    return ::ModifyMenuA(m_hMenu, position, flags, new_item, text);
  }
  BOOL DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
  BOOL RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }

  UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
  UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
  int GetMenuString(UINT item, LPSTR buffer, int size, UINT flags) const {
    return ::GetMenuStringA(m_hMenu, item, buffer, size, flags);
  }
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  CMenu* GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
  UINT CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }
  UINT EnableMenuItem(UINT item, UINT enable) {
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable));
  }

 private:
  bool wrapper_ = false;  // made by FromHandle: does not own the menu
};
