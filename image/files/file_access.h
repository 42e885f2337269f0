// The program's file helpers over the Windows layer: registry reads, the
// retrying CreateFileA and the loader of the maker's shared libraries. The
// retrying stream open and the retry wait they share are the image core's
// (image/io/file_open.h), which needs no Windows layer.
#pragma once

#include <cstdio>

#include <windows.h>

#include "image/io/file_open.h"

// One text value (REG_SZ) below HKEY_LOCAL_MACHINE; a null value name reads
// the key's default value. `size` holds the buffer's size in bytes on entry
// and the bytes stored on return. Results: 0 success (the text with its
// terminating zero); -1 the value is not text; 3 the key does not exist;
// otherwise the Windows error of the read (2 for a missing value). Never
// creates a key.
LONG GetHklmString(LPCSTR key_path, LPSTR buffer, LPCSTR value_name, LPDWORD size);

// CreateFileA with retries while the file is held without sharing: every
// 100 ms through scandesk::SetRetrySleep's wait, up to 100 times.
HANDLE OpenFileRetry(LPCSTR name, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                     DWORD disposition, DWORD flags_and_attributes, HANDLE template_file);

// Finds and loads one of the maker's shared libraries ("velhelp.dll"): a name
// with a folder only from there; otherwise the places the maker's installers
// use (registry "SOFTWARE\Tarsk Electronics Inc.\Shared Files", the program
// files and common files folders), then our own library folder. Never from
// the current directory. The caller frees the handle with FreeLibrary.
HMODULE LoadSharedLibrary(LPCSTR name);
