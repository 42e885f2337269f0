/*
 * Runs whole encodes and decodes over memory streams, one context per call. Encoding takes all
 * rows first, then codes layer by layer and finishes; decoding goes through the layers until one
 * call fails or none is left. Results are copied out of the context before it is deleted.
 */
#include "core_coding.h"

#include <cstdlib>
#include <cstring>

#include "context.h"
#include "decoder.h"
#include "encoder.h"

namespace jbigtest {

JbigOptions CoreOptions(const Bitmap& image, int d) {
  JbigOptions o{};
  jbigDefaultOptions(&o, image.width, image.height, d, JBIG_MEMORY);
  return o;
}

std::optional<Bytes> CoreEncode(const Bitmap& image, const JbigOptions& options) {
  JbigContext* ctx = jbigNewContext(JBIG_ENCODER | options.flags);
  if (!ctx) return std::nullopt;
  jbigSetEncoderHeader(ctx, options);
  const JbigImage src{image.width,
                      image.height,
                      static_cast<std::int32_t>(image.Stride()),
                      1,
                      0,
                      0,
                      const_cast<std::uint8_t*>(image.bits.data())};
  bool ok = jbigStartEncoder(ctx) == 0 && jbigTakeRows(ctx, src) == 0;
  // Layers are coded from d down to 0, d + 1 calls in all; the first failure stops the loop and
  // leaves the result empty.
  for (int layer = options.d; ok && layer >= 0; --layer) ok = jbigEncodeNextLayer(ctx) == 0;
  std::optional<Bytes> coded;
  if (ok && jbigFinishEncoder(ctx) == 0)
    coded.emplace(ctx->stream.outBlock, ctx->stream.outBlock + ctx->stream.outSize);
  jbigDeleteContext(ctx);
  return coded;
}

std::vector<Bitmap> CoreDecodeLayers(const Bytes& coded) {
  std::vector<Bitmap> layers;
  JbigContext* ctx = jbigNewContext(JBIG_DECODER);
  if (!ctx) return layers;
  ctx->stream.SetMemoryInput(coded.data(), coded.size());
  if (jbigStartDecoder(ctx, 0, 0) == 0) {
    // A negative result means either no layer left or a failure, so the caller can tell them apart
    // only by the number of layers returned.
    while (jbigDecodeNextLayer(ctx) >= 0) {
      const JbigImageBlock& im = ctx->current;
      Bitmap b = Blank(im.width, im.height);
      // Copied row by row, since the context keeps an array of row pointers; stopping at height
      // leaves out the guard row.
      for (std::uint32_t y = 0; y < im.height; ++y)
        std::memcpy(b.bits.data() + std::size_t{y} * b.Stride(), im.rows[y], b.Stride());
      layers.push_back(std::move(b));
    }
  }
  jbigDeleteContext(ctx);
  return layers;
}

}  // namespace jbigtest
