// The CUPS destinations as printers: their papers, margins and resolutions
// as the server describes them.
#pragma once

#include "cups_connection.h"

#include <win/printers.h>

#include <string>
#include <vector>

namespace winplat::gdi {

// Every destination of the server, its default one marked; empty when no
// server answers within the timeout.
std::vector<PrinterConfig> CupsPrinters();
// One destination by name ("queue" or "queue/instance"); false when the
// server does not answer or has no such destination.
bool FindCupsPrinter(const std::string& name, PrinterConfig* printer);

// The destination of a printer on an open connection (freed with
// cupsFreeDests(1, dest)); null, with the last error set, when it is gone.
cups_dest_t* CupsDestination(CupsConnection& connection, const std::string& name);

}  // namespace winplat::gdi
