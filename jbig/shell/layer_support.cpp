/*
 * Drives the handle API over whole layered images so that tests can compare each resolution layer.
 * Encoding goes from the highest layer down and keeps each reduced image; decoding goes from layer
 * 0 up. Rows are copied out while the handle is open, because the records point into its context.
 */
#include "layer_support.h"

#include <cstring>

#include "context.h"
#include "decoder.h"
#include "handles.h"

namespace jbigtest {

JbigOptions LayeredOptions(const Bitmap& image, int d, std::int16_t flags) {
  JbigOptions o{};
  jbigEncodeCreatDefaultOptions(&o, image.width, image.height, d, flags);
  return o;
}

// Each row copies the bitmap's own stride, while the source advances by the record's signed
// stride, so padded rows work as well.
Bitmap FromImage(const JbigImage& image) {
  Bitmap b = Blank(image.width, image.height);
  for (std::uint32_t y = 0; y < image.height; ++y)
    std::memcpy(b.bits.data() + std::size_t{y} * b.Stride(), image.topRow + std::ptrdiff_t{y} * image.stride,
                b.Stride());
  return b;
}

std::optional<Encoded> EncodeLayers(const Bitmap& image, const JbigOptions& options, const char* file) {
  // A private copy, because the epilog writes the coded block back into the options it was given.
  JbigOptions o = options;
  const JbigHandle h = jbigEncodeProlog(file, &o);
  if (h == kJbigInvalidHandle) return std::nullopt;
  JbigImage src{image.width,
                image.height,
                static_cast<std::int32_t>(image.Stride()),
                1,
                0,
                0,
                const_cast<std::uint8_t*>(image.bits.data())};
  Encoded result;
  // With d = 2 there are three slots: the source fills slot 2, the first two calls fill slots 1
  // and 0 with their reductions, and the third codes layer 0, which has no reduction to fetch.
  result.layers.resize(std::size_t{o.d} + 1);
  result.layers[o.d] = image;
  bool ok = jbigEncodeSetOrgDataFromRect(h, &src) == 0;
  for (int layer = o.d; ok && layer >= 0; --layer) {
    ok = jbigEncode(h) == 0;
    JbigImage reduced{};
    if (ok && layer > 0) {
      ok = jbigEncodeGetImageAddress(h, &reduced) != -1;
      if (ok) result.layers[layer - 1] = FromImage(reduced);
    }
  }
  if (!ok) {
    jbigEncodeEpilog(h);
    return std::nullopt;
  }
  if (jbigEncodeEpilog(h) != 0) return std::nullopt;
  if (o.flags & JBIG_MEMORY) {
    result.coded.assign(o.codedData, o.codedData + o.codedBytes);
    HeapFree(GetProcessHeap(), 0, o.codedData);
  } else {
    // Read only after the epilog, which finishes the coded output.
    result.coded = ReadFileBytes(file);
  }
  return result;
}

std::vector<Bitmap> DecodeLayers(const char* file, const Bytes* memory, std::vector<std::int64_t>* bytes) {
  std::optional<GlobalCopy> block;
  JbigOptions o{};
  if (memory) {
    block.emplace(*memory);
    o = block->Options();
  }
  std::vector<Bitmap> layers;
  const JbigHandle h = jbigDecodeProlog(file, &o);
  if (h == kJbigInvalidHandle) return layers;
  JbigContext* ctx = jbigCheckHandle(h, JBIG_DECODER);
  for (int layer = 0; layer <= o.d; ++layer) {
    const std::int64_t n = jbigDecodeNextLayer(ctx);
    JbigImage image{};
    // A failure ends the loop but keeps the earlier layers, and `bytes` grows only along with
    // them, so the two stay in step.
    if (n < 0 || jbigDecodeGetImageAddress(h, &image) == -1) break;
    layers.push_back(FromImage(image));
    if (bytes) bytes->push_back(n);
  }
  jbigDecodeEpilog(h);
  return layers;
}

}  // namespace jbigtest
