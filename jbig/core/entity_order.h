// The order of the stripe data entities in the file the encoder writes. The
// layers are coded from the full resolution down, each layer's stripes in
// turn; when the header's order bits ask for another layout (lowest layer
// first, or stripes outermost), the coded bytes are held in memory and
// written in that order once the last layer is coded.
#pragma once

#include "context.h"

// Whether the order of the context's header differs from the coding order.
bool jbigOrderNeedsStaging(const JbigContext* ctx);
// Writes the staged entities to the stream in the header's order and moves
// their index entries with them; 0, or -1 when a write came out short.
int jbigWriteStagedEntities(JbigContext* ctx);
