// Operations on names: delete, copy, move, folders, attributes.
#include "file_object.h"

#include <win/errors.h>
#include <win/files.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Reads errno, so call it straight after the failed call, before a close or unlink can change the
// value.
BOOL FailErrno() {
  return Fail(winplat::ErrorFromErrno(errno));
}

// Purely textual: "a/b.txt" gives "a", "/x" gives "/" and a bare "x" gives ".".
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A unique scratch file in the target's folder, so that the final step onto
// the target name is a rename within one file system.
int CreateScratchBeside(const std::string& target, std::string* scratch) {
  const std::string base = FolderOf(target) + "/.scandesk-copy-";
  for (unsigned i = 0; i < 1000; ++i) {
    *scratch = base + std::to_string(getpid()) + "-" + std::to_string(i);
    // O_EXCL refuses a name that already exists, even a dangling link. Mode 0600 keeps the partial
    // copy private until CopyToScratch sets the source's mode.
    const int fd = open(scratch->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Only a taken name leads to another try; any other error goes back at once with errno set.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool CopyContents(int from, int to) {
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    // write may take less than asked: if 40000 of 65536 bytes go out, the next round sends the
    // other 25536 from offset 40000.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(to, buffer + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        // A write of 0 bytes sets no errno, and the caller needs one to report.
        if (w == 0) errno = ENOSPC;
        return false;
      }
      done += w;
    }
  }
}

// Copies a file to a scratch name beside the target; gives the scratch name.
// The source is read under a shared lock (a file held without sharing fails).
BOOL CopyToScratch(const char* existing, const std::string& target, std::string* scratch) {
  const int from = open(existing, O_RDONLY | O_CLOEXEC);
  if (from < 0) return FailErrno();
  struct stat st;
  // Opening a folder read-only succeeds, so folders have to be turned away here.
  if (fstat(from, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(from);
    return Fail(ERROR_ACCESS_DENIED);
  }
  // LOCK_NB makes a conflicting lock fail at once instead of blocking; closing the descriptor
  // releases the shared lock.
  if (flock(from, LOCK_SH | LOCK_NB) != 0) {
    close(from);
    return Fail(ERROR_SHARING_VIOLATION);
  }
  const int to = CreateScratchBeside(target, scratch);
  if (to < 0) {
    const int err = errno;
    close(from);
    // The source is already open, so ENOENT here means that the target's folder is missing.
    return Fail(err == ENOENT ? ERROR_PATH_NOT_FOUND : winplat::ErrorFromErrno(err));
  }
  // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits.
  const bool copied = CopyContents(from, to) && fchmod(to, st.st_mode & 07777) == 0;
  const int err = errno;
  close(from);
  // close comes first in the condition so that it runs even after a failed copy. It can also
  // report a late write error; errno is then the one to use, otherwise the saved err.
  if (close(to) != 0 || !copied) {
    unlink(scratch->c_str());
    return Fail(winplat::ErrorFromErrno(copied ? errno : err));
  }
  return TRUE;
}

// Puts the scratch file at the target name; with no_replace an existing
// target stays and the call fails with `exists_error`.
BOOL PlaceScratch(const std::string& scratch, const char* target, bool no_replace, DWORD exists_error) {
  // link fails with EEXIST when the target exists, so checking and placing are one step; rename
  // replaces the target in one step.
  const int placed = no_replace ? link(scratch.c_str(), target) : rename(scratch.c_str(), target);
  const int err = errno;
  // After a link the file has two names and the scratch one must go; after a successful rename it
  // is already gone.
  if (no_replace || placed != 0) unlink(scratch.c_str());
  if (placed != 0) return Fail(err == EEXIST ? exists_error : winplat::ErrorFromErrno(err));
  return TRUE;
}

// Makes a rename in the folder of path durable.
BOOL SyncFolderOf(const char* path) {
  const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FailErrno();
  // EINVAL means that the file system cannot sync a folder, which counts as success.
  const bool synced = fsync(fd) == 0 || errno == EINVAL;
  const int err = errno;
  close(fd);
  return synced ? TRUE : Fail(winplat::ErrorFromErrno(err));
}

}  // namespace

extern "C" {

BOOL WINAPI DeleteFileA(LPCSTR name) {
  if (!name || !*name) return Fail(ERROR_PATH_NOT_FOUND);
  struct stat st;
  // lstat looks at a symbolic link itself, and unlink below removes the link, not what it points
  // to.
  if (lstat(name, &st) != 0) return FailErrno();
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (S_ISREG(st.st_mode) && winplat::IsHeldWithoutSharing(name)) return Fail(ERROR_SHARING_VIOLATION);
  if (unlink(name) != 0) return FailErrno();
  return TRUE;
}

BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR target, BOOL fail_if_exists) {
  if (!existing || !target || !*existing || !*target) return Fail(ERROR_PATH_NOT_FOUND);
  struct stat st;
  // Saves a useless copy; a target that appears later is still caught by the link in PlaceScratch.
  if (fail_if_exists && lstat(target, &st) == 0) return Fail(ERROR_FILE_EXISTS);
  if (!fail_if_exists && winplat::IsHeldWithoutSharing(target)) return Fail(ERROR_SHARING_VIOLATION);
  std::string scratch;
  if (!CopyToScratch(existing, target, &scratch)) return FALSE;
  return PlaceScratch(scratch, target, fail_if_exists, ERROR_FILE_EXISTS);
}

BOOL WINAPI MoveFileA(LPCSTR existing, LPCSTR target) {
  if (!existing || !target || !*existing || !*target) return Fail(ERROR_PATH_NOT_FOUND);
  struct stat st;
  if (lstat(existing, &st) != 0) return FailErrno();
  if (S_ISREG(st.st_mode) && winplat::IsHeldWithoutSharing(existing)) return Fail(ERROR_SHARING_VIOLATION);
  if (renameat2(AT_FDCWD, existing, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return TRUE;
  if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  // The failed lstat shows that the target name is free. If the plain rename fails too, errno is
  // now its own, so EXDEV still leads to the copy below.
  if (errno == EINVAL && lstat(target, &st) != 0) {  // file system without RENAME_NOREPLACE
    if (rename(existing, target) == 0) return TRUE;
  }
  if (errno != EXDEV) return FailErrno();
  // Another file system: copy beside the target, put it in place, then drop
  // the source. A folder cannot move this way, as on Windows.
  if (lstat(existing, &st) != 0) return FailErrno();
  if (!S_ISREG(st.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
  std::string scratch;
  if (!CopyToScratch(existing, target, &scratch)) return FALSE;
  if (!PlaceScratch(scratch, target, true, ERROR_ALREADY_EXISTS)) return FALSE;
  // The source goes last, so an earlier failure leaves it untouched; a failure here leaves both
  // files.
  if (unlink(existing) != 0) return FailErrno();
  return TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags) {
  if (!existing || !target || !*existing || !*target) return Fail(ERROR_PATH_NOT_FOUND);
  if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
    if (!MoveFileA(existing, target)) return FALSE;
    return (flags & MOVEFILE_WRITE_THROUGH) ? SyncFolderOf(target) : TRUE;
  }
  struct stat st;
  if (lstat(existing, &st) != 0) return FailErrno();
  if (S_ISREG(st.st_mode) && winplat::IsHeldWithoutSharing(existing)) return Fail(ERROR_SHARING_VIOLATION);
  struct stat target_st;
  if (lstat(target, &target_st) == 0) {
    // Only the target is barred from being a folder; a source folder can still be renamed to a
    // free name.
    if (S_ISDIR(target_st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (S_ISREG(target_st.st_mode) && winplat::IsHeldWithoutSharing(target))
      return Fail(ERROR_SHARING_VIOLATION);
  }
  if (rename(existing, target) != 0) {
    if (errno != EXDEV) return FailErrno();
    // Crossing file systems needs the caller's consent and a regular file, since CopyToScratch
    // copies a single file's contents.
    if (!(flags & MOVEFILE_COPY_ALLOWED) || !S_ISREG(st.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
    std::string scratch;
    if (!CopyToScratch(existing, target, &scratch)) return FALSE;
    if (!PlaceScratch(scratch, target, false, ERROR_ALREADY_EXISTS)) return FALSE;
    if (unlink(existing) != 0) return FailErrno();
  }
  return (flags & MOVEFILE_WRITE_THROUGH) ? SyncFolderOf(target) : TRUE;
}

BOOL WINAPI CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
  if (!path || !*path) return Fail(ERROR_PATH_NOT_FOUND);
  if (mkdir(path, 0777) == 0) return TRUE;
  // Only the last part of the path is created, so ENOENT means that a parent folder is missing.
  return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : winplat::ErrorFromErrno(errno));
}

DWORD WINAPI GetFileAttributesA(LPCSTR name) {
  struct stat st;
  // stat follows symbolic links, so a dangling link counts as absent here.
  if (!name || stat(name, &st) != 0) {
    SetLastError(name ? winplat::ErrorFromErrno(errno) : ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  // Looks at the owner's write bit, not at whether this process may write: mode 0444 is read-only,
  // 0644 is not.
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  // FILE_ATTRIBUTE_NORMAL stands alone, for a file with neither of the other attributes.
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL WINAPI PathFileExistsA(LPCSTR path) {
  // True for folders as well; a null path gives false.
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

}  // extern "C"
