// The system's texts for the error codes the platform sets.
#include <windows.h>

#include <cstring>

namespace {

struct ErrorText {
  DWORD code;
  const char* text;
};

// Texts are stored without a line end, which FormatMessageA appends. The order does not matter as
// long as each code appears once, since the first match is used.
constexpr ErrorText kTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {21, "The device is not ready."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {63, "Your file waiting to be printed was deleted."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_CANCELLED, "The operation was canceled by the user."},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
    {1801, "The printer name is invalid."},
};

}  // namespace

// Looks the code up in kTexts and copies its text with CR LF and a null. The source, language and
// argument parameters are ignored, so there is one text per code and no inserts are expanded.
// Returns the length without the null, or 0 with the last error set.
extern "C" DWORD WINAPI FormatMessageA(DWORD flags, const void*, DWORD message_id, DWORD, char* buffer,
                                       DWORD size, void*) {
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (const ErrorText& entry : kTexts) {
    if (entry.code != message_id) continue;
    const std::size_t length = std::strlen(entry.text) + 2;  // CR LF
    // The extra 1 is the null. "Access is denied." has 17 characters, so length is 19 and the
    // buffer needs 20 bytes; a smaller one is left untouched, never partly filled.
    if (length + 1 > size) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::memcpy(buffer, entry.text, length - 2);
    // Three bytes: CR, LF and the literal's own null.
    std::memcpy(buffer + length - 2, "\r\n", 3);
    return static_cast<DWORD>(length);
  }
  // Reached only when no entry has the code; the buffer has not been written.
  SetLastError(317);  // ERROR_MR_MID_NOT_FOUND
  return 0;
}
