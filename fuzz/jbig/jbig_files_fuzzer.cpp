// jbigcodec's handle API on untrusted JBIG data, through its Windows shell:
// decoding from a caller's global block and from a file (at an offset when
// the first byte's bit 1 says so), and adding and stripping the trailer.
// The codec core's own target (jbig_decode_fuzzer) needs no Windows layer;
// this one is about the shell around it.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "decoder.h"
#include "handles.h"
#include "jbig.h"

namespace {

// Big images decode correctly but slowly (a layer of millions of pixels takes
// tens of milliseconds): the fuzzer spends its time on small ones, 16,384
// pixels a layer at most (128 x 128), which still holds every seed whole.
constexpr std::uint64_t kMaxPixels = 1 << 14;

// Decodes layer after layer, from the lowest up, while the layers stay small.
void DecodeAll(JbigHandle h) {
  if (h == kJbigInvalidHandle) return;
  JbigContext* ctx = jbigCheckHandle(h, JBIG_DECODER);
  const int top = jbigDecodeGetMaxLayer(h);
  for (int layer = 0; layer <= top; ++layer) {
    std::uint32_t w = 0, hgt = 0;
    if (jbigDecodeGetImageSize(h, &w, &hgt, layer) != 0 || std::uint64_t{w} * hgt > kMaxPixels) break;
    if (jbigDecodeNextLayer(ctx) < 0) break;
    JbigImage image{};
    if (jbigDecodeGetImageAddress(h, &image) == -1) break;
    // Touch every row up to the byte after its last pixel.
    volatile std::uint8_t sink = 0;
    const std::size_t lastByte = (std::size_t{image.width} + 7) / 8;
    for (std::uint32_t y = 0; y < image.height; ++y) {
      const std::uint8_t* row = image.topRow + std::size_t{y} * image.stride;
      sink = sink + row[0] + row[lastByte];
    }
  }
  jbigDecodeEpilog(h);
}

const std::string& ScratchPrefix() {
  static const std::string prefix = "/tmp/jbig-files-fuzz-" + std::to_string(getpid());
  return prefix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  ++data;
  --size;

  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  JbigOptions o{};
  o.flags = JBIG_MEMORY;
  o.codedHandle = block;
  o.codedBytes = static_cast<std::uint32_t>(size);
  DecodeAll(jbigDecodeProlog(nullptr, &o));
  GlobalFree(block);

  if (mode & 1) {
    const std::string src = ScratchPrefix() + ".jbg", added = ScratchPrefix() + "-added.jbg",
                      bare = ScratchPrefix() + "-bare.jbg";
    if (FILE* f = std::fopen(src.c_str(), "wb")) {
      std::fwrite(data, 1, size, f);
      std::fclose(f);
    }
    JbigOptions in{};
    if (mode & 2) {
      in.flags = JBIG_OFFSET_VALID;
      in.imageOffset = mode >> 4;
      in.imageLength = (mode & 4) ? static_cast<std::uint32_t>(size / 2) : 0;
    }
    DecodeAll(jbigDecodeProlog(src.c_str(), &in));
    if (jbigAddPatInfo(added.c_str(), src.c_str()) == 0) jbigDelPatInfo(bare.c_str(), added.c_str());
    std::remove(src.c_str());
    std::remove(added.c_str());
    std::remove(bare.c_str());
  }
  return 0;
}
