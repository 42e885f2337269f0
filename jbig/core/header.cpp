/*
 * Converts the header between context fields and its 20 stored bytes, and tests the values before
 * memory or shifts depend on them. The encoder needs only the geometry test; decoding adds limits
 * on planes, layers and prediction tables.
 */
#include "header.h"

#include "big_endian.h"
#include "row_array.h"

int jbigWriteBIH(JbigContext* ctx) {
  std::uint8_t bih[kJbigBihSize] = {};
  bih[0] = static_cast<std::uint8_t>(ctx->dl);
  bih[1] = static_cast<std::uint8_t>(ctx->d);
  bih[2] = static_cast<std::uint8_t>(ctx->p);
  jbigPutUint32(bih + 4, ctx->xd);
  jbigPutUint32(bih + 8, ctx->yd);
  jbigPutUint32(bih + 12, ctx->l0);
  bih[16] = static_cast<std::uint8_t>(ctx->mx);
  bih[17] = static_cast<std::uint8_t>(ctx->my);
  bih[18] = static_cast<std::uint8_t>(ctx->order & 0x0F);
  bih[19] = static_cast<std::uint8_t>(ctx->options & 0x7F);
  return jbigStreamWrite(ctx->stream, bih, sizeof bih) == kJbigBihSize ? 0 : -1;
}

std::uint32_t jbigWritableOrder(std::uint32_t requested) {
  std::uint32_t order = requested & (kJbigHitolo | kJbigSeq | kJbigIleave | kJbigSmid);
  if ((order & kJbigSeq) && (order & kJbigSmid)) order &= ~kJbigSmid;
  return order;
}

// A stream may return fewer bytes than asked for, so the loop goes on until n is used up; 0 or a
// negative count ends it.
bool jbigReadFully(JbigStream& s, void* buffer, std::size_t n) {
  auto* p = static_cast<std::uint8_t*>(buffer);
  while (n > 0) {
    const std::int64_t got = jbigStreamRead(s, p, n);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

int jbigReadBIH(JbigContext* ctx) {
  // Cleared first, so a failed seek or read leaves zeros, which jbigCheckGeometry refuses.
  ctx->dl = ctx->d = ctx->p = ctx->xd = ctx->yd = ctx->l0 = ctx->mx = ctx->my = 0;
  ctx->order = ctx->options = 0;
  if (ctx->imageOffset != 0 && !ctx->stream.SeekTo(ctx->imageOffset)) return -1;
  std::uint8_t bih[kJbigBihSize];
  if (!jbigReadFully(ctx->stream, bih, sizeof bih)) return -1;
  ctx->dl = bih[0];
  ctx->d = bih[1];
  ctx->p = bih[2];
  ctx->xd = jbigGetUint32(bih + 4);
  ctx->yd = jbigGetUint32(bih + 8);
  ctx->l0 = jbigGetUint32(bih + 12);
  ctx->mx = bih[16];
  ctx->my = bih[17];
  ctx->order = bih[18] & 0x0F;
  ctx->options = bih[19] & 0x7F;
  return 0;
}

int jbigCheckGeometry(const JbigContext* ctx) {
  if (ctx->xd == 0 || ctx->yd == 0 || ctx->l0 == 0) return -1;
  // D is tested before it is used as a shift count. With L0 = 8, D = 28 gives 2^31 and passes,
  // while D = 29 gives 2^32 and is refused.
  if (ctx->d >= 32 || (static_cast<std::uint64_t>(ctx->l0) << ctx->d) > 0xFFFFFFFFu) return -1;
  const std::uint64_t stride = jbigImageStride(ctx->xd);
  // The extra row is the guard row, added in 64 bits so that the largest YD does not wrap.
  // Dividing the cap by the stride avoids a product that could overflow.
  if (stride > kJbigMaxImageBytes || (static_cast<std::uint64_t>(ctx->yd) + 1) > kJbigMaxImageBytes / stride)
    return -1;
  return 0;
}

int jbigCheckDecodable(const JbigContext* ctx) {
  if (jbigCheckGeometry(ctx) != 0) return -1;
  if (ctx->p != 1 || ctx->dl != 0) return -1;
  // DPPRIV matters only when DPON is set as well.
  if ((ctx->options & kJbigDpon) && (ctx->options & kJbigDppriv)) return -1;
  return 0;
}
