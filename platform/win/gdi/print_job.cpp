/*
 * Carries one printer's jobs from StartDoc to EndDoc or AbortDoc. The constructor works out the
 * printable area once, and the pages take their size from it. StartDoc opens a sink, StartPage
 * makes a white raster for drawing, and EndPage moves that raster out, hands it to the sink and
 * records it. A nonzero job_id_ means that a job and its sink are open, and page_open_ that a page
 * can be drawn on; the calls check both to refuse a wrong order. Failures to inject are read once
 * in StartDoc and hold for that job.
 */
#include "print_job.h"

#include "cups_backend.h"
#include "printer_registry.h"

#include <algorithm>

namespace winplat::gdi {
namespace {

// An inch is 254 tenths of a millimetre, and adding 127 rounds to the nearest pixel: A4's 2100 at
// 600 dpi is 4960.6, giving 4961. The product is taken in 64 bits so that it can't overflow an
// int.
int ToPixels(int tenths_of_mm, int dpi) {
  return static_cast<int>((static_cast<long long>(tenths_of_mm) * dpi + 127) / 254);
}

int MarginPixels(int hundredths_of_mm, int dpi) {
  return static_cast<int>((static_cast<long long>(hundredths_of_mm) * dpi + 1270) / 2540);
}

}  // namespace

PrintJob::PrintJob(const PrinterConfig& printer, const JobCopies& copies)
    : printer_(printer), copies_(copies) {
  offset_x_ = MarginPixels(printer.margins.left, printer.dpi_x);
  offset_y_ = MarginPixels(printer.margins.top, printer.dpi_y);
  const int right = MarginPixels(printer.margins.right, printer.dpi_x);
  const int bottom = MarginPixels(printer.margins.bottom, printer.dpi_y);
  // Margins wider than the sheet still leave one pixel, so a page raster never gets a zero or
  // negative size.
  width_ = std::max(ToPixels(printer.paper_width, printer.dpi_x) - offset_x_ - right, 1);
  height_ = std::max(ToPixels(printer.paper_length, printer.dpi_y) - offset_y_ - bottom, 1);
}

std::unique_ptr<PageSink> PrintJob::NewSink() const {
  if (printer_.kind != PrinterConfig::Kind::Cups) return MakeSpoolSink();
  CupsBackend* cups = Cups();
  return cups ? cups->NewSink(printer_, copies_) : nullptr;
}

PrintJob::~PrintJob() {
  Abandon();
}

int PrintJob::DeviceCaps(int index) const {
  switch (index) {
    case TECHNOLOGY:
      return DT_RASPRINTER;
    case HORZRES:
      return width_;
    case VERTRES:
      return height_;
    case PHYSICALWIDTH:
      return ToPixels(printer_.paper_width, printer_.dpi_x);
    case PHYSICALHEIGHT:
      return ToPixels(printer_.paper_length, printer_.dpi_y);
    case PHYSICALOFFSETX:
      return offset_x_;
    case PHYSICALOFFSETY:
      return offset_y_;
    case HORZSIZE:
      return printer_.paper_width / 10;
    case VERTSIZE:
      return printer_.paper_length / 10;
    case LOGPIXELSX:
      return printer_.dpi_x;
    case LOGPIXELSY:
      return printer_.dpi_y;
    case BITSPIXEL:
      return 24;
    case PLANES:
      return 1;
    case NUMCOLORS:
      // GDI's answer for a device with more than 8 bits per pixel.
      return -1;
    default:
      return 0;
  }
}

// The pointer is to the member itself and Promote may change its format, so callers should fetch
// it again for each drawing call and not keep it past EndPage.
Raster* PrintJob::PageRaster(PageContent content) {
  if (!page_open_) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Promote(page_, content) ? &page_ : nullptr;
}

int PrintJob::StartDoc(HDC /*hdc*/, const DOCINFOA* doc) {
  if (!doc || job_id_ != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  failures_ = CurrentFailures();
  if (failures_.start_doc) {
    SetLastError(failures_.error);
    return SP_ERROR;
  }
  const int id = NewJobId();
  const std::string document = doc->lpszDocName ? doc->lpszDocName : "";
  PrintedJob record;
  record.id = id;
  record.document = document;
  record.printer = printer_.name;
  auto sink = NewSink();
  if (!sink) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return SP_ERROR;
  }
  // Open gets the record before it is stored and can add to it. Until it succeeds the sink stays
  // local, so a failed start leaves no job open and nothing recorded.
  if (!sink->Open(document, id, &record)) return SP_ERROR;
  sink_ = std::move(sink);
  job_id_ = id;
  pages_started_ = 0;
  RecordJob(record);
  return id;
}

int PrintJob::StartPage(HDC /*hdc*/) {
  if (job_id_ == 0 || page_open_) {
    SetLastError(job_id_ == 0 ? ERROR_PRINT_CANCELLED : ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  // The count goes up before the comparison, so a failed page uses up its number and the next call
  // goes on with the one after. The count starts at 1 here, so a setting of 0 never matches.
  if (failures_.start_page == ++pages_started_) {
    SetLastError(failures_.error);
    return SP_ERROR;
  }
  // A white page of one bit per pixel: what most pages ever hold.
  Raster page;
  // A set bit is white, so filling with 0xFF gives a blank sheet.
  if (!Allocate(page, PixelFormat::Bilevel, width_, height_, DibRowBytes(width_, 1), false, 0xFF))
    return SP_ERROR;
  page_ = std::move(page);
  page_open_ = true;
  return 1;
}

bool PrintJob::AbortRequested(HDC hdc) {
  return abort_proc_ && !abort_proc_(hdc, 0);
}

int PrintJob::EndPage(HDC hdc) {
  if (job_id_ == 0 || !page_open_) {
    SetLastError(job_id_ == 0 ? ERROR_PRINT_CANCELLED : ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  // The page is closed before anything can fail, so after an error the job can go on with
  // StartPage.
  page_open_ = false;
  const int number = pages_started_;
  Raster page = std::move(page_);
  page_ = Raster();
  // The abort procedure is asked while the page is spooled; a job it cancels
  // is dropped whole, as a spooler drops it.
  if (AbortRequested(hdc)) {
    AbortDoc();
    // Set after AbortDoc, so that its calls can't replace this error.
    SetLastError(ERROR_PRINT_CANCELLED);
    return SP_APPABORT;
  }
  if (failures_.end_page == number) {
    SetLastError(failures_.error);
    return SP_ERROR;
  }
  RgbImage picture = PageToRecord(page);
  std::string file;
  if (!sink_->Page(page, &file)) return SP_ERROR;
  RecordPage(job_id_, file, std::move(picture));
  return 1;
}

int PrintJob::EndDoc(HDC hdc) {
  if (job_id_ == 0) {
    SetLastError(ERROR_PRINT_CANCELLED);
    return SP_ERROR;
  }
  // A page left open is finished as EndPage would.
  if (page_open_ && EndPage(hdc) <= 0 && job_id_ == 0) return SP_ERROR;
  // A page that failed doesn't stop the job from closing. If its abort procedure cancelled the
  // job, the check above has returned already, as sink_ is null by then.
  const bool closed = sink_->Close();
  RecordJobState(job_id_, closed ? PrintedJob::State::Ended : PrintedJob::State::Aborted, false);
  job_id_ = 0;
  sink_.reset();
  return closed ? 1 : SP_ERROR;
}

int PrintJob::AbortDoc() {
  if (job_id_ == 0) {
    SetLastError(ERROR_PRINT_CANCELLED);
    return SP_ERROR;
  }
  page_open_ = false;
  page_ = Raster();
  sink_->Cancel();
  sink_.reset();
  // The last argument drops the files spooled so far, where EndDoc keeps them.
  RecordJobState(job_id_, PrintedJob::State::Aborted, true);
  job_id_ = 0;
  return 1;
}

// Does nothing without an open job, so calling it before the destructor does is harmless.
void PrintJob::Abandon() {
  if (job_id_ != 0) AbortDoc();
}

}  // namespace winplat::gdi
