// Test support: the MICR settings in config.ini as the settings dialog
// stores them.
#pragma once

#include "app/application/test_app.h"

namespace micr_testing {

inline void Setting(const char* key, const char* value) {
  CTestApp::WriteSetting("General Settings", key, value);
}

// Where the program puts a page's code line: the file name, the MICR log,
// the TIFF description.
inline void Switches(bool file_name, bool log, bool tag) {
  Setting("MICR2FILENAME", file_name ? "TRUE" : "FALSE");
  Setting("MICRLOG", log ? "TRUE" : "FALSE");
  Setting("MICR2TAG", tag ? "TRUE" : "FALSE");
}

}  // namespace micr_testing
