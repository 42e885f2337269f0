/*
 * Makes a uniquely named folder and removes its tree on destruction, where errors are ignored so
 * that the destructor does not throw.
 */
#include "testing/temp_folder.h"

#include <stdexcept>

#include <stdlib.h>

namespace test_support {

TempFolder::TempFolder(const std::filesystem::path& parent) {
  std::string pattern = (parent / "scandesk-test-XXXXXX").string();
  // mkdtemp writes the final name into pattern itself.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
