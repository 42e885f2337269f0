/*
 * Opens a file through CreateFileA and tries again, after a wait, only while a sharing violation
 * refuses it.
 */
#include "image/files/file_access.h"

HANDLE OpenFileRetry(LPCSTR name, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                     DWORD disposition, DWORD flags_and_attributes, HANDLE template_file) {
  for (int attempt = 0; attempt < scandesk::kOpenAttempts; ++attempt) {
    HANDLE file =
        CreateFileA(name, access, share_mode, security, disposition, flags_and_attributes, template_file);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (GetLastError() != ERROR_SHARING_VIOLATION) return INVALID_HANDLE_VALUE;
    scandesk::SleepBeforeRetry();
  }
  // Set again because the wait after the last attempt may have changed the last error.
  SetLastError(ERROR_SHARING_VIOLATION);
  return INVALID_HANDLE_VALUE;
}
