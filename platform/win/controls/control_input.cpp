// The user actions on controls: each goes to the control's own thread.
#include "control.h"

namespace winplat {

using namespace controls;

// SendMessageA waits for the control's thread, so the answer is the control's own. False means out
// of reach or refused, as a combo box refuses an index without an item.
bool UserChooseItem(HWND control, int index) {
  return UserCanReach(control) && SendMessageA(control, kUserChooseItem, static_cast<WPARAM>(index), 0) != 0;
}

bool UserSelectTab(HWND tab, int index) {
  return UserCanReach(tab) && SendMessageA(tab, kUserSelectTab, static_cast<WPARAM>(index), 0) != 0;
}

// The cast through INT_PTR keeps the sign of a negative position.
bool UserDragTrackbar(HWND trackbar, int position) {
  return UserCanReach(trackbar) && SendMessageA(trackbar, kUserDragTrackbar,
                                                static_cast<WPARAM>(static_cast<INT_PTR>(position)), 0) != 0;
}

// Passes the string's address, not a copy; it stays valid because the call returns only after the
// message is handled.
bool UserTypeText(HWND edit, const std::string& text) {
  return UserCanReach(edit) && SendMessageA(edit, kUserTypeText, 0, reinterpret_cast<LPARAM>(&text)) != 0;
}

bool UserEnterAddressField(HWND ip_address, int field, int value) {
  return UserCanReach(ip_address) && SendMessageA(ip_address, kUserEnterField, static_cast<WPARAM>(field),
                                                  static_cast<LPARAM>(value)) != 0;
}

}  // namespace winplat
