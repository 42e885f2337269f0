// The window procedures of the control classes the window layer registers.
#pragma once

#include "control.h"

namespace winplat::controls {

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK TabControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK IpAddressProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// The open list of a combo box, a popup of its own.
inline constexpr char kComboListClass[] = "ComboLBox";
LRESULT CALLBACK ComboListProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ToolTipProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace winplat::controls
