/*
 * Carries the MICR settings between one value and the text in a single config section. Reading
 * starts from the defaults and turns a switch on for an exact match only; writing uses the same
 * two words, so switches read back unchanged.
 */
#include "app/micr/micr_options.h"

#include "app/application/test_app.h"

#include <cstring>

namespace {

constexpr char kGeneral[] = "General Settings";

bool ReadSwitch(const char* key) {
  char value[16] = "FALSE";
  CTestApp::ReadSetting(kGeneral, key, "FALSE", value, sizeof value);
  return std::strcmp(value, "TRUE") == 0;
}

int WriteSwitch(const char* key, bool on) {
  return CTestApp::WriteSetting(kGeneral, key, on ? "TRUE" : "FALSE");
}

}  // namespace

MicrOptions ReadMicrOptions() {
  MicrOptions options;
  options.to_file_name = ReadSwitch("MICR2FILENAME");
  options.log = ReadSwitch("MICRLOG");
  options.to_tag = ReadSwitch("MICR2TAG");
  options.with_prefix = ReadSwitch("MICRWPREFIX");
  char path[MAX_PATH] = "FALSE";
  CTestApp::ReadSetting(kGeneral, "MICRLOGFILE", "FALSE", path, sizeof path);
  // Just this spelling means no log; other text, "false" included, is taken as a path.
  if (std::strcmp(path, "FALSE") != 0) options.log_file = path;
  return options;
}

int WriteMicrOptions(const MicrOptions& options) {
  // All five are written even when one fails, as the dialog always did.
  int written = WriteSwitch("MICR2FILENAME", options.to_file_name);
  // The &= still makes its call after a failure, where && would skip it, and one zero makes the
  // result zero.
  written &= WriteSwitch("MICRLOG", options.log);
  written &= WriteSwitch("MICR2TAG", options.to_tag);
  written &= WriteSwitch("MICRWPREFIX", options.with_prefix);
  written &= CTestApp::WriteSetting(kGeneral, "MICRLOGFILE", options.log_file.c_str());
  return written;
}
