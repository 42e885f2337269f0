// The printers (CUPS destinations and spool printers), their DEVMODE and
// DEVNAMES, the spool folder, injected failures and the record of printed
// jobs.
#include <win/memory.h>

#include "../kernel/private_folder.h"
#include "cups_backend.h"
#include "printer_registry.h"
#include "surface_impl.h"

#include <strings.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace winplat {
namespace {

// Holds what the functions below share. They reach the single instance through State() and hold
// the mutex only while reading or changing a field, so calls to CUPS and copies of page pixels are
// made without it.
struct PrinterState {
  std::mutex mutex;
  std::vector<PrinterConfig> printers;  // the spool printers
  int timeout_ms = 5000;
  std::string spool_folder;  // empty: the default
  PrinterFailures failures;
  bool failures_set = false;
  bool keep_pages = false;
  int next_job = 1;
  std::vector<PrintedJob> jobs;
};

PrinterConfig Printer(const char* name, int paper, int width, int length, bool is_default) {
  PrinterConfig p;
  p.name = name;
  p.paper = paper;
  p.paper_width = width;
  p.paper_length = length;
  p.is_default = is_default;
  return p;
}

PrinterState& State() {
  static PrinterState* state = [] {
    // The static local is initialised once even when threads race for it. The object is never
    // deleted, so code that runs during process exit can still lock its mutex.
    auto* s = new PrinterState;  // lives as long as the process
    // Paper sizes are in tenths of a millimetre, the unit DEVMODE uses: 2159 by 2794 is Letter at
    // 215.9 by 279.4 mm.
    s->printers = {Printer("Scandesk PNG Printer", DMPAPER_LETTER, 2159, 2794, true),
                   Printer("Scandesk PNG Printer A4", DMPAPER_A4, 2100, 2970, false)};
    return s;
  }();
  return *state;
}

constexpr const char kDriverName[] = "winspool";
constexpr const char kPortName[] = "PNG:";
constexpr const char kCupsPortName[] = "CUPS:";

const char* PortName(const PrinterConfig& printer) {
  return printer.kind == PrinterConfig::Kind::Cups ? kCupsPortName : kPortName;
}

// Returns a copy, so Printers() can clear default flags and move entries out of it without
// touching the stored list.
std::vector<PrinterConfig> SpoolPrinters() {
  PrinterState& s = State();
  std::lock_guard lock(s.mutex);
  return s.printers;
}

}  // namespace

std::vector<PrinterConfig> Printers() {
  std::vector<PrinterConfig> printers;
  if (gdi::CupsBackend* cups = gdi::Cups())
    printers = cups->Printers();  // outside the lock: the server may be slow
  const bool cups_default =
      std::any_of(printers.begin(), printers.end(), [](const auto& p) { return p.is_default; });
  for (auto& spool : SpoolPrinters()) {
    // A CUPS default wins over a spool default. Only the copy changes, so the spool printer is the
    // default again as soon as CUPS reports none.
    if (cups_default) spool.is_default = false;
    printers.push_back(std::move(spool));
  }
  return printers;
}

void SetPrinterTimeout(int milliseconds) {
  PrinterState& s = State();
  std::lock_guard lock(s.mutex);
  // Zero and negative values become 1, so PrinterTimeout() always returns a positive number.
  s.timeout_ms = milliseconds > 0 ? milliseconds : 1;
}

int PrinterTimeout() {
  PrinterState& s = State();
  std::lock_guard lock(s.mutex);
  return s.timeout_ms;
}

// Brings the list to exactly one default before storing it. With no flag set the first printer
// gets it; with A and B both flagged, A keeps it and B loses it. An empty list is stored as it is.
// The work is done on the by-value argument, so the lock covers only the final move.
void SetPrinters(std::vector<PrinterConfig> printers) {
  const bool any_default =
      std::any_of(printers.begin(), printers.end(), [](const auto& p) { return p.is_default; });
  bool seen_default = false;
  for (auto& p : printers) {
    if (!any_default && &p == &printers.front()) p.is_default = true;
    if (p.is_default && seen_default) p.is_default = false;  // one default
    seen_default = seen_default || p.is_default;
  }
  PrinterState& s = State();
  std::lock_guard lock(s.mutex);
  s.printers = std::move(printers);
}

// Takes the first flagged entry in the order of Printers(), CUPS before spool. A null pointer only
// asks whether a default exists; on false the target is left untouched.
bool DefaultPrinter(PrinterConfig* printer) {
  for (const auto& p : Printers()) {
    if (p.is_default) {
      if (printer) *printer = p;
      return true;
    }
  }
  return false;
}

void FillDevMode(const PrinterConfig& printer, DEVMODEA* settings) {
  // Besides clearing the unset members, this supplies the terminator of dmDeviceName: the copy
  // below writes at most CCHDEVICENAME - 1 characters, and a longer name is cut.
  std::memset(settings, 0, sizeof *settings);
  std::strncpy(reinterpret_cast<char*>(settings->dmDeviceName), printer.name.c_str(), CCHDEVICENAME - 1);
  settings->dmSpecVersion = DM_SPECVERSION;
  settings->dmSize = sizeof(DEVMODEA);
  settings->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES |
                       DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLOR | DM_COLLATE;
  settings->dmOrientation = DMORIENT_PORTRAIT;
  settings->dmPaperSize = static_cast<SHORT>(printer.paper);
  settings->dmPaperLength = static_cast<SHORT>(printer.paper_length);
  settings->dmPaperWidth = static_cast<SHORT>(printer.paper_width);
  settings->dmScale = 100;
  settings->dmCopies = 1;
  settings->dmPrintQuality = static_cast<SHORT>(printer.dpi_x);
  settings->dmYResolution = static_cast<SHORT>(printer.dpi_y);
  settings->dmColor = DMCOLOR_COLOR;
  settings->dmCollate = DMCOLLATE_FALSE;
}

// Must match the layout FillDevNames writes: the header and three terminated strings, with sizeof
// kDriverName already counting its terminator. For "Scandesk PNG Printer" that is 8 + 9 + 21 + 5 =
// 43 bytes.
std::size_t DevNamesSize(const PrinterConfig& printer) {
  return sizeof(DEVNAMES) + sizeof kDriverName + printer.name.size() + 1 + std::strlen(PortName(printer)) + 1;
}

bool FillDevNames(const PrinterConfig& printer, void* block, std::size_t size) {
  const std::size_t needed = DevNamesSize(printer);
  // The offsets are 16-bit WORDs, so a block above 0xFFFF bytes is refused rather than given
  // truncated offsets. Nothing has been written yet when this fails.
  if (!block || size < needed || needed > 0xFFFF) return false;
  auto* names = static_cast<DEVNAMES*>(block);
  char* base = static_cast<char*>(block);
  // Offsets count from the start of the block. In the 43-byte example the driver name is at 8, the
  // device name at 17 and the port name at 38.
  std::size_t at = sizeof(DEVNAMES);
  names->wDriverOffset = static_cast<WORD>(at);
  std::memcpy(base + at, kDriverName, sizeof kDriverName);
  at += sizeof kDriverName;
  names->wDeviceOffset = static_cast<WORD>(at);
  std::memcpy(base + at, printer.name.c_str(), printer.name.size() + 1);
  at += printer.name.size() + 1;
  names->wOutputOffset = static_cast<WORD>(at);
  std::memcpy(base + at, PortName(printer), std::strlen(PortName(printer)) + 1);
  names->wDefault = printer.is_default ? DN_DEFAULTPRN : 0;
  return true;
}

// The member pointer selects which of the three strings to read. A null block, a failed lock or an
// offset outside the block gives an empty string.
std::string DevNamesEntry(HGLOBAL block, WORD DEVNAMES::*offset) {
  if (!block) return {};
  const auto* names = static_cast<const DEVNAMES*>(::GlobalLock(block));
  if (!names) return {};
  const std::size_t size = ::GlobalSize(block);
  const std::size_t at = names->*offset;
  std::string text;
  // The offset is data from the block, so it is checked against the block's size, and strnlen
  // stops at the end even if the terminator is absent.
  if (at < size) {
    const char* entry = reinterpret_cast<const char*>(names) + at;
    text.assign(entry, strnlen(entry, size - at));
  }
  ::GlobalUnlock(block);
  return text;
}

// The first match wins: the folder set by SetSpoolFolder, then the two environment variables, then
// the home folder. The result is empty when none of them yields a place.
std::string SpoolFolder() {
  PrinterState& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (!s.spool_folder.empty()) return s.spool_folder;
  }
  // Only absolute places: a relative one would follow the current folder.
  if (const char* dir = std::getenv("SCANDESK_SPOOL_DIR"); dir && *dir == '/') return dir;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
    return std::string(data) + "/scandesk/spool";
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.local/share/scandesk/spool";
}

// An empty string brings back the search through the environment and home folder.
void SetSpoolFolder(const std::string& folder) {
  PrinterState& s = State();
  std::lock_guard lock(s.mutex);
  s.spool_folder = folder;
}

void InjectPrinterFailures(const PrinterFailures& failures) {
  PrinterState& s = State();
  std::lock_guard lock(s.mutex);
  s.failures = failures;
}

void KeepPrintedPages(bool keep) {
  PrinterState& s = State();
  std::lock_guard lock(s.mutex);
  s.keep_pages = keep;
}

std::vector<PrintedJob> PrintedJobs() {
  PrinterState& s = State();
  std::lock_guard lock(s.mutex);
  return s.jobs;
}

void ClearPrintedJobs() {
  PrinterState& s = State();
  std::lock_guard lock(s.mutex);
  s.jobs.clear();
}

namespace gdi {

// Spool printers are searched first, so one hides a CUPS printer of the same name. The inner block
// ends the lock before CUPS is asked, which may take long.
bool FindPrinter(const std::string& name, PrinterConfig* printer) {
  {
    PrinterState& s = State();
    std::lock_guard lock(s.mutex);
    for (const auto& p : s.printers) {
      // Printer names compare without regard to case, as on Windows.
      if (strcasecmp(p.name.c_str(), name.c_str()) == 0) {
        *printer = p;
        return true;
      }
    }
  }
  CupsBackend* cups = Cups();
  return cups && cups->FindPrinter(name, printer);
}

PrinterFailures CurrentFailures() {
  PrinterState& s = State();
  std::lock_guard lock(s.mutex);
  return s.failures;
}

// Reading and incrementing under one lock gives concurrent callers different numbers, starting at
// 1.
int NewJobId() {
  PrinterState& s = State();
  std::lock_guard lock(s.mutex);
  return s.next_job++;
}

// A job has to be in the list before RecordPage or RecordJobState can find it. For an id that is
// absent, for instance after ClearPrintedJobs, both do nothing.
void RecordJob(const PrintedJob& job) {
  PrinterState& s = State();
  std::lock_guard lock(s.mutex);
  s.jobs.push_back(job);
}

RgbImage PageToRecord(const Raster& page) {
  PrinterState& s = State();
  bool keep;
  {
    std::lock_guard lock(s.mutex);
    keep = s.keep_pages;
  }
  return keep ? SnapshotRaster(page) : RgbImage{};  // outside the lock: pages are large
}

// An empty file name or a picture of zero width adds nothing, so the two lists can differ in
// length. Moving the picture relies on an id occurring once in the list.
void RecordPage(int job_id, const std::string& file, RgbImage picture) {
  PrinterState& s = State();
  std::lock_guard lock(s.mutex);
  for (auto& job : s.jobs) {
    if (job.id != job_id) continue;
    if (!file.empty()) job.files.push_back(file);
    if (picture.width > 0) job.pages.push_back(std::move(picture));
  }
}

// Dropping files only empties the list of names in the record; it deletes nothing on disk and
// keeps the recorded pictures.
void RecordJobState(int job_id, PrintedJob::State state, bool drop_files) {
  PrinterState& s = State();
  std::lock_guard lock(s.mutex);
  for (auto& job : s.jobs) {
    if (job.id != job_id) continue;
    job.state = state;
    if (drop_files) job.files.clear();
  }
}

}  // namespace gdi
}  // namespace winplat
