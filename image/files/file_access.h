// File access helpers and the loader of the maker's shared libraries.
//
// Files that the scanner driver or another program may still be writing, or
// that a viewer holds open, are the reason for the retries: while another
// open of ours holds a file without sharing, the open is tried again every
// 100 ms, up to 100 times (about 10 seconds). Any other failure returns at
// once.
#pragma once

#include <cstdio>

#include <windows.h>

// One text value (REG_SZ) below HKEY_LOCAL_MACHINE; a null value name reads
// the key's default value. `size` holds the buffer's size in bytes on entry
// and the bytes stored on return. Results: 0 success (the text with its
// terminating zero); -1 the value is not text; 3 the key does not exist;
// otherwise the Windows error of the read (2 for a missing value). Never
// creates a key.
LONG GetHklmString(LPCSTR key_path, LPSTR buffer, LPCSTR value_name, LPDWORD size);

// CreateFileA with retries while the file is held without sharing.
HANDLE OpenFileRetry(LPCSTR name, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                     DWORD disposition, DWORD flags_and_attributes, HANDLE template_file);

// Opens a stream the way the Windows runtime's fopen_s does (a reading
// stream shares reading, a writing stream shares nothing) with retries
// while the file is held. 0 success, else an errno value: 13 (EACCES) when
// the file stayed held, or at once for a permanent refusal.
int FOpenRetry(FILE** stream, const char* name, const char* mode);

// Finds and loads one of the maker's shared libraries ("velhelp.dll"): a name
// with a folder only from there; otherwise the places the maker's installers
// use (registry "SOFTWARE\Tarsk Electronics Inc.\Shared Files", the program
// files and common files folders), then our own library folder. Never from
// the current directory. The caller frees the handle with FreeLibrary.
HMODULE LoadSharedLibrary(LPCSTR name);

namespace scandesk {

// The wait between two attempts of the retrying opens; tests replace it so
// that a long hold runs fast. Returns the previous one.
using RetrySleep = void (*)(DWORD milliseconds);
RetrySleep SetRetrySleep(RetrySleep sleep);

}  // namespace scandesk
