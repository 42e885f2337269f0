// The 20-byte bi-level image header (BIH) of T.82 and the checks on its
// values: DL, D, P and a zero byte, XD, YD and L0 (four bytes each, most
// significant first), MX, MY, the order byte (HITOLO, SEQ, ILEAVE, SMID) and
// the options byte (LRLTWO, VLENGTH, TPDON, TPBON, DPON, DPPRIV, DPLAST).
#pragma once

#include "context.h"

inline constexpr std::uint32_t kJbigBihSize = 20;

// Writes the header fields; 0, or -1 when fewer than 20 bytes went out.
int jbigWriteBIH(JbigContext* ctx);
// Reads the header at the image start offset into the header fields; 0, or
// -1 on a failed seek or a short read.
int jbigReadBIH(JbigContext* ctx);

// Sizes that can be coded at all: a nonempty image, nonzero stripes, a
// stripe height that fits 32 bits at full resolution and an image within the
// memory cap. 0 or -1.
int jbigCheckGeometry(const JbigContext* ctx);
// What this decoder can decode: the geometry, one bit plane, DL = 0 and no
// private deterministic-prediction table. 0 or -1.
int jbigCheckDecodable(const JbigContext* ctx);

// The order bits to write for the order asked for: SEQ with SMID, which names
// no order, loses SMID; every other order is written as asked and the data
// follow it (see entity_order.h).
std::uint32_t jbigWritableOrder(std::uint32_t requested);

// Reads exactly n bytes; false when fewer came.
bool jbigReadFully(JbigStream& s, void* buffer, std::size_t n);
