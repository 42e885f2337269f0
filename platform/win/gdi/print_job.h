// A printer DC's job: its printer's geometry, the page being drawn and
// where finished pages go (a spool folder or a CUPS destination).
#pragma once

#include "page_sink.h"
#include "raster.h"

#include <win/printers.h>

#include <memory>
#include <string>

namespace winplat::gdi {

class PrintJob {
 public:
  // A job on the printer with the settings of its DC; spool printers make
  // no copies of their own.
  PrintJob(const PrinterConfig& printer, const JobCopies& copies);
  ~PrintJob();

  int DeviceCaps(int index) const;
  // The open page, holding at least `content` (a page starts black and
  // white and takes grey or colour when they are first drawn); null outside
  // a page, or with the last error set when a larger page cannot be had.
  Raster* PageRaster(PageContent content);

  void SetAbortProc(ABORTPROC proc) { abort_proc_ = proc; }
  int StartDoc(HDC hdc, const DOCINFOA* doc);
  int StartPage(HDC hdc);
  int EndPage(HDC hdc);
  int EndDoc(HDC hdc);
  int AbortDoc();
  // The DC goes away: a job still open is aborted.
  void Abandon();

 private:
  bool AbortRequested(HDC hdc);

  std::unique_ptr<PageSink> NewSink() const;

  PrinterConfig printer_;
  JobCopies copies_;
  int width_ = 0;  // the printable area in device pixels
  int height_ = 0;
  int offset_x_ = 0;  // the printable area's corner on the sheet
  int offset_y_ = 0;
  ABORTPROC abort_proc_ = nullptr;
  PrinterFailures failures_;
  int job_id_ = 0;  // 0: no job open
  std::unique_ptr<PageSink> sink_;
  int pages_started_ = 0;  // StartPage calls of the job, failed ones too
  bool page_open_ = false;
  Raster page_;
};

}  // namespace winplat::gdi
