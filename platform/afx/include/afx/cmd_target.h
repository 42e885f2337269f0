// Objects that receive commands: the application, documents, frames, views and
// dialogs. A command is offered to a chain of targets (view, document, child
// frame, main frame, application); each looks in its message map.
#pragma once

#include <afx/message_map.h>
#include <afx/object.h>

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;

  // Routes a command, an update request or a control notification to this
  // object's handler. With handler_info set, only reports whether a handler
  // exists (and which object has it) without calling it. TRUE when handled.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The hourglass cursor while at least one wait is begun (process-wide, as
  // the pointer is).
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

  // The first map entry of this object's class chain for a window message, or
  // null. Used by the window layer to dispatch ON_MESSAGE and ON_WM_* entries.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// The state of one command's user-interface element (a menu item, a toolbar
// button, a dialog control) while update handlers run. This base keeps the
// state; menus and toolbars apply it to their items.
class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE);
  virtual void SetText(const char* text);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks the target chain for an update handler; when there is none and
  // disable_if_no_handler is set, the element is enabled exactly when some
  // target has a command handler for it. TRUE when an update handler ran.
  BOOL DoUpdate(CCmdTarget* target, BOOL disable_if_no_handler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  void* m_pOther = nullptr;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

  // The state the handlers set (last call wins).
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;
  bool m_bTextSet = false;
  const char* m_pszText = nullptr;
};

// Shows the wait cursor while it lives.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();
};
