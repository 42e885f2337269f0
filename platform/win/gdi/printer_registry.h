// What print jobs share inside the layer: the configured printers, the
// injected failures and the record of printed jobs.
#pragma once

#include "raster.h"

#include <win/printers.h>

namespace winplat::gdi {

bool FindPrinter(const std::string& name, PrinterConfig* printer);
PrinterFailures CurrentFailures();

int NewJobId();
void RecordJob(const PrintedJob& job);
// A page's picture to record, taken only while pages are kept (before a
// sink uses the page up).
RgbImage PageToRecord(const Raster& page);
// Adds a spooled page with its picture from PageToRecord.
void RecordPage(int job_id, const std::string& file, RgbImage picture);
void RecordJobState(int job_id, PrintedJob::State state, bool drop_files);

}  // namespace winplat::gdi
