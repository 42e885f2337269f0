// Small I/O helpers of the TIFF file object: opening its stream, positioned
// reads and writes, and little-endian numbers.
#pragma once

#include <cstdint>
#include <cstdio>

// Opens the object's stream; the one place that knows how image files are
// opened. Returns 0 or an error number.
int TiffOpenStream(std::FILE** stream, const char* name, const char* mode);

// Length of the open stream's file in bytes, or -1.
std::int64_t TiffStreamSize(std::FILE* stream);

bool TiffSeek(std::FILE* stream, std::uint64_t offset);
bool TiffReadAt(std::FILE* stream, std::uint64_t offset, void* data, std::size_t size);
bool TiffWriteAll(std::FILE* stream, const void* data, std::size_t size);

// Diagnostics of a failing step, on standard output as the image layer's
// other diagnostics are.
void TiffReportStep(int step);
void TiffReportAllocation(int step);

inline std::uint16_t TiffGet16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t TiffGet32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void TiffPut16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void TiffPut32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}
