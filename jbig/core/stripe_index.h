// The stripe index (where each stripe data entity of each layer lies), its
// "QPat" comment trailer, and the scan that rebuilds it when a file has none.
#pragma once

#include "context.h"

inline constexpr std::uint8_t kJbigIndexTag[4] = {'Q', 'P', 'a', 't'};
// ESC COMMENT, the 4-byte length and the tag before the entries.
inline constexpr std::uint32_t kJbigTrailerHead = 10;

// How the order bits lay out the stripe data entities of one plane:
// kJbigLayerMajor (layers outer, stripes inner), kJbigStripeMajor, or
// kJbigNoOrder for SEQ with SMID, which T.82 leaves undefined.
enum JbigEntityWalk { kJbigLayerMajor, kJbigStripeMajor, kJbigNoOrder };
JbigEntityWalk jbigEntityWalk(std::uint32_t order);

// Calls visit(layer, stripe) for every entity in the order the order bits
// put them in the file (layers DL to D, or D down to DL with HITOLO).
template <class Visit>
void jbigForEachEntity(std::uint32_t order, std::uint32_t dl, std::uint32_t d, std::uint32_t stripes,
                       Visit visit) {
  const auto layerAt = [&](std::uint32_t k) { return (order & kJbigHitolo) ? d + dl - k : k; };
  if (jbigEntityWalk(order) == kJbigStripeMajor) {
    for (std::uint32_t s = 0; s < stripes; ++s)
      for (std::uint32_t k = dl; k <= d; ++k) visit(layerAt(k), s);
  } else {
    for (std::uint32_t k = dl; k <= d; ++k)
      for (std::uint32_t s = 0; s < stripes; ++s) visit(layerAt(k), s);
  }
}

// Sets the index's dimensions (D + 1 layers, the stripes of a layer) and
// allocates its table; 0 or -1.
int jbigAllocStripeIndex(JbigContext* ctx);
// -1 when there is none.
int jbigFreeStripeIndex(JbigContext* ctx);
// Appends the trailer at the stream's end; 0, or -1 on a short write or an
// entry that could not be written truthfully (a damaged stripe).
int jbigWriteStripeIndex(JbigContext* ctx);
int jbigWriteStripeIndexTo(const JbigContext* ctx, JbigStream& out);
// Whether every entry can be written: none damaged, and the trailer's length fits.
bool jbigIndexWritable(const JbigContext* ctx);
// Reads the trailer at the end of the image or rebuilds the index by
// scanning (setting JBIG_INDEX_ABSENT); 0 or -1.
int jbigLoadStripeIndex(JbigContext* ctx);
// Rebuilds the index from the stripe data entities; 0 or -1.
int jbigScanStripes(JbigContext* ctx);

// Bytes of the trailer for the index's size.
std::uint64_t jbigTrailerSize(const JbigContext* ctx);
// Where the image's data end in the input.
std::uint64_t jbigImageEnd(const JbigContext* ctx);
