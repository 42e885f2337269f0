// CreateDCA for printers and the print job calls on a printer DC.
#include "dc.h"
#include "print_job.h"
#include "printer_registry.h"

#include <algorithm>
#include <cstring>

using namespace winplat::gdi;

namespace {

// Applies the settings a print dialog chose to the printer's defaults.
void ApplySettings(const DEVMODEA& settings, winplat::PrinterConfig* printer) {
  // dmFields says which members were filled in; the others are ignored.
  const DWORD fields = settings.dmFields;
  // Negative qualities are GDI's symbolic levels such as draft or high, not dots per inch, so the
  // printer keeps its own resolution for them.
  if ((fields & DM_PRINTQUALITY) && settings.dmPrintQuality > 0) {
    printer->dpi_x = settings.dmPrintQuality;
    printer->dpi_y = settings.dmPrintQuality;
  }
  // Comes after the quality so that it can change the vertical value alone: quality 600 with 300
  // here gives 600 by 300.
  if ((fields & DM_YRESOLUTION) && settings.dmYResolution > 0) printer->dpi_y = settings.dmYResolution;
  const auto offered =
      std::find_if(printer->papers.begin(), printer->papers.end(),
                   [&settings](const winplat::PaperChoice& p) { return p.paper == settings.dmPaperSize; });
  if ((fields & DM_PAPERSIZE) && offered != printer->papers.end()) {
    // A paper the printer offers, with its own margins.
    printer->paper = offered->paper;
    printer->paper_width = offered->width;
    printer->paper_length = offered->length;
    printer->margins = offered->margins;
  } else if (fields & DM_PAPERSIZE) {
    // Sizes are in tenths of a millimetre. For a paper missing from the printer's list the margins
    // stay as they were, and an unknown code leaves the sheet's size alone too.
    switch (settings.dmPaperSize) {
      case DMPAPER_LETTER:
        printer->paper_width = 2159;
        printer->paper_length = 2794;
        break;
      case DMPAPER_LEGAL:
        printer->paper_width = 2159;
        printer->paper_length = 3556;
        break;
      case DMPAPER_A4:
        printer->paper_width = 2100;
        printer->paper_length = 2970;
        break;
      default:
        break;
    }
    printer->paper = settings.dmPaperSize;
  }
  // An explicit size is applied after the paper's and replaces it, one side at a time if only one
  // is given.
  if ((fields & DM_PAPERWIDTH) && settings.dmPaperWidth > 0) printer->paper_width = settings.dmPaperWidth;
  if ((fields & DM_PAPERLENGTH) && settings.dmPaperLength > 0) printer->paper_length = settings.dmPaperLength;
  // Must come last, as it turns the final sheet: Letter becomes 2794 by 2159, and a resolution of
  // 600 by 300 becomes 300 by 600.
  if ((fields & DM_ORIENTATION) && settings.dmOrientation == DMORIENT_LANDSCAPE) {
    std::swap(printer->paper_width, printer->paper_length);
    std::swap(printer->dpi_x, printer->dpi_y);
    // The sheet turned a quarter to the left: its right edge is now on top.
    const winplat::PaperMargins m = printer->margins;
    printer->margins = {m.top, m.right, m.bottom, m.left};
  }
}

// The copies a printer makes of each page: CUPS printers as the settings
// ask; the spool printers none (their callers print each copy).
JobCopies CopiesFrom(const DEVMODEA* settings, const winplat::PrinterConfig& printer) {
  JobCopies copies;
  if (!settings || printer.kind != winplat::PrinterConfig::Kind::Cups) return copies;
  // A count of 1 or less keeps the default of JobCopies.
  if ((settings->dmFields & DM_COPIES) && settings->dmCopies > 1) copies.copies = settings->dmCopies;
  copies.collate = (settings->dmFields & DM_COLLATE) && settings->dmCollate == DMCOLLATE_TRUE;
  return copies;
}

// The returned pointer shares ownership, so the job outlives the call even if an abort procedure
// deletes the DC during EndPage.
std::shared_ptr<PrintJob> PrinterOf(HDC hdc) {
  auto dc = LookupDC(hdc);
  if (!dc) return nullptr;
  // A DC of another kind, such as a memory DC, has no job to act on.
  if (dc->kind != DeviceContext::Kind::Printer || !dc->printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return dc->printer;
}

}  // namespace

extern "C" {

// The device argument names the printer; the name inside the settings counts only when that
// argument is null or empty.
HDC WINAPI CreateDCA(LPCSTR /*driver*/, LPCSTR device, LPCSTR /*port*/, const DEVMODEA* settings) {
  std::string name;
  if (device && *device) {
    name = device;
  } else if (settings) {
    // The name field has a fixed size and may fill it without a terminating zero, so the length is
    // bounded.
    name.assign(reinterpret_cast<const char*>(settings->dmDeviceName),
                strnlen(reinterpret_cast<const char*>(settings->dmDeviceName), CCHDEVICENAME));
  }
  winplat::PrinterConfig printer;
  if (name.empty() || !FindPrinter(name, &printer)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  // The settings change this local copy, and must do so before the PrintJob is made, since its
  // constructor computes the page size once.
  if (settings) ApplySettings(*settings, &printer);
  auto dc = std::make_shared<DeviceContext>(DeviceContext::Kind::Printer);
  dc->printer = std::make_shared<PrintJob>(printer, CopiesFrom(settings, printer));
  return RegisterDC(std::move(dc));
}

int WINAPI SetAbortProc(HDC hdc, ABORTPROC proc) {
  auto job = PrinterOf(hdc);
  if (!job) return SP_ERROR;
  // The procedure stays with the DC's job object, so it can be set before StartDoc and holds for
  // later documents too. Null means that pages are never cancelled.
  job->SetAbortProc(proc);
  return 1;
}

int WINAPI StartDocA(HDC hdc, const DOCINFOA* doc) {
  auto job = PrinterOf(hdc);
  return job ? job->StartDoc(hdc, doc) : SP_ERROR;
}

int WINAPI StartPage(HDC hdc) {
  auto job = PrinterOf(hdc);
  return job ? job->StartPage(hdc) : SP_ERROR;
}

int WINAPI EndPage(HDC hdc) {
  auto job = PrinterOf(hdc);
  // The handle is passed on because the abort procedure receives it.
  return job ? job->EndPage(hdc) : SP_ERROR;
}

int WINAPI EndDoc(HDC hdc) {
  auto job = PrinterOf(hdc);
  return job ? job->EndDoc(hdc) : SP_ERROR;
}

int WINAPI AbortDoc(HDC hdc) {
  auto job = PrinterOf(hdc);
  return job ? job->AbortDoc() : SP_ERROR;
}

}  // extern "C"
