// The printer stand-in's configuration and its record of what was printed.
// Printers have a name, a resolution and a paper size; one is the default.
// A printer DC draws each page on a white raster of the whole sheet, and
// EndPage writes it as page-NNNN.png into the job's folder under the spool
// folder (private to the user: printed cheques stay private).
#pragma once

#include <win/gdi_surface.h>

#include <string>
#include <vector>

namespace winplat {

struct PrinterConfig {
  std::string name;
  int dpi_x = 300;
  int dpi_y = 300;
  // Paper size in tenths of a millimetre, with its DEVMODE paper number
  // (DMPAPER_LETTER: 2159 x 2794, DMPAPER_A4: 2100 x 2970).
  int paper = DMPAPER_LETTER;
  int paper_width = 2159;
  int paper_length = 2794;
  bool is_default = false;
};

// The configured printers. At start: "Scandesk PNG Printer" (300 dpi,
// Letter, the default) and "Scandesk PNG Printer A4" (300 dpi, A4).
std::vector<PrinterConfig> Printers();
// Replaces the configuration (tests; an empty list means no printer). When
// none is marked default, the first one is.
void SetPrinters(std::vector<PrinterConfig> printers);
// The default printer; false when no printer is configured.
bool DefaultPrinter(PrinterConfig* printer);

// The DEVMODEA and DEVNAMES of a printer, as a print dialog returns them.
void FillDevMode(const PrinterConfig& printer, DEVMODEA* settings);
// Bytes a DEVNAMES block for the printer needs; FillDevNames writes it and
// returns false when `size` is too small.
std::size_t DevNamesSize(const PrinterConfig& printer);
bool FillDevNames(const PrinterConfig& printer, void* block, std::size_t size);

// Where jobs are spooled: $SCANDESK_SPOOL_DIR, else
// $XDG_DATA_HOME/scandesk/spool (default ~/.local/share/scandesk/spool).
std::string SpoolFolder();
void SetSpoolFolder(const std::string& folder);  // tests; empty restores the default

// Failures a test makes the next print jobs meet, until replaced.
struct PrinterFailures {
  bool start_doc = false;  // StartDocA fails
  int start_page = 0;      // StartPage of this page (from 1) fails; 0: none
  int end_page = 0;        // EndPage of this page (from 1) fails; 0: none
  DWORD error = ERROR_NOT_READY;
};
void InjectPrinterFailures(const PrinterFailures& failures);

struct PrintedJob {
  enum class State { Printing, Ended, Aborted };
  int id = 0;
  std::string document;
  std::string printer;
  std::string folder;
  State state = State::Printing;
  std::vector<std::string> files;  // the spooled pages, in order
  std::vector<RgbImage> pages;     // kept only while KeepPrintedPages is on
};

// Whether printed pages are also kept in memory (tests); off at start, as
// pages at full resolution are large.
void KeepPrintedPages(bool keep);
std::vector<PrintedJob> PrintedJobs();
void ClearPrintedJobs();

}  // namespace winplat
