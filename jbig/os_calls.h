// The operating-system calls of the library, one thin operation each, so that
// every file and heap call goes through one place.
#pragma once

#include <windows.h>

#include <cstdint>

inline constexpr std::uint32_t kJbigStreamFailure = 0x80000000u;

// Creates (or empties) a file for writing without sharing; null on failure.
HANDLE jbigCreateFile(const char* name);
// Opens an existing file: mode 0 read (shared read), 1 write, 2 read and write
// (both unshared); null for another mode or on failure.
HANDLE jbigOpenFile(const char* name, int mode);
// The size of a named file; -1 when it cannot be opened.
std::int64_t jbigFileSize(const char* name);
// Bytes moved, or -1.
std::int64_t jbigReadFile(HANDLE file, void* buffer, std::uint32_t n);
std::int64_t jbigWriteFile(HANDLE file, const void* bytes, std::uint32_t n);
// The new position, or -1.
std::int64_t jbigSeekFile(HANDLE file, std::int64_t offset, DWORD origin);
// 0, or kJbigStreamFailure.
std::uint32_t jbigCloseHandle(HANDLE file);
void* jbigHeapAlloc(std::size_t bytes);
// Allocates when no block is given.
void* jbigHeapReAlloc(void* block, std::size_t bytes);
