// Where a print job's finished pages go: a spool folder of PNG files, or a
// CUPS destination (cups_backend.h).
#pragma once

#include "raster.h"

#include <win/printers.h>

#include <memory>
#include <string>

namespace winplat::gdi {

// Copies the printer makes of each page (DEVMODE dmCopies and dmCollate).
struct JobCopies {
  int copies = 1;
  bool collate = false;
};

class PageSink {
 public:
  virtual ~PageSink() = default;
  // Opens the job (the record notes where it goes); false with the last
  // error set, and nothing left behind.
  virtual bool Open(const std::string& document, int job_id, PrintedJob* record) = 0;
  // Sends a finished page; `file` is the page's file when it has one. False
  // with the last error set. The page is the sink's to use up.
  virtual bool Page(Raster& page, std::string* file) = 0;
  // Ends the job; false with the last error set when the printer refuses it
  // (the job is then dropped).
  virtual bool Close() = 0;
  // Drops the job and what was sent of it.
  virtual void Cancel() = 0;
};

std::unique_ptr<PageSink> MakeSpoolSink();

}  // namespace winplat::gdi
