// A print job on a CUPS destination: the pages become one PDF document
// streamed to the server as they are printed; the printer's copies are laid
// out in the document, so every queue prints them in the order asked for.
#include "cups_sink.h"
#include "cups_connection.h"
#include "cups_printers.h"
#include "pdf_document.h"

#include <optional>

namespace winplat::gdi {
namespace {

// Rounds to the nearest pixel: 635 hundredths, a quarter inch, at 300 dpi gives 191770 / 2540 =
// 75. The product is taken in long long so that large values do not overflow int.
int ToPixels(int hundredths_of_mm, int dpi) {
  return static_cast<int>((static_cast<long long>(hundredths_of_mm) * dpi + 1270) / 2540);
}

// Open comes first, then Page for each page, then Close, or Cancel to give up. Page and Close use
// pdf_ unchecked, so neither may follow a failed Open or a Cancel.
class CupsSink : public PageSink {
 public:
  CupsSink(const PrinterConfig& printer, const JobCopies& copies) : printer_(printer), copies_(copies) {
    // Page hands this count to AddPage, so a count of zero or less is raised to one copy.
    if (copies_.copies < 1) copies_.copies = 1;
  }
  // Frees the destination data but does not cancel the job; that is left to Cancel.
  ~CupsSink() override {
    if (info_) cupsFreeDestInfo(info_);
    if (dest_) cupsFreeDests(1, dest_);
  }

  bool Open(const std::string& document, int /*job_id*/, PrintedJob* record) override {
    if (!connection_.Open()) return false;
    // CupsDestination has already set the last error when it returns null, so it is not set again
    // here.
    dest_ = CupsDestination(connection_, printer_.name);
    if (!dest_) return false;
    info_ = cupsCopyDestInfo(connection_.http(), dest_);
    if (!info_) return Fail(ErrorFromIpp(cupsLastError()));
    const ipp_status_t created =
        cupsCreateDestJob(connection_.http(), dest_, info_, &cups_job_, document.c_str(), 0, nullptr);
    // IPP statuses up to this one are successes, some with warnings. A job id is required as well,
    // since all later requests name it.
    if (created > IPP_STATUS_OK_CONFLICTING || cups_job_ <= 0) return Fail(ErrorFromIpp(created));
    const http_status_t started = cupsStartDestDocument(connection_.http(), dest_, info_, cups_job_,
                                                        document.c_str(), CUPS_FORMAT_PDF, 0, nullptr, 1);
    if (started != HTTP_STATUS_CONTINUE) {
      // Taken before cancelling, because the cancel's own requests replace the last CUPS error.
      const DWORD error = ErrorFromIpp(cupsLastError());
      CancelOnServer();
      return Fail(error);
    }
    // Set before the document is built: its constructor can already write through Send, which
    // refuses data while this is false.
    sending_ = true;
    pdf_.emplace(Sheet(), [this](const unsigned char* data, std::size_t size) { return Send(data, size); });
    if (pdf_->Failed()) {
      Cancel();
      return Fail(send_error_ ? send_error_ : ERROR_NOT_ENOUGH_MEMORY);
    }
    record->cups_job = cups_job_;
    return true;
  }

  // For two copies of pages A and B, uncollated output is written here as A A B B. Collated output
  // writes A B here and keeps both pages, and Close adds the second A B.
  bool Page(Raster& page, std::string* /*file*/) override {
    const bool collated = copies_.collate && copies_.copies > 1;
    if (collated && !pdf_->KeepPage(page)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    if (!pdf_->AddPage(page, collated ? 1 : copies_.copies)) return Fail(SendError());
    return true;
  }

  bool Close() override {
    // The first set went out page by page, so counting starts at 2; a single copy adds nothing.
    if (copies_.collate) {
      for (int copy = 2; copy <= copies_.copies; ++copy) {
        for (std::size_t i = 0; i < pdf_->KeptPages(); ++i) {
          if (!pdf_->AddKept(i)) return CloseFailed(SendError());
        }
      }
    }
    // Finish still writes through Send, so sending_ may be cleared only after it.
    if (!pdf_->Finish()) return CloseFailed(SendError());
    sending_ = false;
    const ipp_status_t finished = cupsFinishDestDocument(connection_.http(), dest_, info_);
    if (finished > IPP_STATUS_OK_CONFLICTING) {
      // No answer in time leaves an older status behind: not ready.
      return CloseFailed(httpError(connection_.http()) != 0 ? static_cast<DWORD>(ERROR_NOT_READY)
                                                            : ErrorFromIpp(finished));
    }
    return true;
  }

  void Cancel() override {
    pdf_.reset();
    CancelOnServer();
  }

 private:
  // Paper is in tenths of a millimetre and margins in hundredths, hence the two conversions. A
  // width of 2159 gives 2159 * 72 / 254 = 612 points, Letter's 8.5 inches.
  PdfSheet Sheet() const {
    PdfSheet sheet;
    sheet.width_points = printer_.paper_width * 72.0 / 254.0;
    sheet.length_points = printer_.paper_length * 72.0 / 254.0;
    sheet.dpi_x = printer_.dpi_x;
    sheet.dpi_y = printer_.dpi_y;
    sheet.offset_x = ToPixels(printer_.margins.left, printer_.dpi_x);
    sheet.offset_y = ToPixels(printer_.margins.top, printer_.dpi_y);
    return sheet;
  }

  bool Send(const unsigned char* data, std::size_t size) {
    if (!sending_) return false;
    const http_status_t status =
        cupsWriteRequestData(connection_.http(), reinterpret_cast<const char*>(data), size);
    if (status == HTTP_STATUS_CONTINUE) return true;
    // No answer in time reads as an error without a status: not ready.
    send_error_ = status == HTTP_STATUS_ERROR ? static_cast<DWORD>(ERROR_NOT_READY) : ErrorFromHttp(status);
    return false;
  }

  // When no write has failed, the document itself could not be built, which is reported as lack of
  // memory.
  DWORD SendError() const { return send_error_ ? send_error_ : static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY); }

  bool Fail(DWORD error) {
    SetLastError(error);
    return false;
  }

  // Cancels first and sets the error last, so the cancel's own calls cannot overwrite it.
  bool CloseFailed(DWORD error) {
    Cancel();
    return Fail(error);
  }

  // The request under way cannot carry a cancel: a new connection does.
  void CancelOnServer() {
    // Clearing the job id at the end makes a second cancel do nothing.
    if (cups_job_ <= 0 || !dest_) return;
    sending_ = false;
    if (connection_.Open()) cupsCancelDestJob(connection_.http(), dest_, cups_job_);
    connection_.Close();
    cups_job_ = 0;
  }

  PrinterConfig printer_;
  JobCopies copies_;
  CupsConnection connection_;
  cups_dest_t* dest_ = nullptr;
  cups_dinfo_t* info_ = nullptr;
  int cups_job_ = 0;
  bool sending_ = false;
  DWORD send_error_ = 0;
  std::optional<PdfDocument> pdf_;
};

}  // namespace

// Makes no contact with the server; that waits until Open.
std::unique_ptr<PageSink> MakeCupsSink(const PrinterConfig& printer, const JobCopies& copies) {
  return std::make_unique<CupsSink>(printer, copies);
}

}  // namespace winplat::gdi
