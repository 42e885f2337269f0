/*
 * Wraps stdio streams for the TIFF object, with failures handed back as return values, and prints
 * its step diagnostics. Measuring a stream leaves it positioned at its end, so a caller must seek
 * before it reads.
 */
#include "image/tiff/tiff_io.h"

#include <cstdio>
#include <limits>

#include "image/io/file_open.h"

int TiffOpenStream(std::FILE** stream, const char* name, const char* mode) {
  return FOpenRetry(stream, name, mode);
}

std::int64_t TiffStreamSize(std::FILE* stream) {
  if (fseeko(stream, 0, SEEK_END) != 0) return -1;
  const off_t size = ftello(stream);
  return size < 0 ? -1 : static_cast<std::int64_t>(size);
}

bool TiffSeek(std::FILE* stream, std::uint64_t offset) {
  // An offset beyond what off_t holds would change value in the cast below, so it is refused
  // first.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  return fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool TiffReadAt(std::FILE* stream, std::uint64_t offset, void* data, std::size_t size) {
  if (!TiffSeek(stream, offset)) return false;
  return std::fread(data, 1, size, stream) == size;
}

bool TiffWriteAll(std::FILE* stream, const void* data, std::size_t size) {
  return std::fwrite(data, 1, size, stream) == size;
}

void TiffReportStep(int step) {
  std::printf("NG line %d\n", step);
}

void TiffReportAllocation(int step) {
  std::printf("malloc failed - %d\n", step);
}
