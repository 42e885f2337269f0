// What a user does to the controls, for the operator in tests and for a
// display presenter. Each action runs on the control's own thread (the call
// waits for it there), changes the control as the mouse or keyboard would and
// sends the notifications that action sends, unlike the control's messages
// (CB_SETCURSEL, TCM_SETCURSEL ... notify nobody). An action on a control that
// is disabled or hidden, of another kind, or on an item that does not exist
// does nothing and gives false.
#pragma once

#include <string>

#include <win/base_types.h>

namespace winplat {

// Picks an item of a combo box or list box (its list dropped down and
// closed again for a combo box).
bool UserChooseItem(HWND control, int index);
// Clicks a tab; false also when the parent vetoed the change.
bool UserSelectTab(HWND tab, int index);
// Drags a trackbar's thumb to a position (clamped to the range).
bool UserDragTrackbar(HWND trackbar, int position);
// Types text into an edit field at the caret, replacing the selection, one
// character at a time (WM_CHAR); '\b' deletes backwards.
bool UserTypeText(HWND edit, const std::string& text);
// Types a value (0-255) into one field (0-3) of an IP-address control.
bool UserEnterAddressField(HWND ip_address, int field, int value);

// Tooltips: the tip of a tool, as when the mouse rests on it. The tool is a
// window added with TTF_IDISHWND, or an id within the window `owner`. Finds
// the tooltip control that has the tool, asks for the text when the tool has
// none of its own, and shows the tip; false when no active tooltip has the
// tool. The text shown is given back.
bool UserShowToolTip(HWND tool_window, std::string* text);
bool UserShowToolTip(HWND owner, UINT_PTR id, std::string* text);
// The text of the tip a tooltip control shows now (empty when none).
std::string ShownToolTipText(HWND tooltip);

}  // namespace winplat
