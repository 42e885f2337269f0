// Opening image files the way the system's Windows file calls share them, on
// the C library alone: a reading open shares reading with other readers, a
// writing open shares nothing. Sharing stands on a non-blocking flock, as the
// platform layer's own file handles do, so the two see each other's holds.
//
// Files that the scanner driver or another program may still be writing, or
// that a viewer holds open, are the reason for the retries: while another
// open holds a file without sharing, the open is tried again every 100 ms, up
// to 100 times (about 10 seconds). Any other failure returns at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Opens a stream the way the Windows runtime's fopen_s does (a reading
// stream shares reading, a writing stream shares nothing) with retries
// while the file is held. 0 success, else an errno value: 13 (EACCES) when
// the file stayed held, or at once for a permanent refusal.
int FOpenRetry(std::FILE** stream, const char* name, const char* mode);

namespace scandesk {

inline constexpr int kOpenAttempts = 100;
inline constexpr std::uint32_t kOpenRetryMilliseconds = 100;

// The wait between two attempts of the retrying opens; tests replace it so
// that a long hold runs fast. Returns the previous one.
using RetrySleep = void (*)(std::uint32_t milliseconds);
RetrySleep SetRetrySleep(RetrySleep sleep);
// One wait of kOpenRetryMilliseconds through the current RetrySleep.
void SleepBeforeRetry();

// An existing file open for positioned reads and writes, with retries while
// it is held; closed when it goes.
class SharedFile {
 public:
  enum class Access {
    kReadShared,     // read only; others may read meanwhile
    kReadWriteSole,  // read and write; no one else may open the file meanwhile
  };
  SharedFile() = default;
  SharedFile(const char* path, Access access);
  ~SharedFile() { Close(); }
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // False when closing fails (or nothing was open).
  bool Close();

  // The file's size; false when it cannot be taken.
  bool Size(std::uint64_t* size) const;
  // Exactly `size` bytes at `position`; a short read is a failure.
  bool ReadAt(std::uint64_t position, void* data, std::size_t size) const;
  bool WriteAt(std::uint64_t position, const void* data, std::size_t size) const;

 private:
  int fd_ = -1;
};

}  // namespace scandesk
