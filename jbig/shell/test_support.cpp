/*
 * Runs images through the handle API in both directions and hands the results back as plain
 * values. Encoding works on a copy of the options, passes the pixels to a handle and closes it
 * before collecting memory output. Decoding can place coded bytes in a global block first; it then
 * decodes one layer and copies the rows out while the handle is still open. Failures come back as
 * -1 or an empty optional.
 */
#include "test_support.h"

#include <windows.h>

#include <cstring>

#include "context.h"
#include "decoder.h"
#include "handles.h"

namespace jbigtest {

// Empty input still gets one byte, because a movable block of size zero is created discarded and
// cannot be locked; size_ stays 0.
GlobalCopy::GlobalCopy(const Bytes& bytes)
    : block_(GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size())),
      size_(static_cast<std::uint32_t>(bytes.size())) {
  std::memcpy(GlobalLock(block_), bytes.data(), bytes.size());
  GlobalUnlock(block_);
}

GlobalCopy::~GlobalCopy() {
  GlobalFree(block_);
}

JbigOptions GlobalCopy::Options() const {
  JbigOptions o{};
  o.flags = JBIG_MEMORY;
  o.codedHandle = block_;
  o.codedBytes = size_;
  return o;
}

JbigOptions DefaultOptions(const Bitmap& image, std::int16_t flags) {
  JbigOptions o{};
  jbigEncodeCreatDefaultOptions(&o, image.width, image.height, 0, flags);
  return o;
}

int Encode(const Bitmap& image, const JbigOptions& options, const char* file, Bytes* memory) {
  JbigOptions o = options;
  const JbigHandle h = jbigEncodeProlog(file, &o);
  if (h == kJbigInvalidHandle) return -1;
  JbigImage src{image.width,
                image.height,
                static_cast<std::int32_t>(image.Stride()),
                1,
                0,
                0,
                const_cast<std::uint8_t*>(image.bits.data())};
  if (jbigEncodeSetOrgDataFromRect(h, &src) != 0 || jbigEncode(h) != 0) {
    jbigEncodeEpilog(h);
    return -1;
  }
  if (jbigEncodeEpilog(h) != 0) return -1;
  if (memory && (o.flags & JBIG_MEMORY)) {
    memory->assign(o.codedData, o.codedData + o.codedBytes);
    HeapFree(GetProcessHeap(), 0, o.codedData);
  }
  return 0;
}

std::optional<Bitmap> Decode(const char* file, const Bytes* memory, JbigOptions* options) {
  JbigOptions local{};
  JbigOptions& o = options ? *options : local;
  // Declared outside the if so that the block outlives the decoder handle opened on it.
  std::optional<GlobalCopy> block;
  if (memory) {
    block.emplace(*memory);
    const JbigOptions in = block->Options();
    o.flags = static_cast<std::int16_t>(o.flags | in.flags);
    o.codedHandle = in.codedHandle;
    o.codedBytes = in.codedBytes;
  }
  std::optional<Bitmap> result;
  const JbigHandle h = jbigDecodeProlog(file, &o);
  if (h != kJbigInvalidHandle) {
    JbigImage image{};
    if (jbigDecodeNextLayer(jbigCheckHandle(h, JBIG_DECODER)) >= 0 &&
        jbigDecodeGetImageAddress(h, &image) != -1) {
      Bitmap b = Blank(image.width, image.height);
      // Rows are copied singly because the decoder's stride may differ from the bitmap's.
      for (std::uint32_t y = 0; y < image.height; ++y)
        std::memcpy(b.bits.data() + std::size_t{y} * b.Stride(),
                    image.topRow + std::ptrdiff_t{y} * image.stride, b.Stride());
      result = std::move(b);
    }
    jbigDecodeEpilog(h);
  }
  return result;
}

}  // namespace jbigtest
