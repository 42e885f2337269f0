// A printer DC's job: its printer's geometry, the page being drawn and the
// spooling of finished pages.
#pragma once

#include "raster.h"

#include <win/printers.h>

#include <memory>
#include <string>

namespace winplat::gdi {

class PrintJob {
 public:
  explicit PrintJob(const PrinterConfig& printer);
  ~PrintJob();

  int DeviceCaps(int index) const;
  Raster* PageRaster();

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

  PrinterConfig printer_;
  int width_ = 0;   // the sheet in device pixels
  int height_ = 0;
  ABORTPROC abort_proc_ = nullptr;
  PrinterFailures failures_;
  int job_id_ = 0;  // 0: no job open
  std::string folder_;
  int pages_started_ = 0;  // StartPage calls of the job, failed ones too
  int pages_spooled_ = 0;
  bool page_open_ = false;
  Raster page_;
};

}  // namespace winplat::gdi
