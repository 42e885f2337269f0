// The main frame's three switches, fixed when it is made, which choose the
// optional toolbar buttons and menu items.
#pragma once

struct MainFrameSwitches {
  int m_bPanelCommand = 1;   // the scanner's command: menu item and toolbar button
  int m_bOverrideScan = 0;   // a scan with override: menu item and toolbar button
  int m_bSelectScanner = 0;  // the Select Scanner menu item
};
