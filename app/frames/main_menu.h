// The main window's menu bar, built at run time from the language texts.
#pragma once

#include "app/frames/frame_switches.h"

#include <windows.h>

// A new menu bar of the File, View, Page, Settings and Help popups, with the
// items the switches allow; null when a menu cannot be made. The caller owns
// it (a window's menu bar goes with its window).
HMENU BuildMainMenu(const MainFrameSwitches& switches);
