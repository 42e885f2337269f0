// Conversions between UTF-16 and the byte code page. UTF-8 stands in for the
// ANSI code page here, so CP_ACP and CP_UTF8 mean the same.
#pragma once

#include <win/base_types.h>

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_UTF8 65001u

extern "C" {
// As on Windows: with a size of 0 the size needed is returned; a length of -1
// takes the source up to and including its terminating zero; on too small a
// buffer 0 is returned with ERROR_INSUFFICIENT_BUFFER. Unpaired surrogates and
// invalid UTF-8 become U+FFFD.
int WINAPI WideCharToMultiByte(UINT code_page, DWORD flags, const WCHAR* wide, int wide_length, LPSTR bytes,
                               int byte_size, LPCSTR default_char, LPBOOL used_default_char);
int WINAPI MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR bytes, int byte_length, WCHAR* wide,
                               int wide_size);
}
