// A folder whose one file reports a failed close once it has been written
// through the descriptor being closed, as a network file system reports a
// write it could not finish. It is a FUSE file system served by a thread of
// the test itself (the kernel's protocol on /dev/fuse, no library), so the
// failure is the kernel's own close(2) result. Mounting needs root and
// /dev/fuse; where they are missing, mounted() is false and why() says so.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/temp_folder.h"

namespace test_support {

class CloseFailingFolder {
 public:
  CloseFailingFolder();
  ~CloseFailingFolder();
  CloseFailingFolder(const CloseFailingFolder&) = delete;
  CloseFailingFolder& operator=(const CloseFailingFolder&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

  // Makes `bytes` the folder's file `name`; gives its path.
  std::string Put(const std::string& name, std::vector<std::uint8_t> bytes);
  // The file's bytes as they stand now.
  std::vector<std::uint8_t> Contents() const;
  // Closes that failed so far.
  int failed_closes() const;

 private:
  void Serve();
  // Answers one request; false when the file system has gone.
  bool Answer(const std::uint8_t* request, std::size_t size);
  void Reply(std::uint64_t unique, int error, const void* data, std::size_t size);

  TempFolder base_;
  std::string mount_point_;
  int device_ = -1;
  bool mounted_ = false;
  std::string why_;
  std::thread server_;

  mutable std::mutex mutex_;
  std::string name_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint64_t> written_handles_;
  std::uint64_t next_handle_ = 1;
  int failed_closes_ = 0;
};

}  // namespace test_support
