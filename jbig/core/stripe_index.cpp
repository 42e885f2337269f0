/*
 * Keeps a table, indexed by layer and then stripe, of where each coded stripe lies and how long it
 * is. The table can be written behind the image as a marker segment and is loaded from there; when
 * that trailer is absent, a scan of the coded data rebuilds it. Both ways pass each entry through
 * the same range check, so a bad stripe is marked as damaged while the others stay usable.
 * Allocation comes first, since the trailer's size and the scan both depend on the table's
 * dimensions.
 */
#include "stripe_index.h"

#include <algorithm>
#include <cstring>

#include "big_endian.h"
#include "header.h"
#include "row_array.h"

int jbigAllocStripeIndex(JbigContext* ctx) {
  const std::uint64_t stripes = jbigStripeCount(ctx->yd, ctx->l0, ctx->d);
  const std::uint64_t layers = static_cast<std::uint64_t>(ctx->d) + 1;
  // The stripe count is kept in 32 bits below, so a larger one is refused rather than cut.
  if (stripes > 0xFFFFFFFFu) return -1;
  auto** table = jbigAllocRows(layers, stripes * sizeof(JbigStripeEntry));
  if (!table) return -1;
  ctx->index = reinterpret_cast<JbigStripeEntry**>(table);
  ctx->indexPlanes = ctx->p;
  ctx->indexLayers = static_cast<std::uint32_t>(layers);
  ctx->indexStripes = static_cast<std::uint32_t>(stripes);
  return 0;
}

int jbigFreeStripeIndex(JbigContext* ctx) {
  if (!ctx->index) return -1;
  jbigFreeRows(reinterpret_cast<std::uint8_t**>(ctx->index));
  // Clearing the pointer makes a second call return -1 instead of freeing the blocks again.
  ctx->index = nullptr;
  return 0;
}

std::uint64_t jbigTrailerSize(const JbigContext* ctx) {
  return kJbigTrailerHead + 8ull * ctx->indexLayers * ctx->indexStripes;
}

bool jbigIndexWritable(const JbigContext* ctx) {
  if (!ctx->index) return false;
  const std::uint64_t entries = static_cast<std::uint64_t>(ctx->indexLayers) * ctx->indexStripes;
  // The segment's length field has 32 bits and counts the 4 tag bytes as well as the entries.
  if (8 * entries + 4 > 0xFFFFFFFFu) return false;
  for (std::uint32_t layer = 0; layer < ctx->indexLayers; ++layer)
    for (std::uint32_t s = 0; s < ctx->indexStripes; ++s)
      if (ctx->index[layer][s].length == kJbigDamagedStripe) return false;
  return true;
}

int jbigWriteStripeIndex(JbigContext* ctx) {
  return jbigWriteStripeIndexTo(ctx, ctx->stream);
}

int jbigWriteStripeIndexTo(const JbigContext* ctx, JbigStream& out) {
  // Checked before the first byte goes out, so a refused index leaves the output unchanged.
  if (!jbigIndexWritable(ctx)) return -1;
  const std::uint64_t entries = static_cast<std::uint64_t>(ctx->indexLayers) * ctx->indexStripes;

  std::uint8_t head[kJbigTrailerHead] = {0xFF, 0x07};
  // The length counts what follows the field itself: 3 layers of 10 stripes give 30 entries and 8
  // * 30 + 4 = 244.
  jbigPutUint32(head + 2, static_cast<std::uint32_t>(8 * entries + 4));
  std::memcpy(head + 6, kJbigIndexTag, 4);
  if (jbigStreamWrite(out, head, sizeof head) != sizeof head) return -1;
  for (std::uint32_t layer = 0; layer < ctx->indexLayers; ++layer) {
    for (std::uint32_t s = 0; s < ctx->indexStripes; ++s) {
      std::uint8_t entry[8];
      jbigPutUint32(entry, ctx->index[layer][s].offset);
      jbigPutUint32(entry + 4, ctx->index[layer][s].length);
      if (jbigStreamWrite(out, entry, sizeof entry) != sizeof entry) return -1;
    }
  }
  return 0;
}

std::uint64_t jbigImageEnd(const JbigContext* ctx) {
  const std::uint64_t size = jbigStreamInputSize(ctx->stream);
  // A length of zero means that the image runs to the end of the input; a stated length is cut to
  // the bytes present.
  if (ctx->imageLength != 0) {
    const std::uint64_t end = ctx->imageOffset + ctx->imageLength;
    return end < size ? end : size;
  }
  return size;
}

namespace {

// An entity that runs past the data is damage, never a length to read by.
JbigStripeEntry CheckedEntry(std::uint64_t offset, std::uint32_t length, std::uint64_t end) {
  // offset > end is tested before end - offset, which would otherwise wrap. With end 1000 and
  // offset 900, a length of 100 passes and 101 is marked as damaged.
  if (length == kJbigDamagedStripe || offset > end || length > end - offset || offset > 0xFFFFFFFFu)
    return {static_cast<std::uint32_t>(offset), kJbigDamagedStripe};
  return {static_cast<std::uint32_t>(offset), length};
}

}  // namespace

int jbigLoadStripeIndex(JbigContext* ctx) {
  ctx->flags &= ~JBIG_INDEX_ABSENT;
  const std::uint64_t end = jbigImageEnd(ctx);
  const std::uint64_t dataStart = ctx->imageOffset + kJbigBihSize;
  // Every entity takes at least its two end-marker bytes: a header that
  // promises more stripes than the data can hold is refused before the
  // table is allocated.
  const std::uint64_t stripes = jbigStripeCount(ctx->yd, ctx->l0, ctx->d);
  const std::uint64_t layers = static_cast<std::uint64_t>(ctx->d) + 1;
  // With 1000 data bytes and 3 layers, at most 1000 / 2 / 3 = 166 stripes are accepted. Dividing
  // avoids a product that could overflow.
  if (end < dataStart || stripes > (end - dataStart) / 2 / layers) return -1;
  // From here on a failure leaves the table in the context, to be released by jbigFreeStripeIndex.
  if (jbigAllocStripeIndex(ctx) != 0) return -1;

  const std::uint64_t trailer = jbigTrailerSize(ctx);
  // The trailer is looked for only flush against the image's end, so its start follows from its
  // computed size.
  const std::uint64_t probe = end >= trailer ? end - trailer : 0;
  std::uint8_t head[kJbigTrailerHead];
  if (!ctx->stream.SeekTo(probe) || !jbigReadFully(ctx->stream, head, sizeof head)) return -1;
  if (head[0] != 0xFF || head[1] != 0x07 || std::memcmp(head + 6, kJbigIndexTag, 4) != 0) {
    ctx->flags |= JBIG_INDEX_ABSENT;
    // The scan seeks to the start of the data itself, so the bytes just probed do not disturb it.
    return jbigScanStripes(ctx);
  }
  for (std::uint32_t layer = 0; layer < ctx->indexLayers; ++layer) {
    for (std::uint32_t s = 0; s < ctx->indexStripes; ++s) {
      std::uint8_t entry[8];
      if (!jbigReadFully(ctx->stream, entry, sizeof entry)) return -1;
      // Stored offsets count from the start of the image and the table's from the start of the
      // input: with the image at 100, a stored 400 becomes 500.
      ctx->index[layer][s] =
          CheckedEntry(ctx->imageOffset + jbigGetUint32(entry), jbigGetUint32(entry + 4), end);
    }
  }
  return 0;
}

namespace {

// Reads the stripe data entities through the context's I/O buffer, never
// past the end of the image.
class SdeScanner {
 public:
  SdeScanner(JbigContext* ctx, std::uint64_t start, std::uint64_t end) : ctx_(ctx), pos_(start), end_(end) {}

  bool Begin() {
    if (!ctx_->stream.SeekTo(pos_)) return false;
    return Fill();
  }

  std::uint64_t Position() const { return pos_; }

  // The next byte, or -1 at the end of the data or on a failed read.
  int Next() {
    // A failed refill leaves pos_ unchanged, so an entity begun at the end of the data gets the
    // end as its offset.
    if (at_ == filled_ && !Fill()) return -1;
    ++pos_;
    return ctx_->io[at_++];
  }

  // Skips n bytes; false when that passes the end of the data.
  bool Skip(std::uint64_t n) {
    const std::uint64_t inBuffer = filled_ - at_;
    if (n <= inBuffer) {
      at_ += static_cast<std::uint32_t>(n);
      pos_ += n;
      return true;
    }
    if (n > end_ - pos_) {
      // Parking at the end with an empty buffer makes each later Next fail, so the entities still
      // to come are marked as damaged too.
      pos_ = end_;
      at_ = filled_ = 0;
      return false;
    }
    pos_ += n;
    at_ = filled_ = 0;
    return ctx_->stream.SeekTo(pos_);
  }

  // The length of the entity starting here, its end marker included, or -1.
  std::int64_t EntityLength() {
    const std::uint64_t start = pos_;
    bool dataSeen = false;
    for (;;) {
      const int byte = Next();
      if (byte < 0) return -1;
      if (byte != 0xFF) {
        dataSeen = true;
        continue;
      }
      const int marker = Next();
      switch (marker) {
        case 0x00:
          dataSeen = true;
          break;
        case 0x02:
        case 0x03:
          return static_cast<std::int64_t>(pos_ - start);
        case 0x06:
          // A template move counts only before the first data byte, and its 6 parameter bytes are
          // skipped so that an FF among them is not taken for a marker.
          if (dataSeen || !Skip(6)) return -1;
          break;
        case 0x07: {
          std::uint8_t len[4];
          for (auto& b : len) {
            const int v = Next();
            if (v < 0) return -1;
            b = static_cast<std::uint8_t>(v);
          }
          // A comment's length leaves out its own 4 bytes: FF 07 with length 5 spans 11 bytes in
          // all.
          if (!Skip(jbigGetUint32(len))) return -1;
          break;
        }
        default:  // ABORT, NEWLEN, reserved, or the end of the data
          return -1;
      }
    }
  }

 private:
  bool Fill() {
    at_ = filled_ = 0;
    if (pos_ >= end_) return false;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(end_ - pos_, kJbigIoBufferSize));
    const std::int64_t got = jbigStreamRead(ctx_->stream, ctx_->io, want);
    if (got <= 0) return false;
    filled_ = static_cast<std::uint32_t>(got);
    return true;
  }

  JbigContext* ctx_;
  // The offset of the next unread byte. The stream itself is ahead of it by filled_ - at_, so a
  // skip that leaves the buffer has to seek.
  std::uint64_t pos_;
  std::uint64_t end_;
  std::uint32_t at_ = 0;
  std::uint32_t filled_ = 0;
};

}  // namespace

JbigEntityWalk jbigEntityWalk(std::uint32_t order) {
  // Other order bits are masked off. The two combinations that have SEQ and SMID together fall to
  // the default and have no walk.
  switch (order & (kJbigSeq | kJbigIleave | kJbigSmid)) {
    case 0:
    case kJbigIleave:
    case kJbigIleave | kJbigSmid:
      return kJbigLayerMajor;
    case kJbigSmid:
    case kJbigSeq:
    case kJbigSeq | kJbigIleave:
      return kJbigStripeMajor;
    default:
      return kJbigNoOrder;
  }
}

int jbigScanStripes(JbigContext* ctx) {
  const JbigEntityWalk walk = jbigEntityWalk(ctx->order);
  // Entities carry no layer or stripe number here, so without a known order they cannot be
  // assigned.
  if (walk == kJbigNoOrder) return -1;
  const std::uint64_t end = jbigImageEnd(ctx);
  SdeScanner scanner(ctx, ctx->imageOffset + kJbigBihSize, end);
  if (!scanner.Begin()) return -1;
  ctx->stripeMajor = walk == kJbigStripeMajor;
  // Each entity starts where the one before it ended, so they must be visited in file order. An
  // entity without a valid end is recorded as damaged, and the scan goes on and still returns 0.
  jbigForEachEntity(
      ctx->order, ctx->dl, ctx->d, ctx->indexStripes, [&](std::uint32_t layer, std::uint32_t stripe) {
        const std::uint64_t offset = scanner.Position();
        const std::int64_t length = scanner.EntityLength();
        ctx->index[layer][stripe] =
            CheckedEntry(offset, length < 0 ? kJbigDamagedStripe : static_cast<std::uint32_t>(length), end);
      });
  return 0;
}
