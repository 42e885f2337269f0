#include <afx/menu.h>
#include <win/resources.h>

#include <map>
#include <memory>
#include <mutex>

namespace {

// The CMenu objects FromHandle hands out, one per handle. Entries of menus
// that are gone are dropped now and then.
struct Wrappers {
  std::mutex lock;
  std::map<HMENU, std::unique_ptr<CMenu>> map;
};

Wrappers& W() {
  static Wrappers wrappers;
  return wrappers;
}

}  // namespace

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu() {
  if (!wrapper_ && m_hMenu) ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu || !::IsMenu(menu)) return nullptr;
  std::lock_guard lock(W().lock);
  auto& map = W().map;
  if (map.size() > 256) {
    for (auto it = map.begin(); it != map.end();) {
      it = ::IsMenu(it->first) ? std::next(it) : map.erase(it);
    }
  }
  auto& slot = map[menu];
  if (!slot || slot->m_hMenu != menu) {
    slot = std::make_unique<CMenu>();
    slot->wrapper_ = true;
    slot->m_hMenu = menu;
  }
  return slot.get();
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
