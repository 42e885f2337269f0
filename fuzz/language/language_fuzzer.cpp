// Feeds arbitrary bytes to the language loader as the English language file
// (UTF-16 with its mark or byte text), then reads every entry of the table.
#include "app/language/language_table.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// A private folder for the file; the loader's temporary copies go below it too.
// Kept for the life of the process (removed at exit, so never destroyed).
const std::string& ScratchFolder() {
  static const std::string* folder = [] {
    const char* dir = std::getenv("TMPDIR");
    auto* path = new std::string(std::string(dir && *dir ? dir : "/tmp") + "/language_fuzzer.XXXXXX");
    if (!mkdtemp(path->data())) std::abort();
    setenv("XDG_RUNTIME_DIR", path->c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(*folder); });
    return path;
  }();
  return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = ScratchFolder();
  std::FILE* f = std::fopen((folder + "/LumioUs.txt").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  LoadLanguageTableFrom(folder.c_str(), "English", 16);
  std::size_t total = 0;
  for (int n = -1; n <= kLanguageTextCount; ++n) total += std::strlen(GetLangString(n));
  if (total == 0) std::abort();  // entry 0 always holds a text
  return 0;
}
