// The help library, loaded before start-up and freed at exit before the
// application object goes.
#pragma once

#include <windows.h>

// Null when the help library was not found.
extern HMODULE HelpLibraryHandle;

HMODULE LoadHelpLibrary();
void FreeHelpLibrary(HMODULE handle);
