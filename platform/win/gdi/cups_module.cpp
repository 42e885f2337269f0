// The CUPS back end's module: the server's destinations and the sinks that
// send their jobs. The Windows layer loads it on first use (cups_backend.h).
#include "cups_backend.h"
#include "cups_printers.h"
#include "cups_sink.h"

namespace winplat::gdi {
namespace {

class CupsModuleBackend final : public CupsBackend {
 public:
  std::vector<PrinterConfig> Printers() override { return CupsPrinters(); }
  bool FindPrinter(const std::string& name, PrinterConfig* printer) override {
    return FindCupsPrinter(name, printer);
  }
  std::unique_ptr<PageSink> NewSink(const PrinterConfig& printer, const JobCopies& copies) override {
    return MakeCupsSink(printer, copies);
  }
};

}  // namespace
}  // namespace winplat::gdi

extern "C" winplat::gdi::CupsBackend* ScandeskCupsBackend() {
  static winplat::gdi::CupsModuleBackend backend;  // no state: nothing to undo at exit
  return &backend;
}
