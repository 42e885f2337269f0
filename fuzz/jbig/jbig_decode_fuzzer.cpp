// The codec core's decoder on untrusted JBIG data in memory: header checks,
// the trailer and the stripe scan, every resolution layer. The first byte
// chooses how the image is found: at the start, or (bit 1) at the offset in
// its high four bits with (bit 2) half the data as its length; bit 3 decodes
// an image of one layer a stripe at a time into a band.
#include <cstdint>
#include <cstring>

#include "context.h"
#include "decoder.h"
#include "lowest_layer.h"

namespace {

// Big images decode correctly but slowly (a layer of millions of pixels takes
// tens of milliseconds): the fuzzer spends its time on small ones, 16,384
// pixels a layer at most (128 x 128), which still holds every seed whole.
constexpr std::uint64_t kMaxPixels = 1 << 14;

// Decodes layer after layer, from the lowest up, while the layers stay small.
void DecodeAll(JbigContext* ctx) {
  for (std::uint32_t layer = 0; layer <= ctx->d; ++layer) {
    const std::uint32_t times = ctx->d - layer;
    if (std::uint64_t{jbigHalve(ctx->xd, times)} * jbigHalve(ctx->yd, times) > kMaxPixels) break;
    if (jbigDecodeNextLayer(ctx) < 0) break;
    // Touch every row up to the byte after its last pixel.
    const JbigImageBlock& image = ctx->current;
    volatile std::uint8_t sink = 0;
    const std::size_t lastByte = (std::size_t{image.width} + 7) / 8;
    for (std::uint32_t y = 0; y < image.height; ++y) sink = sink + image.rows[y][0] + image.rows[y][lastByte];
  }
}

bool TouchBand(void*, const std::uint8_t* first, std::uint32_t stride, std::uint32_t count) {
  volatile std::uint8_t sink = 0;
  for (std::uint32_t y = 0; y < count; ++y) sink = sink + first[std::size_t{y} * stride];
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  ++data;
  --size;

  JbigContext* ctx = jbigNewContext(JBIG_DECODER | ((mode & 2) ? JBIG_OFFSET_VALID : 0));
  ctx->stream.SetMemoryInput(data, size);
  const std::uint32_t offset = (mode & 2) ? mode >> 4 : 0;
  const std::uint32_t length = (mode & 2) && (mode & 4) ? static_cast<std::uint32_t>(size / 2) : 0;
  if (jbigStartDecoder(ctx, offset, length) == 0) {
    if ((mode & 8) && ctx->d == 0 && std::uint64_t{ctx->xd} * ctx->yd <= kMaxPixels)
      jbigDecodeOneLayer(ctx, TouchBand, nullptr);
    else
      DecodeAll(ctx);
  }
  jbigDeleteContext(ctx);
  return 0;
}
