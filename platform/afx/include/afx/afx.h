// The application framework subset the program builds on: gathers its parts.
#pragma once

#include <windows.h>

#include <afx/afx_ids.h>
#include <afx/cmd_target.h>
#include <afx/command_line.h>
#include <afx/control_bars.h>
#include <afx/controls.h>
#include <afx/cstring.h>
#include <afx/cstring_array.h>
#include <afx/dc.h>
#include <afx/dialog.h>
#include <afx/doc_template.h>
#include <afx/document.h>
#include <afx/font.h>
#include <afx/frame_messages.h>
#include <afx/frame_wnd.h>
#include <afx/gdi_object.h>
#include <afx/geometry.h>
#include <afx/mdi_wnd.h>
#include <afx/menu.h>
#include <afx/object.h>
#include <afx/print_info.h>
#include <afx/scroll_view.h>
#include <afx/toolbar_resource.h>
#include <afx/view.h>
#include <afx/win_app.h>
#include <afx/wnd.h>
#include <afx/wnd_messages.h>
