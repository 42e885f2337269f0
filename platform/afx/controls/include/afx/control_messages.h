// Message-map entries for the notifications controls send through
// WM_COMMAND, each calling a handler without arguments: void OnX().
#pragma once

#include <afx/message_map.h>

#include <windows.h>

// BN_CLICKED is 0, the code a menu command carries too, so a button and a menu item with the same
// id reach the same entry.
#define ON_BN_CLICKED(id, member) ON_CONTROL(BN_CLICKED, id, member)
#define ON_BN_DOUBLECLICKED(id, member) ON_CONTROL(BN_DOUBLECLICKED, id, member)
// Sent after the changed text is drawn, whereas EN_UPDATE comes before drawing. Setting the text
// of a one-line field from code triggers it as well.
#define ON_EN_CHANGE(id, member) ON_CONTROL(EN_CHANGE, id, member)
#define ON_EN_UPDATE(id, member) ON_CONTROL(EN_UPDATE, id, member)
#define ON_EN_SETFOCUS(id, member) ON_CONTROL(EN_SETFOCUS, id, member)
#define ON_EN_KILLFOCUS(id, member) ON_CONTROL(EN_KILLFOCUS, id, member)
#define ON_EN_MAXTEXT(id, member) ON_CONTROL(EN_MAXTEXT, id, member)
// Sent for the user's choices, not for a selection made with SetCurSel.
#define ON_CBN_SELCHANGE(id, member) ON_CONTROL(CBN_SELCHANGE, id, member)
#define ON_CBN_SELENDOK(id, member) ON_CONTROL(CBN_SELENDOK, id, member)
#define ON_CBN_DROPDOWN(id, member) ON_CONTROL(CBN_DROPDOWN, id, member)
#define ON_CBN_CLOSEUP(id, member) ON_CONTROL(CBN_CLOSEUP, id, member)
#define ON_CBN_EDITCHANGE(id, member) ON_CONTROL(CBN_EDITCHANGE, id, member)
// List boxes send their notifications to the parent only when created with LBS_NOTIFY.
#define ON_LBN_SELCHANGE(id, member) ON_CONTROL(LBN_SELCHANGE, id, member)
#define ON_LBN_DBLCLK(id, member) ON_CONTROL(LBN_DBLCLK, id, member)
// Needs a static control created with SS_NOTIFY; without that style clicks pass it by.
#define ON_STN_CLICKED(id, member) ON_CONTROL(STN_CLICKED, id, member)
