// The application framework subset the program builds on: gathers its parts.
#pragma once

#include <windows.h>

#include <afx/cmd_target.h>
#include <afx/cstring.h>
#include <afx/cstring_array.h>
#include <afx/object.h>
#include <afx/win_app.h>
#include <afx/wnd.h>
#include <afx/wnd_messages.h>
