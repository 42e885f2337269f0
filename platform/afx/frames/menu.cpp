#include <afx/handle_map.h>
#include <afx/menu.h>
#include <win/resources.h>

#include <memory>

// The CMenu objects FromHandle hands out, one per menu for every thread.
// Those of menus that are gone are freed now and then.
using MenuMap = CHandleMap<HMENU, CMenu>;

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu() {
  if (!wrapper_ && m_hMenu) ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu || !::IsMenu(menu)) return nullptr;
  MenuMap& map = MenuMap::Shared();
  if (map.TemporaryCount() > 256) map.DeleteTemporaries([](HMENU gone) { return !::IsMenu(gone); });
  auto make = [menu] {
    auto wrapper = std::make_unique<CMenu>();
    wrapper->wrapper_ = true;
    wrapper->m_hMenu = menu;
    return wrapper;
  };
  CMenu* wrapper = map.FromHandle(menu, make);
  if (wrapper->m_hMenu != menu) {
    // The wrapper was detached from its menu: a fresh one stands for it.
    map.DeleteTemporary(menu);
    wrapper = map.FromHandle(menu, make);
  }
  return wrapper;
}

BOOL CMenu::Attach(HMENU menu) {
  if (m_hMenu || !menu) return FALSE;
  m_hMenu = menu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  return menu;
}

// An object that already holds a menu makes no second one.
BOOL CMenu::CreateMenu() {
  return !m_hMenu && Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu() {
  return !m_hMenu && Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT resource_id) {
  return !m_hMenu && Attach(::LoadMenuA(nullptr, MAKEINTRESOURCEA(resource_id)));
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  const int length = ::GetMenuStringA(m_hMenu, item, nullptr, 0, flags);
  const int copied = ::GetMenuStringA(m_hMenu, item, text.GetBuffer(length), length + 1, flags);
  text.ReleaseBuffer(copied);
  return copied;
}
