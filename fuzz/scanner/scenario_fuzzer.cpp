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
  const kdx::ImageLoader loader = [](const std::string& path, kdx::ImageInfo& out, std::string& error) {
    if (path.find("bad") != std::string::npos) {
      error = "cannot open " + path;
      return false;
    }
    // Sizes from the path, so that sheets may exceed what one sheet may hold.
    out = kdx::ImageInfo{path.find("huge") != std::string::npos ? 20000 : 1, 10000, 1, false};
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
