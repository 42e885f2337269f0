// The single-page scan's worker: it starts the scanner for one sheet, reads
// every image of it and sends each to the main window (WM_APP_SCANPAGE with
// the page's status and a PageMessage), then always sends its end (the
// driver's end code and no page; 0 when the sheet ended normally after its
// images). Every page the driver gave is handed on or handed back.
#pragma once

#include <windows.h>

// The thread procedure; its argument is the main window. Returns 1.
DWORD WINAPI ScanPageThread(LPVOID main_window);

// Sends one scan message to the main window and waits until it was handled;
// false when the window was gone, so nobody took the page.
bool SendScanMessage(HWND main_window, int status, struct PageMessage* message);
