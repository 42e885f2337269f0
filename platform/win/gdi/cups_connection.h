// A connection to the CUPS server, every call on it bounded by the printer
// timeout, and the Windows errors that CUPS's answers stand for.
#pragma once

#include <win/base_types.h>

#include <cups/cups.h>

namespace winplat::gdi {

class CupsConnection {
 public:
  CupsConnection() = default;
  ~CupsConnection();
  CupsConnection(const CupsConnection&) = delete;
  CupsConnection& operator=(const CupsConnection&) = delete;

  // Connects to the server CUPS is configured for (CUPS_SERVER, client.conf,
  // read again on each call); false, with the last error set, when it does not
  // answer within the timeout.
  bool Open();
  void Close();
  http_t* http() const { return http_; }

 private:
  http_t* http_ = nullptr;
};

// The Windows error for an IPP status (a refusal of the server or the
// printer), and for an HTTP status of a document being sent.
DWORD ErrorFromIpp(ipp_status_t status);
DWORD ErrorFromHttp(http_status_t status);

}  // namespace winplat::gdi
