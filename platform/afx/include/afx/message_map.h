// Message maps: each class that handles commands or messages lists them in a
// static table that chains to its base class's table. An entry holds a small
// function (a thunk) that unpacks the message for the handler, so handlers keep
// the framework's own signatures.
#pragma once

#include <win/base_types.h>
#include <win/common_controls.h>  // NMHDR

class CCmdTarget;
class CCmdUI;

// Command codes used in OnCmdMsg besides the control notification codes.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

// The window messages that carry commands and notifications.
inline constexpr UINT AFX_WM_COMMAND = 0x0111;
inline constexpr UINT AFX_WM_NOTIFY = 0x004E;

// What a command handler is given: for commands and control notifications the
// id in wParam; for update handlers the CCmdUI in extra; for WM_NOTIFY entries
// the AFX_NOTIFY in extra; for window messages wParam and lParam as sent.
using AFX_THUNK = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, void* extra);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // AFX_WM_COMMAND, AFX_WM_NOTIFY or a window message
  int nCode;      // CN_COMMAND, CN_UPDATE_COMMAND_UI, a notification code, or 0
  UINT nID;       // first control or command id (0 for window messages)
  UINT nLastID;   // last id of a range (= nID otherwise)
  AFX_THUNK pfn;  // null ends the table
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// Filled by OnCmdMsg when the caller only asks whether a handler exists.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

#define DECLARE_MESSAGE_MAP()                       \
 protected:                                         \
  static const AFX_MSGMAP* GetThisMessageMap();     \
  const AFX_MSGMAP* GetMessageMap() const override; \
                                                    \
 private:

#define BEGIN_MESSAGE_MAP(the_class, base_class)       \
  const AFX_MSGMAP* the_class::GetMessageMap() const { \
    return GetThisMessageMap();                        \
  }                                                    \
  const AFX_MSGMAP* the_class::GetThisMessageMap() {   \
    using ThisClass [[maybe_unused]] = the_class;      \
    using TheBaseClass [[maybe_unused]] = base_class;  \
    static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                        \
  { 0, 0, 0, 0, nullptr }                                                        \
  }                                                                              \
  ;                                                                              \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
  return &map;                                                                   \
  }

#define SCANDESK_THUNK(body)                                                         \
  [](CCmdTarget* target_, WPARAM wParam_, LPARAM lParam_, void* extra_) -> LRESULT { \
    (void)target_;                                                                   \
    (void)wParam_;                                                                   \
    (void)lParam_;                                                                   \
    (void)extra_;                                                                    \
    body                                                                             \
  }
#define SCANDESK_THIS (static_cast<ThisClass*>(target_))

#define ON_COMMAND(id, member)                                                \
  {                                                                           \
    AFX_WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), \
        SCANDESK_THUNK(SCANDESK_THIS->member(); return 1;)                    \
  }                                                                           \
  ,
#define ON_COMMAND_RANGE(first, last, member)                                        \
  {                                                                                  \
    AFX_WM_COMMAND, CN_COMMAND, static_cast<UINT>(first), static_cast<UINT>(last),   \
        SCANDESK_THUNK(SCANDESK_THIS->member(static_cast<UINT>(wParam_)); return 1;) \
  }                                                                                  \
  ,
// A command handler BOOL f(UINT id) that may decline: FALSE lets the command
// travel on to the next target.
#define ON_COMMAND_EX(id, member)                                                         \
  {                                                                                       \
    AFX_WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id),             \
        SCANDESK_THUNK(return SCANDESK_THIS->member(static_cast<UINT>(wParam_)) ? 1 : 0;) \
  }                                                                                       \
  ,
#define ON_COMMAND_EX_RANGE(first, last, member)                                          \
  {                                                                                       \
    AFX_WM_COMMAND, CN_COMMAND, static_cast<UINT>(first), static_cast<UINT>(last),        \
        SCANDESK_THUNK(return SCANDESK_THIS->member(static_cast<UINT>(wParam_)) ? 1 : 0;) \
  }                                                                                       \
  ,
#define ON_UPDATE_COMMAND_UI(id, member)                                                \
  {                                                                                     \
    AFX_WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id), \
        SCANDESK_THUNK(SCANDESK_THIS->member(static_cast<CCmdUI*>(extra_)); return 1;)  \
  }                                                                                     \
  ,
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, member)                                      \
  {                                                                                          \
    AFX_WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(first), static_cast<UINT>(last), \
        SCANDESK_THUNK(SCANDESK_THIS->member(static_cast<CCmdUI*>(extra_)); return 1;)       \
  }                                                                                          \
  ,
// A control notification that arrives through WM_COMMAND (button clicks,
// combo box selection changes ...).
#define ON_CONTROL(code, id, member)                                                      \
  {                                                                                       \
    AFX_WM_COMMAND, static_cast<int>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
        SCANDESK_THUNK(SCANDESK_THIS->member(); return 1;)                                \
  }                                                                                       \
  ,
#define ON_NOTIFY(code, id, member)                                                      \
  {                                                                                      \
    AFX_WM_NOTIFY, static_cast<int>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
        SCANDESK_THUNK(AFX_NOTIFY* n_ = static_cast<AFX_NOTIFY*>(extra_);                \
                       SCANDESK_THIS->member(n_->pNMHDR, n_->pResult); return 1;)        \
  }                                                                                      \
  ,
// A notification handler BOOL f(UINT id, NMHDR*, LRESULT*) for a range of
// control ids that may decline: FALSE lets the notification travel on.
#define ON_NOTIFY_EX_RANGE(code, first, last, member)                                                   \
  {                                                                                                     \
    AFX_WM_NOTIFY, static_cast<int>(code), static_cast<UINT>(first), static_cast<UINT>(last),           \
        SCANDESK_THUNK(                                                                                 \
            AFX_NOTIFY* n_ = static_cast<AFX_NOTIFY*>(extra_);                                          \
            return SCANDESK_THIS->member(static_cast<UINT>(wParam_), n_->pNMHDR, n_->pResult) ? 1 : 0;) \
  }                                                                                                     \
  ,
// A window message with the raw handler signature LRESULT f(WPARAM, LPARAM).
#define ON_MESSAGE(message, member)                                                                        \
  { static_cast<UINT>(message), 0, 0, 0, SCANDESK_THUNK(return SCANDESK_THIS->member(wParam_, lParam_);) } \
  ,
