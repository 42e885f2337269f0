// A private folder for one test's files, removed with everything in it when
// the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class TempFolder {
 public:
  // In `parent` (the system's temporary folder by default), named
  // scandesk-test-XXXXXX; throws std::runtime_error when it cannot be made.
  TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}
  explicit TempFolder(const std::filesystem::path& parent);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of a file in the folder.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
