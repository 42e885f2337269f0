// The 20-byte bi-level image header (BIH) and the checks on its values.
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

// The order bits to write for the order asked for: the encoder writes the
// layers highest first and, within a layer, the stripes in turn, so with
// differential layers HITOLO is set and the stripe-major orders become the
// layer-major one the data follow; SEQ with SMID, which no order has, loses
// SMID. The header then always tells a decoder where each stripe lies.
std::uint32_t jbigOrderOfCodedData(std::uint32_t requested, std::uint32_t d);

// Reads exactly n bytes; false when fewer came.
bool jbigReadFully(JbigStream& s, void* buffer, std::size_t n);
