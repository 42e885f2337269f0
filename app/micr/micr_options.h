// The five MICR settings in config.ini, section "General Settings", as one
// value: where the program puts a page's code line.
//   "MICR2FILENAME"  page files are named by their code line
//   "MICRWPREFIX"    such a name keeps the user's name prefix in front
//   "MICR2TAG"       the code line goes into the TIFF description tag
//   "MICRLOG"        the MICR log is kept
//   "MICRLOGFILE"    the log's path ("FALSE", also a missing key: none)
// A switch is on only when its stored value is exactly "TRUE" (only its
// first 15 characters are read); the path is read up to 259 characters.
// Without a settings folder every switch is off and there is no log file.
#pragma once

#include <string>

struct MicrOptions {
  bool to_file_name = false;
  bool with_prefix = false;
  bool to_tag = false;
  bool log = false;
  std::string log_file;  // empty: none

  // Whether any of them uses the code line.
  bool UsesCodeLine() const { return to_file_name || log || to_tag; }
};

MicrOptions ReadMicrOptions();
// Writes the five keys ("TRUE" or "FALSE", the path as it stands, also when
// empty); nonzero when all were written.
int WriteMicrOptions(const MicrOptions& options);
