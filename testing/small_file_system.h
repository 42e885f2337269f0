// A small file system of its own (a tmpfs) mounted on a folder for one test,
// for real failures: a disk that is full, or one that is read-only. Mounting
// needs root; a test without it skips (see Mounted()). Unmounted, and the
// folder left empty, when the object goes.
#pragma once

#include <cstdint>
#include <filesystem>

namespace test_support {

class SmallFileSystem {
 public:
  // Makes the folder when missing and mounts `bytes` of room on it (owner
  // only, mode 0700).
  SmallFileSystem(const std::filesystem::path& folder, std::uint64_t bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return folder_; }
  // Takes every free byte (a file "filler" grows until the disk is full).
  bool Fill();
  // Makes the mounted file system read-only, or writable again.
  bool SetReadOnly(bool read_only);

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};

}  // namespace test_support
