// Feeds one strip decoder (chosen at build time by FAX_FUZZ_DECODER) with a
// strip from the input. Input: width (2 bytes, little-endian), rows and
// stride padding (1 byte), then the coded strip as it would sit in a file.
#include <cstdint>
#include <cstdio>
#include <vector>

#if FAX_FUZZ_DECODER == 3
#include "faxcodec.h"
#else
#include "image/fax/fax_strip.h"
#endif

// decode_rle prints a diagnostic for every failing strip; keep it off the
// fuzzer's output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int max_width = FAX_FUZZ_DECODER == 3 ? 8192 : 4096;
  const int width = 1 + (data[0] | data[1] << 8) % max_width;
  const int rows = 1 + data[2] % 64;
  const std::size_t row_bytes = static_cast<std::size_t>(width + 7) / 8;
  const int stride = static_cast<int>(row_bytes) + (data[2] >> 6);
  std::vector<std::uint8_t> strip(data + 3, data + size);
  std::FILE* f = fmemopen(strip.data(), strip.size(), "rb");
  if (!f) return 0;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows));
#if FAX_FUZZ_DECODER == 0
  fax::decode_rle(f, width, rows, out.data(), stride);
#elif FAX_FUZZ_DECODER == 1
  fax::decode_mh(f, width, rows, out.data(), stride);
#elif FAX_FUZZ_DECODER == 2
  fax::decode_mmr(f, width, rows, out.data(), stride);
#else
  decode_mmr(f, width, rows, out.data());
#endif
  std::fclose(f);
  return 0;
}
