// The encoder's steps over a context whose stream is set for its output (a
// memory block, or a named file through the stream's services): the
// exported handle API, the Windows image inputs and the scan-line
// compressor are shells around them.
#pragma once

#include "context.h"

// The options for an image of xd x yd with d differential layers: stripes
// of 8 lines (one stripe for one layer), HITOLO, two-line templates, typical
// prediction on, the flag word as given.
void jbigDefaultOptions(JbigOptions* options, std::uint32_t xd, std::uint32_t yd, int d, std::int16_t flags);
// The header values and order and option bits of the options record.
void jbigSetEncoderHeader(JbigContext* ctx, const JbigOptions& options);
// Checks the sizes (refused before any file is created), opens the output,
// writes the header and sets up the stripe index; 0, or -1 with the output
// closed and any output block freed.
int jbigStartEncoder(JbigContext* ctx);
// Builds the encoder's full-resolution image: YD + 1 rows, the last the zero
// guard row, none given yet; 0 or -1.
int jbigAllocImage(JbigContext* ctx);
// Takes the next rows of the image (1 bit per pixel, at most the rows still
// missing; a wider image is clipped to the width); 0 or -1.
int jbigTakeRows(JbigContext* ctx, const JbigImage& image);
// Whether the image still takes rows: it is the full-resolution one, not
// one that a differential layer has reduced.
bool jbigTakesFullResolutionRows(const JbigContext* ctx);
// For an image of one layer (D = 0), instead of jbigTakeRows and
// jbigEncodeNextLayer: codes it straight from the caller's rows (the whole
// image, 1 bit per pixel, at least the header's size), copying only the
// lines the templates see; 0 or -1.
int jbigEncodeOneLayer(JbigContext* ctx, const JbigImage& image);
// Codes the next layer, from the full resolution down; 0 or -1.
int jbigEncodeNextLayer(JbigContext* ctx);
// Once every layer is coded: writes staged entities and the stripe index
// and frees the image; 0, or -1 (the output then incomplete).
int jbigFinishEncoder(JbigContext* ctx);
