/*
 * Supplies the streams with file and heap services built on Win32 calls, handed out as one
 * constant table of functions. Opening yields a file object that owns its handle until it is
 * closed or destroyed. Failures come back as null, false or -1.
 */
#include "os_calls.h"

#include <windows.h>

namespace {

HANDLE OpenHandle(const char* name, JbigFileMode mode) {
  // Sharing stays 0 except for reading, so creating or updating fails while another handle to the
  // file is open.
  DWORD access = 0, share = 0, disposition = OPEN_EXISTING;
  switch (mode) {
    case JbigFileMode::kCreate:
      access = GENERIC_WRITE;
      disposition = CREATE_ALWAYS;
      break;
    case JbigFileMode::kRead:
      access = GENERIC_READ;
      share = FILE_SHARE_READ;
      break;
    case JbigFileMode::kUpdate:
      access = GENERIC_READ | GENERIC_WRITE;
      break;
  }
  const DWORD flags = (mode == JbigFileMode::kCreate ? FILE_ATTRIBUTE_NORMAL : 0) | FILE_FLAG_SEQUENTIAL_SCAN;
  const HANDLE h = CreateFileA(name, access, share, nullptr, disposition, flags, nullptr);
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

class WindowsFile final : public JbigFile {
 public:
  explicit WindowsFile(HANDLE handle) : handle_(handle) {}
  ~WindowsFile() override { Close(); }

  // A short count is not an error: at the end of the file the result is 0, and -1 means the call
  // failed.
  std::int64_t Read(void* buffer, std::uint32_t n) override {
    DWORD got = 0;
    if (!ReadFile(handle_, buffer, n, &got, nullptr)) return -1;
    return got;
  }
  std::int64_t Write(const void* bytes, std::uint32_t n) override {
    DWORD put = 0;
    if (!WriteFile(handle_, bytes, n, &put, nullptr)) return -1;
    return put;
  }
  std::int64_t Seek(std::int64_t offset, JbigSeekOrigin origin) override {
    const DWORD method = origin == JbigSeekOrigin::Begin     ? FILE_BEGIN
                         : origin == JbigSeekOrigin::Current ? FILE_CURRENT
                                                             : FILE_END;
    LONG high = static_cast<LONG>(offset >> 32);
    SetLastError(NO_ERROR);
    const DWORD low = SetFilePointer(handle_, static_cast<LONG>(offset & 0xFFFFFFFF), &high, method);
    // 0xFFFFFFFF is also a valid low half, as at position 0x1FFFFFFFF, so only the error code,
    // cleared beforehand, tells failure from success.
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return -1;
    // Each half is widened unsigned, so a low half with its top bit set cannot spill into the high
    // one: high 1 and low 0x80000000 give 0x180000000.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(high)) << 32) | low);
  }
  bool Close() override {
    // A second close succeeds and does nothing, which lets the destructor follow an explicit
    // close.
    if (!handle_) return true;
    const bool closed = CloseHandle(handle_) != FALSE;
    handle_ = nullptr;
    return closed;
  }

 private:
  HANDLE handle_;
};

std::unique_ptr<JbigFile> OpenFile(const char* name, JbigFileMode mode) {
  const HANDLE h = OpenHandle(name, mode);
  if (!h) return nullptr;
  return std::make_unique<WindowsFile>(h);
}

std::int64_t FileSize(const char* name) {
  const HANDLE file = OpenHandle(name, JbigFileMode::kRead);
  if (!file) return -1;
  DWORD high = 0;
  SetLastError(NO_ERROR);
  const DWORD low = GetFileSize(file, &high);
  CloseHandle(file);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return -1;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

void* Reallocate(void* block, std::size_t bytes) {
  // HeapReAlloc needs an existing block, so the first allocation goes to HeapAlloc. When growing
  // fails the result is null and the old block remains valid, still to be released.
  if (!block) return HeapAlloc(GetProcessHeap(), 0, bytes);
  return HeapReAlloc(GetProcessHeap(), 0, block, bytes);
}

void Release(void* block) {
  HeapFree(GetProcessHeap(), 0, block);
}

const JbigStreamServices kWindowsServices{&OpenFile, &FileSize, &Reallocate, &Release};

}  // namespace

const JbigStreamServices* jbigWindowsStreamServices() {
  return &kWindowsServices;
}
