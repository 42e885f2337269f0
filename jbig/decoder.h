// Decoder steps shared by the handle exports and the Windows image exports.
#pragma once

#include "context.h"

// Decodes the next layer up; the bytes of its stripe data entities, or -1.
std::int64_t jbigDecodeNextLayer(JbigContext* ctx);
// Opens a decoder over a file or a memory block as the options say; null on failure.
JbigContext* jbigOpenDecoder(const char* fileName, JbigOptions* options);
