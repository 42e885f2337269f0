// Coding of the lowest resolution layer: the stripe loop, the two-line and
// three-line templates, and typical prediction (TPB).
#pragma once

#include "context.h"

// Fixed contexts of the typical-prediction pseudo-pixel.
inline constexpr unsigned kJbigTpContextTwoLine = 0x195;
inline constexpr unsigned kJbigTpContextThreeLine = 0x0E5;

// Codes the current image as layer 0 and fills row 0 of the index; 0, or -1
// after a write error.
int jbigEncodeLowestLayer(JbigContext* ctx);
// Codes the next n lines as one stripe whose coder the caller started,
// flushes it and records it in *entry; 0 or -1.
int jbigEncodeStripeLines(JbigContext* ctx, JbigStripeEntry* entry, std::uint32_t n);
// Builds and decodes the layer-0 image; the bytes of the layer's stripe data
// entities, or -1.
std::int64_t jbigDecodeLowestLayer(JbigContext* ctx);

// Starts the next stripe of the current layer (encoder and decoder side).
void jbigArithEncodeInit(JbigContext* ctx);
void jbigArithDecodeInit(JbigContext* ctx);
