/*
 * Reads and writes the driver settings as plain "key=value" lines. Loading passes each line
 * through applyLine into a working copy and remembers whether any was refused; saving writes a
 * temporary file and renames it over the old one.
 */
#include "settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>

namespace kdx {

namespace {

// Accepts exactly "on" or "off", in lower case and without spaces; anything else leaves `out`
// unchanged.
bool parseSwitch(const std::string& value, bool& out) {
  if (value == "on") {
    out = true;
  } else if (value == "off") {
    out = false;
  } else {
    return false;
  }
  return true;
}

bool applyLine(const std::string& key, const std::string& value, DriverSettings& s) {
  if (key == "image-kind") {
    const auto kind = parseImageKind(value);
    if (!kind) return false;
    s.imageKind = *kind;
    return true;
  }
  if (key == "resolution") {
    int dpi = -1;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), dpi);
    // The whole value must be a number, either 0 or 50 to 600: "300" passes, while "300dpi", "7"
    // and an empty value are refused.
    if (ec != std::errc() || end != value.data() + value.size() || dpi < 0 || dpi > 600 ||
        (dpi > 0 && dpi < 50))
      return false;
    s.resolution = dpi;
    return true;
  }
  if (key == "duplex") return parseSwitch(value, s.duplex);
  if (key == "micr") return parseSwitch(value, s.micr);
  if (key == "double-feed-detection") return parseSwitch(value, s.doubleFeedDetection);
  return false;
}

}  // namespace

KdxResult loadSettingsFile(const std::string& path, DriverSettings& settings) {
  std::ifstream in(path);
  if (!in) return errno == ENOENT ? kOk : kErrFile;
  DriverSettings loaded = settings;
  bool allFit = true;
  std::string line;
  while (std::getline(in, line)) {
    // Files with CRLF line ends load too; a leftover '\r' would make each value fail to match.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || !applyLine(line.substr(0, eq), line.substr(eq + 1), loaded))
      allFit = false;
  }
  settings = loaded;
  return allFit ? kOk : kErrFile;
}

KdxResult saveSettingsFile(const std::string& path, const DriverSettings& s) {
  const auto onOff = [](bool b) { return b ? "on" : "off"; };
  char text[256];
  const int length =
      std::snprintf(text, sizeof text,
                    "# QX-770k driver settings\nimage-kind=%s\nresolution=%d\nduplex=%s\nmicr=%s\n"
                    "double-feed-detection=%s\n",
                    std::string(imageKindName(s.imageKind)).c_str(), s.resolution, onOff(s.duplex),
                    onOff(s.micr), onOff(s.doubleFeedDetection));
  // The temporary file sits beside the target because rename cannot cross file systems.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return kErrFile;
  ::fchmod(fd, 0600);
  // A short write counts as a failure, so a cut file is not renamed into place.
  const bool written = ::write(fd, text, static_cast<std::size_t>(length)) == length;
  // Closed even after a failed write, so the descriptor does not leak.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return kErrFile;
  }
  return kOk;
}

}  // namespace kdx
