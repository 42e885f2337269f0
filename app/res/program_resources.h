// The program's resources: the main window's menu, accelerators, icon and
// title (id 128), the page windows' strings (id 134), the three toolbars'
// button lists, the status bar's panes and the dialog templates.
// RegisterProgramResources makes them known to the framework; registering
// again changes nothing.
#pragma once

#include "app/res/command_ids.h"

#include <afx/afx_ids.h>
#include <windows.h>

#include <span>

// Toolbar buttons left to right, 0 a separator. 128 is the main toolbar with
// the scanner's command button; 129 lacks that button; 157 adds the button
// for a scan with override.
inline constexpr UINT kToolbarMainButtons[] = {ID_FILE_OPEN,
                                               ID_SAVE_AS,
                                               ID_FILE_PRINT,
                                               0,
                                               ID_FIT_WIDTH,
                                               ID_FIT_WINDOW,
                                               ID_ZOOM_IN,
                                               ID_ZOOM_OUT,
                                               ID_ROTATE_LEFT,
                                               ID_ROTATE_RIGHT,
                                               0,
                                               ID_PREV_PAGE,
                                               ID_NEXT_PAGE,
                                               0,
                                               ID_SCANNER_SETTING,
                                               0,
                                               ID_SCAN_BATCH_FILE,
                                               ID_SCAN_PAGE,
                                               0,
                                               ID_SCANNER_COMMAND,
                                               ID_SHOW_HELP};
inline constexpr UINT kToolbarNoPanelButtons[] = {ID_FILE_OPEN,
                                                  ID_SAVE_AS,
                                                  ID_FILE_PRINT,
                                                  0,
                                                  ID_FIT_WIDTH,
                                                  ID_FIT_WINDOW,
                                                  ID_ZOOM_IN,
                                                  ID_ZOOM_OUT,
                                                  ID_ROTATE_LEFT,
                                                  ID_ROTATE_RIGHT,
                                                  0,
                                                  ID_PREV_PAGE,
                                                  ID_NEXT_PAGE,
                                                  0,
                                                  ID_SCANNER_SETTING,
                                                  0,
                                                  ID_SCAN_BATCH_FILE,
                                                  ID_SCAN_PAGE,
                                                  0,
                                                  ID_SHOW_HELP};
inline constexpr UINT kToolbarOverrideButtons[] = {ID_FILE_OPEN,
                                                   ID_SAVE_AS,
                                                   ID_FILE_PRINT,
                                                   0,
                                                   ID_FIT_WIDTH,
                                                   ID_FIT_WINDOW,
                                                   ID_ZOOM_IN,
                                                   ID_ZOOM_OUT,
                                                   ID_ROTATE_LEFT,
                                                   ID_ROTATE_RIGHT,
                                                   0,
                                                   ID_PREV_PAGE,
                                                   ID_NEXT_PAGE,
                                                   0,
                                                   ID_SCANNER_SETTING,
                                                   0,
                                                   ID_SCAN_BATCH_FILE,
                                                   ID_SCAN_PAGE,
                                                   ID_SCAN_PAGE_OVERRIDE,
                                                   0,
                                                   ID_SCANNER_COMMAND,
                                                   ID_SHOW_HELP};
// Toolbar buttons are 32 by 32 pixels.
inline constexpr int kToolbarImageSize = 32;

// The button list of a toolbar resource; empty for an unknown id.
std::span<const UINT> ToolbarButtons(UINT toolbar_id);

// The status bar's panes: the message pane, then the key indicators.
inline constexpr UINT kStatusIndicators[] = {ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS,
                                             ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

void RegisterProgramResources();
