// The driver's settings file: the choices of its settings dialog, which the
// program has the driver load after an open and save before it closes.
#pragma once

#include <string>

#include "kdx/driver_interface.h"
#include "page_format.h"

namespace kdx {

struct DriverSettings {
  ImageKind imageKind = ImageKind::Bilevel;
  int resolution = 200;  // 0 means 200
  bool duplex = true;
  bool micr = true;
  bool doubleFeedDetection = false;
};

// Lines "key=value". A missing file keeps `settings` and succeeds (nothing
// was saved yet); an unreadable file, or a line that does not fit, gives
// kErrFile, and the lines that fit are still taken.
KdxResult loadSettingsFile(const std::string& path, DriverSettings& settings);

// Replaces the file as a whole (a new file renamed over the old), so a crash
// never leaves half a file.
KdxResult saveSettingsFile(const std::string& path, const DriverSettings& settings);

}  // namespace kdx
