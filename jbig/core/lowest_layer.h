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
// Codes an image of one layer (D = 0) as layer 0 straight from the caller's
// rows, top-down and `stride` bytes apart, the header's width and height:
// only the lines the templates see are copied, not the image. 0, or -1 for
// an image of more layers or after a write error.
int jbigEncodeOneLayerFrom(JbigContext* ctx, const std::uint8_t* top, std::int64_t stride);
// Codes the next n lines as one stripe whose coder the caller started,
// flushes it and records it in *entry; 0 or -1.
int jbigEncodeStripeLines(JbigContext* ctx, JbigStripeEntry* entry, std::uint32_t n);
// Builds and decodes the layer-0 image; the bytes of the layer's stripe data
// entities, or -1.
std::int64_t jbigDecodeLowestLayer(JbigContext* ctx);

// Takes `count` decoded lines from `first` on, `stride` bytes apart (the
// pixels of a line in its first (width + 7) / 8 bytes); false stops
// decoding.
using JbigBandSink = bool (*)(void* user, const std::uint8_t* first, std::uint32_t stride,
                              std::uint32_t count);
// For an image of one layer (D = 0), instead of jbigDecodeNextLayer: decodes
// layer 0 a stripe at a time into a band of rows used over and over, handing
// each stripe's lines to the sink, so that the image is never held whole.
// The bytes of the stripe data entities, or -1 (bad data, or the sink
// stopped).
std::int64_t jbigDecodeOneLayer(JbigContext* ctx, JbigBandSink sink, void* user);
// Starts the next stripe of the current layer (encoder and decoder side).
void jbigArithEncodeInit(JbigContext* ctx);
void jbigArithDecodeInit(JbigContext* ctx);
