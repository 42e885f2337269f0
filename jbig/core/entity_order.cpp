/*
 * Decides whether coded stripes must wait in memory, and later copies them to the stream in the
 * header's order. Both the copy and the index entries follow one walk over the entities, so
 * offsets match the bytes written.
 */
#include "entity_order.h"

#include "header.h"
#include "stripe_index.h"

bool jbigOrderNeedsStaging(const JbigContext* ctx) {
  if (ctx->d == 0) return false;  // one layer: every order is the coding order
  return !(ctx->order & kJbigHitolo) || jbigEntityWalk(ctx->order) != kJbigLayerMajor;
}

int jbigWriteStagedEntities(JbigContext* ctx) {
  const std::vector<std::uint8_t>& staged = ctx->staged.bytes;
  std::uint64_t offset = kJbigBihSize;
  bool written = true;
  jbigForEachEntity(
      ctx->order, ctx->dl, ctx->d, ctx->indexStripes, [&](std::uint32_t layer, std::uint32_t stripe) {
        JbigStripeEntry& entry = ctx->index[layer][stripe];
        // Staged byte i went out at offset 20 + i.
        const std::uint64_t from = entry.offset - kJbigBihSize;
        // After the first failure nothing more is written, though the walk still goes through the
        // remaining entries.
        if (written && (from + entry.length > staged.size() ||
                        jbigStreamWrite(ctx->stream, staged.data() + from, entry.length) != entry.length)) {
          written = false;
        }
        entry.offset = static_cast<std::uint32_t>(offset);
        offset += entry.length;
      });
  ctx->staged.bytes = {};
  ctx->enc.out.sink = &ctx->stream;
  return written ? 0 : -1;
}
