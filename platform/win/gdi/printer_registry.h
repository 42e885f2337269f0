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
// Adds a spooled page; the raster is copied only while pages are kept.
void RecordPage(int job_id, const std::string& file, const Raster& page);
void RecordJobState(int job_id, PrintedJob::State state, bool drop_files);

}  // namespace winplat::gdi
