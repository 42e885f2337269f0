// The scenario parser reads text a person wrote: any bytes must give a
// scenario or an error, never a crash. Image files are not opened; a path
// with "bad" in it fails as an unreadable file would.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kdx::ImageLoader loader = [](const std::string& path, kdx::Raster& out, std::string& error) {
    if (path.find("bad") != std::string::npos) {
      error = "cannot open " + path;
      return false;
    }
    out = kdx::Raster{1, 1, 1, false, {0}};
    return true;
  };
  kdx::Scenario scenario;
  std::string error;
  if (kdx::parseScenario(text, "base", loader, scenario, error)) {
    for (const kdx::Sheet& sheet : scenario.sheets) {
      if (sheet.codeLine && sheet.codeLine->size() > 127) __builtin_trap();
    }
  } else if (error.rfind("line ", 0) != 0) {
    __builtin_trap();
  }
  return 0;
}
