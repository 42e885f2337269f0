/*
 * Wraps the Win32 file and process-heap calls so that a failed open gives null and a failed
 * transfer, size query or seek gives -1. Sizes and positions are signed 64-bit values, split into
 * and joined from the 32-bit halves the API uses.
 */
#include "os_calls.h"

namespace {

// CreateFileA reports failure as INVALID_HANDLE_VALUE, which is not null; folding it lets callers
// test with !file.
HANDLE Valid(HANDLE h) { return h == INVALID_HANDLE_VALUE ? nullptr : h; }

}  // namespace

HANDLE jbigCreateFile(const char* name) {
  return Valid(CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

HANDLE jbigOpenFile(const char* name, int mode) {
  DWORD access = 0;
  DWORD share = 0;
  switch (mode) {
    case 0:
      access = GENERIC_READ;
      share = FILE_SHARE_READ;
      break;
    case 1:
      access = GENERIC_WRITE;
      break;
    case 2:
      access = GENERIC_READ | GENERIC_WRITE;
      break;
    default:
      return nullptr;
  }
  return Valid(CreateFileA(name, access, share, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

std::int64_t jbigFileSize(const char* name) {
  HANDLE file = jbigOpenFile(name, 0);
  if (!file) return -1;
  DWORD high = 0;
  SetLastError(NO_ERROR);
  const DWORD low = GetFileSize(file, &high);
  CloseHandle(file);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return -1;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

std::int64_t jbigReadFile(HANDLE file, void* buffer, std::uint32_t n) {
  DWORD got = 0;
  // Reaching the end of the file is no failure: the count is then short or 0, so callers must
  // compare it with n.
  if (!ReadFile(file, buffer, n, &got, nullptr)) return -1;
  return got;
}

std::int64_t jbigWriteFile(HANDLE file, const void* bytes, std::uint32_t n) {
  DWORD put = 0;
  if (!WriteFile(file, bytes, n, &put, nullptr)) return -1;
  return put;
}

std::int64_t jbigSeekFile(HANDLE file, std::int64_t offset, DWORD origin) {
  // The shift keeps the sign: offset -10 becomes high -1 and low 0xFFFFFFF6, so backward seeks
  // work.
  LONG high = static_cast<LONG>(offset >> 32);
  // 0xFFFFFFFF is also a valid low half, so the last error decides, and it must be cleared
  // beforehand.
  SetLastError(NO_ERROR);
  const DWORD low = SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFF), &high, origin);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return -1;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(high)) << 32) | low);
}

std::uint32_t jbigCloseHandle(HANDLE file) { return CloseHandle(file) ? 0 : kJbigStreamFailure; }

void* jbigHeapAlloc(std::size_t bytes) { return HeapAlloc(GetProcessHeap(), 0, bytes); }

void* jbigHeapReAlloc(void* block, std::size_t bytes) {
  // HeapReAlloc needs an existing block. When it fails, the old block stays allocated and still
  // belongs to the caller.
  if (!block) return jbigHeapAlloc(bytes);
  return HeapReAlloc(GetProcessHeap(), 0, block, bytes);
}
