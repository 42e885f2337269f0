/*
 * Holds one HTTP connection to the CUPS server and turns CUPS status codes into Windows errors.
 * Open drops any earlier connection, connects, and then sets a timeout for the calls that follow;
 * the destructor closes what is left. The two mapping functions keep no state and give a general
 * error for a status they do not list.
 */
#include "cups_connection.h"

#include <win/printers.h>

namespace winplat::gdi {
namespace {

// Any wait longer than the timeout ends the call: CUPS then fails it.
int GiveUp(http_t*, void*) {
  // Zero tells CUPS to stop waiting; any other value would let it wait again.
  return 0;
}

}  // namespace

CupsConnection::~CupsConnection() {
  Close();
}

bool CupsConnection::Open() {
  Close();
  cupsSetServer(nullptr);  // follow CUPS_SERVER and client.conf as they are now
  const char* server = cupsServer();
  const int timeout = PrinterTimeout();
  http_ = httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, timeout, nullptr);
  if (!http_) {
    SetLastError(ERROR_NOT_READY);
    return false;
  }
  // The connect call takes milliseconds and this one seconds, so 2500 becomes 2.5.
  httpSetTimeout(http_, timeout / 1000.0, GiveUp, nullptr);
  return true;
}

void CupsConnection::Close() {
  if (http_) httpClose(http_);
  http_ = nullptr;
}

DWORD ErrorFromIpp(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_OK:
    case IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED:
    case IPP_STATUS_OK_CONFLICTING:
      return ERROR_SUCCESS;
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_GONE:
      return ERROR_INVALID_PRINTER_NAME;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
      return ERROR_ACCESS_DENIED;
    case IPP_STATUS_ERROR_INTERNAL:
      return ERROR_NOT_ENOUGH_MEMORY;
    case IPP_STATUS_ERROR_JOB_CANCELED:
      return ERROR_PRINT_CANCELLED;
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
    case IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES:
    case IPP_STATUS_ERROR_BAD_REQUEST:
      return ERROR_INVALID_PARAMETER;
    default:
      // Stopped, not accepting jobs, busy, unreachable or too slow: the
      // printer is not ready.
      return ERROR_NOT_READY;
  }
}

DWORD ErrorFromHttp(http_status_t status) {
  switch (status) {
    // CUPS answers CONTINUE while it is ready for more of the document, so it counts as success.
    case HTTP_STATUS_CONTINUE:
    case HTTP_STATUS_OK:
      return ERROR_SUCCESS;
    case HTTP_STATUS_UNAUTHORIZED:
    case HTTP_STATUS_FORBIDDEN:
      return ERROR_ACCESS_DENIED;
    case HTTP_STATUS_NOT_FOUND:
      return ERROR_INVALID_PRINTER_NAME;
    default:
      return ERROR_WRITE_FAULT;
  }
}

}  // namespace winplat::gdi
