// The printers and the record of what was printed. Two kinds of printer:
// - the CUPS destinations of the server CUPS is configured for (CUPS_SERVER,
//   client.conf): their papers, margins and resolutions come from CUPS, and a
//   job's pages go to the destination as one PDF document;
// - the PNG spool printers: a printer DC draws each page on a white raster of
//   the whole sheet, and EndPage writes it as page-NNNN.png into the job's
//   folder under the spool folder (private to the user: printed cheques stay
//   private).
// Printers have a name, a resolution and a paper size; one is the default.
#pragma once

#include <win/gdi_surface.h>

#include <string>
#include <utility>
#include <vector>

namespace winplat {

// The edges of a sheet a printer cannot print on, in hundredths of a
// millimetre (as CUPS gives them).
struct PaperMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// A paper a CUPS printer offers: its DEVMODE paper number (DMPAPER_LETTER,
// DMPAPER_LEGAL, DMPAPER_A4, else a number from DMPAPER_USER up), its CUPS
// media name, its size in tenths of a millimetre and its margins.
struct PaperChoice {
  int paper = 0;
  std::string media;
  int width = 0;
  int length = 0;
  PaperMargins margins;
};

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
  enum class Kind { Spool, Cups };
  Kind kind = Kind::Spool;
  PaperMargins margins = {};                          // of the paper above; none for spool printers
  std::vector<PaperChoice> papers = {};               // CUPS printers: the papers they offer
  std::vector<std::pair<int, int>> resolutions = {};  // CUPS printers: x and y dots per inch
};

// The printers: the CUPS destinations (when a CUPS server answers) followed
// by the spool printers. At start the spool printers are "Scandesk PNG
// Printer" (300 dpi, Letter) and "Scandesk PNG Printer A4" (300 dpi, A4).
// The default is CUPS's default destination, else the spool printers'.
std::vector<PrinterConfig> Printers();
// Replaces the spool printers (tests; an empty list means none). When none
// is marked default, the first one is.
void SetPrinters(std::vector<PrinterConfig> printers);
// The default printer; false when there is no printer.
bool DefaultPrinter(PrinterConfig* printer);
// How long one call to the CUPS server may take before it fails (5 seconds
// at start); tests shorten it.
void SetPrinterTimeout(int milliseconds);
int PrinterTimeout();

// The DEVMODEA and DEVNAMES of a printer, as a print dialog returns them.
void FillDevMode(const PrinterConfig& printer, DEVMODEA* settings);
// Bytes a DEVNAMES block for the printer needs; FillDevNames writes it and
// returns false when `size` is too small.
std::size_t DevNamesSize(const PrinterConfig& printer);
bool FillDevNames(const PrinterConfig& printer, void* block, std::size_t size);
// The name at one of the offsets of a DEVNAMES global block (wDriverOffset,
// wDeviceOffset, wOutputOffset); empty for a null block or an offset past it.
std::string DevNamesEntry(HGLOBAL block, WORD DEVNAMES::*offset);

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
  std::string folder;  // spool printers
  int cups_job = 0;    // CUPS printers: the server's job id
  State state = State::Printing;
  std::vector<std::string> files;  // the spooled pages, in order
  std::vector<RgbImage> pages;     // kept only while KeepPrintedPages is on (each page once)
};

// Whether printed pages are also kept in memory (tests); off at start, as
// pages at full resolution are large.
void KeepPrintedPages(bool keep);
std::vector<PrintedJob> PrintedJobs();
void ClearPrintedJobs();

}  // namespace winplat
