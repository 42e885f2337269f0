// A print job's pages streamed to a CUPS destination as one PDF document.
#pragma once

#include "page_sink.h"

#include <memory>

namespace winplat::gdi {

std::unique_ptr<PageSink> MakeCupsSink(const PrinterConfig& printer, const JobCopies& copies);

}  // namespace winplat::gdi
