// Test helpers: a builder of TIFF files with any entries (for fixtures our
// writer would never make), and a file-size limit that fails writes as a full
// disk does.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/resource.h>

struct FixtureEntry {
  std::uint16_t tag = 0;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  std::vector<std::uint8_t> value;  // placed in the entry or behind it by size
  bool raw_field = false;           // value is the 4-byte field as it stands
};

struct FixturePage {
  std::vector<FixtureEntry> entries;
  std::vector<std::vector<std::uint8_t>> strips;  // adds 273 and 279 when not empty
};

FixtureEntry ShortEntry(std::uint16_t tag, std::vector<std::uint16_t> values);
FixtureEntry LongEntry(std::uint16_t tag, std::vector<std::uint32_t> values);
FixtureEntry RationalEntry(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator);
FixtureEntry AsciiEntry(std::uint16_t tag, const std::string& text);
FixtureEntry RawEntry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t field);

// The usual entries of a page: width, length, bits, compression, photometric,
// samples (rows per strip left to the caller).
std::vector<FixtureEntry> BasicEntries(std::uint32_t width, std::uint32_t length, std::uint16_t bits,
                                       std::uint16_t samples, std::uint16_t compression,
                                       std::uint16_t photometric);

struct BuiltTiff {
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint32_t> ifd_offsets;  // next pointer of IFD i at ifd_offsets[i] + 2 + 12 n
};

// Little-endian file: header, then per page its strips, its values and its
// IFD, the pages chained in order.
BuiltTiff BuildTiff(const std::vector<FixturePage>& pages);
// Puts the entries of every IFD in ascending order of tag, as TIFF has them
// (BuildTiff keeps the order given, with the strip entries last).
void SortEntries(BuiltTiff* built);

// While it lives, writes that would make a file longer than `bytes` fail
// (EFBIG) as on a full disk, instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};
