// The CUPS destinations as printers, behind an interface: the back end (CUPS
// and the PDF documents its jobs send) lives in a module of its own,
// libscandesk_cups.so beside this library, loaded the first time a CUPS
// destination is needed. A process that never prints to CUPS does not load
// CUPS, its TLS and its PDF library at all.
#pragma once

#include "page_sink.h"

#include <win/printers.h>

#include <memory>
#include <string>
#include <vector>

namespace winplat::gdi {

class CupsBackend {
 public:
  virtual ~CupsBackend() = default;
  // Every destination of the server, its default one marked; empty when no
  // server answers within the timeout.
  virtual std::vector<PrinterConfig> Printers() = 0;
  // One destination by name ("queue" or "queue/instance"); false when the
  // server does not answer or has no such destination.
  virtual bool FindPrinter(const std::string& name, PrinterConfig* printer) = 0;
  // Where the pages of a job on a CUPS printer go.
  virtual std::unique_ptr<PageSink> NewSink(const PrinterConfig& printer, const JobCopies& copies) = 0;
};

// The back end, its module loaded on the first call; null when the module
// cannot be loaded (the reason goes to standard error, once): the CUPS
// destinations are then not offered.
CupsBackend* Cups();

// The module's path for the library at `library_path` (its own folder);
// empty when that path is not absolute.
std::string CupsModulePath(const std::string& library_path);

}  // namespace winplat::gdi

// The module's one export: its back end, which lives as long as the process.
extern "C" winplat::gdi::CupsBackend* ScandeskCupsBackend();
