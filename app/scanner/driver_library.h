// Finding and loading the scanner driver library.
#pragma once

#include <windows.h>

// Loads the driver from, in this order: the maker's folder below the
// program-files folder the shell reports, the same below the machine's
// "ProgramFilesDir" registry value, then by its plain name from the program's
// own library folder. Never from the current directory. Null when none loads.
HMODULE LoadDriverLibrary();
