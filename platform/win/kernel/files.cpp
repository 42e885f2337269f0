// Files through handles. Every open takes a non-blocking flock that stands
// for the Windows share mode (see win/files.h).
#include "file_object.h"
#include "temp_folder.h"

#include <win/errors.h>
#include <win/files.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace winplat {

// The handle table may already have run OnLastHandleClosed; the second call then returns at once
// because fd is -1. For an open refused halfway in CreateFileA, this destructor is what closes the
// descriptor.
FileObject::~FileObject() {
  OnLastHandleClosed();
}

void FileObject::OnLastHandleClosed() {
  if (fd < 0) return;
  // The name goes before the close releases the lock, so an open that comes after the release no
  // longer finds the file under it.
  if (!delete_on_close.empty()) unlink(delete_on_close.c_str());
  close(fd);
  fd = -1;
}

// The descriptor is only lent: the object keeps ownership, so callers must not close it, and it is
// good only while the handle stays open. A handle of another kind and a file already closed both
// end as ERROR_INVALID_HANDLE.
int FileDescriptor(HANDLE file) {
  auto object = LookupHandleAs<FileObject>(file);
  if (!object || object->fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  return object->fd;
}

// Asks for a shared lock, which only an exclusive one can refuse, so true means some open used
// share mode 0. A file that cannot be opened counts as not held. The answer is a snapshot, since
// the probe's own lock ends with its close.
bool IsHeldWithoutSharing(const char* path) {
  // O_NONBLOCK keeps the probe from waiting for a writer when the path is a FIFO.
  const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

}  // namespace winplat

namespace {

bool WantsRead(DWORD access) {
  return access & (GENERIC_READ | GENERIC_ALL | 0x1u);
}
bool WantsWrite(DWORD access) {
  return access & (GENERIC_WRITE | GENERIC_ALL | 0x2u | 0x4u);
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES,
                          DWORD disposition, DWORD flags_and_attributes, HANDLE) {
  if (!name || !*name) return Fail(ERROR_PATH_NOT_FOUND);
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return Fail(ERROR_INVALID_PARAMETER);
  const bool read = WantsRead(access), write = WantsWrite(access);
  if (disposition == TRUNCATE_EXISTING && !write) return Fail(ERROR_INVALID_PARAMETER);

  // O_CLOEXEC also matters for sharing: a flock belongs to the open file description, so a
  // descriptor kept by an executed child would keep the file locked after our close.
  int flags = O_CLOEXEC | O_NOCTTY;
  // Access that asks for neither reading nor writing still opens, as read-only.
  flags |= write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
  // Inside the temp folder a link as the last path component makes open fail with ELOOP, reported
  // below as ERROR_ACCESS_DENIED. Elsewhere links are followed.
  if (winplat::IsInTempFolder(name)) flags |= O_NOFOLLOW;
  // The mode counts only when this call creates the file. Even with 0444 the descriptor being
  // opened can still write.
  const mode_t mode = (flags_and_attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

  // Open first and truncate only once the lock is ours: a file held by
  // another must not lose its contents to a refused open.
  int fd = -1;
  bool existed = true;
  switch (disposition) {
    case CREATE_NEW:
      fd = open(name, flags | O_CREAT | O_EXCL, mode);
      existed = false;
      break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      // Another process may create or delete the file between the two opens, so the pair is
      // retried. The bound is needed because a dangling link gives ENOENT and then EEXIST every
      // time.
      for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        fd = open(name, flags);
        if (fd >= 0 || errno != ENOENT) break;
        fd = open(name, flags | O_CREAT | O_EXCL, mode);
        // True after a lost race (EEXIST), so when the next round opens the other's file it is
        // treated as existing; false once our own exclusive create succeeds.
        existed = fd < 0;
        if (fd < 0 && errno != EEXIST) break;
      }
      break;
    default:
      fd = open(name, flags);
      break;
  }
  if (fd < 0) {
    // ENOENT from a disposition that may create means a missing parent folder, hence the path
    // error. For OPEN_EXISTING and TRUNCATE_EXISTING the general mapping below applies.
    const int err = errno;
    if (err == ELOOP) return Fail(ERROR_ACCESS_DENIED);
    if (err == ENOENT && disposition != OPEN_EXISTING && disposition != TRUNCATE_EXISTING)
      return Fail(ERROR_PATH_NOT_FOUND);
    if (err == EEXIST) return Fail(ERROR_FILE_EXISTS);
    return Fail(winplat::ErrorFromErrno(err));
  }
  auto object = std::make_shared<winplat::FileObject>();
  object->fd = fd;  // closed by the object from here on

  struct stat st;
  // A folder opens without error for reading, so it has to be turned away here.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  // Share mode 0 becomes an exclusive lock and any other value a shared one; the single share bits
  // are not told apart. LOCK_NB turns a conflict into an error instead of a wait.
  if (flock(fd, (share_mode == 0 ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
    return Fail(errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : winplat::ErrorFromErrno(errno));
  if ((disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) && existed && ftruncate(fd, 0) != 0)
    return Fail(winplat::ErrorFromErrno(errno));
  // Set only after every check has passed, so that a refused open does not delete a file somebody
  // else holds.
  if (flags_and_attributes & FILE_FLAG_DELETE_ON_CLOSE) object->delete_on_close = name;

  HANDLE handle = winplat::RegisterHandle(std::move(object));
  const bool reports_existing = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
  // A valid handle can come with ERROR_ALREADY_EXISTS; this is how callers learn whether the file
  // was there before.
  SetLastError(reports_existing && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read_out, LPOVERLAPPED) {
  if (read_out) *read_out = 0;
  const int fd = winplat::FileDescriptor(file);
  if (fd < 0) return FALSE;
  if (!buffer && to_read) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD done = 0;
  // Loops because read may return less than asked. If an error comes midway, read_out holds the
  // bytes already taken and the file position stays advanced by them.
  while (done < to_read) {
    const ssize_t n = read(fd, static_cast<char*>(buffer) + done, to_read - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (read_out) *read_out = done;
      SetLastError(winplat::ErrorFromErrno(errno));
      return FALSE;
    }
    if (n == 0) break;  // end of file: success with fewer bytes
    done += static_cast<DWORD>(n);
  }
  if (read_out) *read_out = done;
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written_out, LPOVERLAPPED) {
  if (written_out) *written_out = 0;
  const int fd = winplat::FileDescriptor(file);
  if (fd < 0) return FALSE;
  if (!buffer && to_write) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD done = 0;
  while (done < to_write) {
    const ssize_t n = write(fd, static_cast<const char*>(buffer) + done, to_write - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes makes no progress and would loop for ever, so it is reported as a full
    // disk.
    if (n <= 0) {
      if (written_out) *written_out = done;
      SetLastError(n == 0 ? ERROR_DISK_FULL : winplat::ErrorFromErrno(errno));
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (written_out) *written_out = done;
  return TRUE;
}

// Works out the target as base plus offset before moving, so a refused seek leaves the position as
// it was. With 11 bytes and -5 from FILE_END, base is 11 and the result 6. With high part 1 and
// distance 16 the offset is 4294967312, returned as low 16 and high 1.
DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD method) {
  const int fd = winplat::FileDescriptor(file);
  if (fd < 0) return INVALID_SET_FILE_POINTER;
  const int whence = method == FILE_BEGIN     ? SEEK_SET
                     : method == FILE_CURRENT ? SEEK_CUR
                     : method == FILE_END     ? SEEK_END
                                              : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // Without a high part the distance is a signed 32-bit value.
  const std::int64_t offset =
      distance_high
          ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distance_high)) << 32) |
                                      static_cast<DWORD>(distance))
          : static_cast<std::int64_t>(distance);
  std::int64_t base = 0;
  if (whence == SEEK_CUR) {
    base = lseek(fd, 0, SEEK_CUR);
  } else if (whence == SEEK_END) {
    struct stat st;
    base = fstat(fd, &st) == 0 ? st.st_size : -1;
  }
  // base is not negative once the first test has passed, so -base cannot overflow.
  if (base < 0 || offset < -base) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // Compares by subtraction because base + offset itself could overflow.
  if (offset > INT64_MAX - base) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  const off_t position = lseek(fd, static_cast<off_t>(base + offset), SEEK_SET);
  if (position < 0) {
    SetLastError(winplat::ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (distance_high) *distance_high = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
  SetLastError(ERROR_SUCCESS);  // lets a caller tell a low part of 0xFFFFFFFF from a failure
  return static_cast<DWORD>(position);
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD size_high) {
  const int fd = winplat::FileDescriptor(file);
  if (fd < 0) return INVALID_FILE_SIZE;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    SetLastError(winplat::ErrorFromErrno(errno));
    return INVALID_FILE_SIZE;
  }
  if (size_high) *size_high = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_size) >> 32);
  // A size whose low half is 0xFFFFFFFF equals INVALID_FILE_SIZE; only the last error tells the
  // two apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(st.st_size);
}

// Cuts or extends the file at the current position, so callers seek first. An extended part reads
// as zeros.
BOOL WINAPI SetEndOfFile(HANDLE file) {
  const int fd = winplat::FileDescriptor(file);
  if (fd < 0) return FALSE;
  const off_t position = lseek(fd, 0, SEEK_CUR);
  if (position < 0 || ftruncate(fd, position) != 0) {
    SetLastError(winplat::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE file) {
  const int fd = winplat::FileDescriptor(file);
  if (fd < 0) return FALSE;
  // fsync gives EINVAL for descriptors that cannot be synced, such as pipes; that counts as
  // success.
  if (fsync(fd) != 0 && errno != EINVAL) {
    SetLastError(winplat::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
