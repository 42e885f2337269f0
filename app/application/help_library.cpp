/*
 * Loads the help DLL through the shared-library loader and frees it again, doing nothing for a
 * null handle.
 */
#include "app/application/help_library.h"

#include "image/files/file_access.h"

HMODULE HelpLibraryHandle = nullptr;

HMODULE LoadHelpLibrary() {
  return LoadSharedLibrary("velhelp.dll");
}

void FreeHelpLibrary(HMODULE handle) {
  if (handle) FreeLibrary(handle);
}
