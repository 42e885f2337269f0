// The decoder's steps over a context whose stream has its input (a memory
// block, or a named file through the stream's services): the exported
// handle API and the Windows image exports are shells around them.
#pragma once

#include "context.h"

// Opens the input, finds the image in it (at imageOffset with imageLength
// bytes, 0 up to the end, when the flag word holds JBIG_OFFSET_VALID), reads
// and checks the header and loads or rebuilds the stripe index, then closes a
// file again until the first layer; 0 or -1.
int jbigStartDecoder(JbigContext* ctx, std::uint32_t imageOffset, std::uint32_t imageLength);
// Decodes the next layer up; the bytes of its stripe data entities, or -1.
std::int64_t jbigDecodeNextLayer(JbigContext* ctx);
// The header values and order and option bits in the options record, and
// JBIG_INDEX_ABSENT in its flag word when the index was rebuilt.
void jbigReportHeader(const JbigContext* ctx, JbigOptions* options);
