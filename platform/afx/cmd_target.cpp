/*
 * Routes a command, update request or notification through a chain of message maps, from the most
 * derived class towards the root, and stops at the first entry that matches. CCmdUI travels
 * through the same route: DoUpdate passes itself as the extra argument, handlers change its
 * fields, and the caller reads them afterwards. Since a match ends the search even when its
 * handler declines, a derived entry hides a base entry for the same id and code.
 */
#include <afx/cmd_target.h>

namespace {

bool Matches(const AFX_MSGMAP_ENTRY& e, UINT message, int code, UINT id) {
  return e.nMessage == message && e.nCode == code && id >= e.nID && id <= e.nLastID;
}

}  // namespace

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The null pfn stops the loops over entries, and the null base getter in the map below stops the
  // walk up the classes.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
  return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Commands, update requests and control notifications of WM_COMMAND have
  // codes of -1 and above; WM_NOTIFY codes are below -1 (NM_*, TCN_*, TTN_*).
  const UINT message = nCode < CN_UPDATE_COMMAND_UI ? AFX_WM_NOTIFY : AFX_WM_COMMAND;
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (!Matches(*e, message, nCode, nID)) continue;
      // With handler info the call is a query: it names the target and leaves the handler unrun.
      if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
      }
      if (nCode == CN_UPDATE_COMMAND_UI) {
        CCmdUI* ui = static_cast<CCmdUI*>(pExtra);
        // Cleared before the call, so a handler that leaves the flag alone counts as having dealt
        // with the update. One that sets it again makes this return FALSE.
        ui->m_bContinueRouting = FALSE;
        e->pfn(this, nID, 0, pExtra);
        return !ui->m_bContinueRouting;
      }
      // Handlers that may decline (ON_COMMAND_EX, ON_NOTIFY_EX_RANGE) answer 0.
      if (e->pfn(this, nID, 0, pExtra) == 0 && (nCode == CN_COMMAND || message == AFX_WM_NOTIFY))
        return FALSE;
      return TRUE;
    }
  }
  return FALSE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      // Command and notification entries are skipped because they also need an id and a code to
      // match, which OnCmdMsg checks.
      if (e->nMessage == message && e->nMessage != AFX_WM_COMMAND && e->nMessage != AFX_WM_NOTIFY) return e;
    }
  }
  return nullptr;
}

void CCmdUI::Enable(BOOL on) {
  m_bEnabled = on ? TRUE : FALSE;
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
  m_nCheck = check;
}

void CCmdUI::SetRadio(BOOL on) {
  m_nCheck = on ? 1 : 0;
}

void CCmdUI::SetText(const char* text) {
  m_pszText = text;
  m_bTextSet = true;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disable_if_no_handler) {
  if (!target) return FALSE;
  m_bEnableChanged = FALSE;
  BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  // With no update handler, the item is enabled exactly when a command handler exists. A target
  // that called Enable and still returned FALSE keeps its own choice.
  if (!handled && disable_if_no_handler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr};
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}
