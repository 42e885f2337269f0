// The program's start: the application object is made once the platform is
// ready, the help library is loaded, the framework runs the application, and
// at the end the help library goes before the application object.
#pragma once

// Returns the program's exit code. Headless, every message box and dialog
// is written to standard error and takes its default answer.
int RunScandesk(int argc, char** argv, bool headless = false);
