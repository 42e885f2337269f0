/*
 * Keeps the last error code in a thread-local variable, so one thread's failure cannot overwrite
 * another's, and translates errno values into system error codes.
 */
#include <win/errors.h>

#include <cerrno>

namespace {
thread_local DWORD last_error = ERROR_SUCCESS;
}

extern "C" DWORD WINAPI GetLastError() {
  return last_error;
}

extern "C" void WINAPI SetLastError(DWORD code) {
  last_error = code;
}

namespace winplat {

// Only returns the code; the caller must pass it to SetLastError for GetLastError to see it.
// Several errno values may share one code.
DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    // A non-blocking flock reports this when someone else holds the lock.
    case EWOULDBLOCK:
      return ERROR_SHARING_VIOLATION;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ETIMEDOUT:
      return ERROR_TIMEOUT;
    default:
      // Any errno without a case lands here, EPIPE for example.
      return ERROR_INVALID_FUNCTION;
  }
}

}  // namespace winplat
