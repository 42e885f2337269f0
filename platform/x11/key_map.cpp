/*
 * Turns an X key symbol into a Win32 virtual-key code, or 0 when it has no entry here. Letters,
 * digits, F1 to F12 and keypad digits are numbered in a row on both sides, so an offset maps them;
 * a switch handles the rest. Several symbols may share one code, and the function keeps no state.
 */
#include "key_map.h"

#include <win/input.h>

#include <X11/keysym.h>

namespace winplat::x11 {

int VirtualKeyOf(unsigned long keysym) {
  // Both letter cases give the code of the capital: XK_c and XK_C become 'C'.
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>('A' + (keysym - XK_A));
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>('0' + (keysym - XK_0));
  // XK_F10, for example, lies 9 after XK_F1 and gives VK_F10.
  if (keysym >= XK_F1 && keysym <= XK_F12) return VK_F1 + static_cast<int>(keysym - XK_F1);
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return 0x60 + static_cast<int>(keysym - XK_KP_0);  // VK_NUMPAD0..9
  switch (keysym) {
    case XK_BackSpace:
      return VK_BACK;
    case XK_Tab:
    // Shift with Tab usually arrives as this symbol.
    case XK_ISO_Left_Tab:
      return VK_TAB;
    case XK_Return:
    case XK_KP_Enter:
      return VK_RETURN;
    case XK_Shift_L:
    case XK_Shift_R:
      return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
      return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
      return VK_MENU;
    case XK_Caps_Lock:
      return VK_CAPITAL;
    case XK_Escape:
      return VK_ESCAPE;
    case XK_space:
      return VK_SPACE;
    case XK_Prior:
    case XK_KP_Prior:
      return VK_PRIOR;
    case XK_Next:
    case XK_KP_Next:
      return VK_NEXT;
    case XK_End:
    case XK_KP_End:
      return VK_END;
    case XK_Home:
    case XK_KP_Home:
      return VK_HOME;
    case XK_Left:
    case XK_KP_Left:
      return VK_LEFT;
    case XK_Up:
    case XK_KP_Up:
      return VK_UP;
    case XK_Right:
    case XK_KP_Right:
      return VK_RIGHT;
    case XK_Down:
    case XK_KP_Down:
      return VK_DOWN;
    case XK_Insert:
    case XK_KP_Insert:
      return VK_INSERT;
    case XK_Delete:
    case XK_KP_Delete:
      return VK_DELETE;
    case XK_KP_Add:
      return VK_ADD;
    case XK_KP_Subtract:
      return VK_SUBTRACT;
    // Both symbols of one key on a US keyboard share its code.
    case XK_plus:
    case XK_equal:
      return VK_OEM_PLUS;
    case XK_minus:
    case XK_underscore:
      return VK_OEM_MINUS;
    case XK_Num_Lock:
      return VK_NUMLOCK;
    case XK_Scroll_Lock:
      return VK_SCROLL;
    default:
      return 0;
  }
}

}  // namespace winplat::x11
