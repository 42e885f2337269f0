#include "image/tifftools/tiff_file_access.h"

#include "image/files/file_access.h"

namespace tifftools {

FileHandle::FileHandle(const char* path, Access access) {
  const DWORD rights = access == Access::kReadShared ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const DWORD share = access == Access::kReadShared ? FILE_SHARE_READ : 0;
  // A file another process holds (a viewer, the driver still writing) is
  // waited for a while before the open fails.
  handle_ = OpenFileRetry(path, rights, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool FileHandle::Close() {
  if (!IsOpen()) return false;
  const BOOL closed = CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  return closed != 0;
}

bool FileSize(HANDLE file, std::uint64_t* size) {
  DWORD high = 0;
  SetLastError(0);
  const DWORD low = GetFileSize(file, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != 0) return false;
  *size = std::uint64_t{high} << 32 | low;
  return true;
}

bool FilePosition(HANDLE file, std::uint64_t* position) {
  LONG high = 0;
  SetLastError(0);
  const DWORD low = SetFilePointer(file, 0, &high, FILE_CURRENT);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != 0) return false;
  *position = std::uint64_t(std::uint32_t(high)) << 32 | low;
  return true;
}

bool SeekTo(HANDLE file, std::uint64_t position) {
  LONG high = static_cast<LONG>(position >> 32);
  SetLastError(0);
  const DWORD low = SetFilePointer(file, static_cast<LONG>(position & 0xFFFFFFFFu), &high, FILE_BEGIN);
  return !(low == INVALID_SET_FILE_POINTER && GetLastError() != 0);
}

bool ReadAt(HANDLE file, std::uint64_t position, void* data, std::size_t size) {
  if (size > 0xFFFFFFFFu || !SeekTo(file, position)) return false;
  DWORD got = 0;
  return ReadFile(file, data, static_cast<DWORD>(size), &got, nullptr) && got == size;
}

bool WriteAt(HANDLE file, std::uint64_t position, const void* data, std::size_t size) {
  if (size > 0xFFFFFFFFu || !SeekTo(file, position)) return false;
  DWORD put = 0;
  return WriteFile(file, data, static_cast<DWORD>(size), &put, nullptr) && put == size;
}

bool ReadU16At(HANDLE file, std::uint64_t position, std::uint16_t* value) {
  std::uint8_t b[2];
  if (!ReadAt(file, position, b, 2)) return false;
  *value = LoadU16(b);
  return true;
}

bool ReadU32At(HANDLE file, std::uint64_t position, std::uint32_t* value) {
  std::uint8_t b[4];
  if (!ReadAt(file, position, b, 4)) return false;
  *value = LoadU32(b);
  return true;
}

bool WriteU32At(HANDLE file, std::uint64_t position, std::uint32_t value) {
  std::uint8_t b[4];
  StoreU32(b, value);
  return WriteAt(file, position, b, 4);
}

}  // namespace tifftools
