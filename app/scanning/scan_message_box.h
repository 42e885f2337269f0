// Message boxes that the scanner's panel buttons can answer: while one is up,
// a hook of its thread sees the panel messages the main window passes on to
// it. Button 1 pressed answers OK, any other button pressed Cancel; button 1
// held gives the scanner its one-shot command.
#pragma once

#include <windows.h>

// The box's result. Each thread has its own hook, so a box on a driver thread
// and one on the user-interface thread both answer the panel.
int HookedMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
// The box the scanning code shows driver texts and warnings in.
int ShowScanMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

LRESULT CALLBACK MessageBoxHookProc(int code, WPARAM wparam, LPARAM lparam);
