// A scanned page that is kept in its file joins the page list.
#pragma once

class CTestApp;

// Appends the page's path and code line (or "") to the page list, keeping
// FileArray and MicrList parallel, and moves the page counters, the window
// counter and the file counter on.
void ListKeptPage(CTestApp& app, const char* path, const char* code_line);
