// Special folders, as the shell library reports them:
//   application data      $XDG_CONFIG_HOME, else ~/.config
//   program files, common files   the install prefix's lib/scandesk/ (the
//                         program's ../lib/scandesk), or $SCANDESK_PROGRAM_FILES
//                         when set
#pragma once

#include <win/base_types.h>

#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_PROGRAM_FILES_COMMON 0x002B

extern "C" {
// Fills path (MAX_PATH bytes) with the folder; with create, makes it when
// missing. FALSE for an unknown folder or one whose name does not fit.
BOOL WINAPI SHGetSpecialFolderPathA(HWND owner, LPSTR path, int csidl, BOOL create);
}
