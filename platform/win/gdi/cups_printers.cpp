#include "cups_printers.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace winplat::gdi {
namespace {

constexpr int kPreferredDpi = 300;

struct DestsDeleter {
  int count;
  void operator()(cups_dest_t* dests) const { cupsFreeDests(count, dests); }
};
struct InfoDeleter {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

std::string NameOf(const cups_dest_t& dest) {
  std::string name = dest.name ? dest.name : "";
  if (dest.instance && *dest.instance) name += std::string("/") + dest.instance;
  return name;
}

// The DEVMODE number of a media name: the three the layer knows by number,
// else one of the printer's own from DMPAPER_USER up.
int PaperNumber(const std::string& media, int index) {
  auto starts = [&media](const char* prefix) { return media.rfind(prefix, 0) == 0; };
  if (starts("na_letter_")) return DMPAPER_LETTER;
  if (starts("na_legal_")) return DMPAPER_LEGAL;
  if (starts("iso_a4_")) return DMPAPER_A4;
  return DMPAPER_USER + index + 1;
}

PaperChoice PaperFrom(const cups_size_t& size, int index) {
  PaperChoice paper;
  paper.media = size.media;
  paper.paper = PaperNumber(paper.media, index);
  paper.width = (size.width + 5) / 10;
  paper.length = (size.length + 5) / 10;
  paper.margins = {size.left, size.top, size.right, size.bottom};
  return paper;
}

void ChoosePaper(const PaperChoice& paper, PrinterConfig* printer) {
  printer->paper = paper.paper;
  printer->paper_width = paper.width;
  printer->paper_length = paper.length;
  printer->margins = paper.margins;
}

// The papers: each media once (the bordered form where a borderless one is
// offered too), the server's default chosen.
void ReadPapers(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, PrinterConfig* printer) {
  const int count = cupsGetDestMediaCount(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t size{};
    if (!cupsGetDestMediaByIndex(http, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
    auto same = std::find_if(printer->papers.begin(), printer->papers.end(),
                             [&size](const PaperChoice& p) { return p.media == size.media; });
    const PaperChoice paper = PaperFrom(size, static_cast<int>(printer->papers.size()));
    if (same == printer->papers.end()) {
      printer->papers.push_back(paper);
    } else if (same->margins.left + same->margins.top == 0) {
      same->margins = paper.margins;
    }
  }
  cups_size_t size{};
  const bool have_default = cupsGetDestMediaDefault(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size) != 0;
  const PaperChoice* chosen = nullptr;
  for (const auto& paper : printer->papers) {
    if (have_default && paper.media == size.media) chosen = &paper;
  }
  if (!chosen && !printer->papers.empty()) chosen = &printer->papers.front();
  if (chosen) ChoosePaper(*chosen, printer);
}

std::pair<int, int> Dpi(ipp_attribute_t* attr, int index) {
  ipp_res_t units = IPP_RES_PER_INCH;
  int y = 0;
  int x = ippGetResolution(attr, index, &y, &units);
  if (units == IPP_RES_PER_CM) {
    x = (x * 254 + 50) / 100;
    y = (y * 254 + 50) / 100;
  }
  return {x, y};
}

// The resolutions; the job's is the printer's default, or a whole fraction
// of it up to 300 dpi when the default is finer: the document is PDF, so the
// printer takes any, and a page raster at 600 dpi takes four times the memory
// for no gain on scanned pages of 200 or 300 dpi.
void ReadResolutions(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, PrinterConfig* printer) {
  if (ipp_attribute_t* supported = cupsFindDestSupported(http, dest, info, "printer-resolution")) {
    for (int i = 0; i < ippGetCount(supported); ++i) {
      const auto dpi = Dpi(supported, i);
      if (dpi.first > 0 && dpi.second > 0) printer->resolutions.push_back(dpi);
    }
  }
  std::pair<int, int> chosen{kPreferredDpi, kPreferredDpi};
  if (ipp_attribute_t* preferred = cupsFindDestDefault(http, dest, info, "printer-resolution")) {
    const auto dpi = Dpi(preferred, 0);
    if (dpi.first > 0 && dpi.second > 0) chosen = dpi;
  } else if (!printer->resolutions.empty()) {
    chosen = printer->resolutions.front();
  }
  int divisor = 1;
  while (chosen.first / divisor > kPreferredDpi || chosen.second / divisor > kPreferredDpi) ++divisor;
  while (chosen.first % divisor != 0 || chosen.second % divisor != 0) ++divisor;
  printer->dpi_x = chosen.first / divisor;
  printer->dpi_y = chosen.second / divisor;
}

PrinterConfig ConfigOf(http_t* http, cups_dest_t* dest) {
  PrinterConfig printer;
  printer.kind = PrinterConfig::Kind::Cups;
  printer.name = NameOf(*dest);
  printer.is_default = dest->is_default != 0;
  // Letter with no margins until the server tells more.
  std::unique_ptr<cups_dinfo_t, InfoDeleter> info(cupsCopyDestInfo(http, dest));
  if (info) {
    ReadPapers(http, dest, info.get(), &printer);
    ReadResolutions(http, dest, info.get(), &printer);
  }
  return printer;
}

}  // namespace

std::vector<PrinterConfig> CupsPrinters() {
  std::vector<PrinterConfig> printers;
  CupsConnection connection;
  if (!connection.Open()) return printers;
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(connection.http(), &dests);
  std::unique_ptr<cups_dest_t, DestsDeleter> owned(dests, DestsDeleter{count});
  for (int i = 0; i < count; ++i) printers.push_back(ConfigOf(connection.http(), &dests[i]));
  return printers;
}

cups_dest_t* CupsDestination(CupsConnection& connection, const std::string& name) {
  // Looked up in the server's list: cupsGetNamedDest would go on to browse
  // the network, on connections of its own beyond the timeout.
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(connection.http(), &dests);
  std::unique_ptr<cups_dest_t, DestsDeleter> owned(dests, DestsDeleter{count});
  if (count <= 0 && httpError(connection.http()) != 0) {
    SetLastError(ERROR_NOT_READY);  // no answer in time
    return nullptr;
  }
  const std::size_t slash = name.find('/');
  const std::string queue = name.substr(0, slash);
  const std::string instance = slash == std::string::npos ? std::string() : name.substr(slash + 1);
  cups_dest_t* found =
      cupsGetDest(queue.c_str(), instance.empty() ? nullptr : instance.c_str(), count, dests);
  cups_dest_t* copy = nullptr;
  if (!found || cupsCopyDest(found, 0, &copy) != 1) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  return copy;
}

bool FindCupsPrinter(const std::string& name, PrinterConfig* printer) {
  if (name.empty()) return false;
  CupsConnection connection;
  if (!connection.Open()) return false;
  cups_dest_t* dest = CupsDestination(connection, name);
  if (!dest) return false;
  *printer = ConfigOf(connection.http(), dest);
  cupsFreeDests(1, dest);
  return true;
}

}  // namespace winplat::gdi
