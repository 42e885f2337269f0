// Threads, synchronisation, message queues, windows, timers, hooks, input
// state and dialogs: the window and message core of the platform layer.
#pragma once

#include <win/common_controls.h>
#include <win/control_input.h>
#include <win/controls.h>
#include <win/cursor.h>
#include <win/dialogs.h>
#include <win/help.h>
#include <win/hooks.h>
#include <win/input.h>
#include <win/mdi.h>
#include <win/menus.h>
#include <win/messages.h>
#include <win/placement.h>
#include <win/resources.h>
#include <win/scroll_bars.h>
#include <win/sync.h>
#include <win/threads.h>
#include <win/timers.h>
#include <win/user_ext.h>
#include <win/window.h>
