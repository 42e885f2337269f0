// The single-page scan's worker: it starts the scanner for one sheet, reads
// every image of it and sends each to the main window (WM_APP_SCANPAGE with
// the page's status and a PageMessage), then always sends its end (the
// driver's end code and no page; 0 when the sheet ended normally after its
// images). Every page the driver gave is handed on or handed back.
#pragma once

#include "app/scanner/scanner.h"

#include <windows.h>

// The thread procedure; its argument is the main window. Returns 1.
DWORD WINAPI ScanPageThread(LPVOID main_window);

// Sends one scan message to the main window and waits until it was handled;
// false when the window was gone, so nobody took the page.
bool SendScanMessage(HWND main_window, int status, struct PageMessage* message);

// Hands a page message's driver page back and frees its blocks.
void DiscardPageMessage(struct PageMessage* message);

// Shared by the scan workers, for the page just read:
// The page's code line when the driver reads code lines and this page has
// one: a heap MicrText, else null. Text and flag start empty for every page,
// so a failed query never passes on the previous cheque's line. The result
// of the query of the reading switch, or kErrOutOfMemory when the code line
// cannot be kept.
KdxResult ReadCodeLine(CScanner& scanner, struct MicrText** code_line);
// The OCR-length query's result; a text of the page goes into the OCR log.
KdxResult LogOcrText(CScanner& scanner);
// Reads the next page and its code line into a new PageMessage: kOk with
// *message set, or the driver's code with *message null and nothing left
// over (a page whose code-line query failed has gone back). A block of the
// page that cannot be had (record, message, code line) gives kErrOutOfMemory,
// the page read so far handed back. note() is told "Before KdxReadPage" and
// "After KdxReadPage".
KdxResult ReadPageMessage(CScanner& scanner, struct PageMessage** message, void (*note)(const char* text));

// For tests: after `allocations` more page blocks, the next one cannot be had
// (once); negative: every one can.
void FailPageAllocationAfter(int allocations);
