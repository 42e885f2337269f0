/*
 * Forwards page coding to a coder held in one process-wide atomic pointer, so a newly installed
 * coder serves the calls that follow. While none is installed, both calls return -1.
 */
#include "image/tiff/tiff_jpeg_codec.h"

#include <atomic>

namespace {

std::atomic<const TiffJpegCoder*> installed_coder{nullptr};

}  // namespace

const TiffJpegCoder* SetTiffJpegCoder(const TiffJpegCoder* coder) {
  return installed_coder.exchange(coder);
}

int TiffJpegEncode(const std::uint8_t* pixels, std::int32_t width, std::int32_t length, std::int32_t dpi,
                   int samples, std::int32_t stride, int quality, std::vector<std::uint8_t>* stream) {
  // Loaded once, so the null test and the call use the same coder even if another thread swaps it.
  const TiffJpegCoder* coder = installed_coder.load();
  return coder ? coder->encode(pixels, width, length, dpi, samples, stride, quality, stream) : -1;
}

int TiffJpegDecode(const std::vector<std::uint8_t>& stream, std::uint8_t* buffer, std::int32_t width,
                   std::int32_t length, std::int32_t stride) {
  const TiffJpegCoder* coder = installed_coder.load();
  return coder ? coder->decode(stream, buffer, width, length, stride) : -1;
}
