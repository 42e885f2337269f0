// The shell's contexts: each in a global block of its own, known by its
// handle (its address) while it lives, its stream on Windows files and the
// process heap.
#pragma once

#include "context.h"

// A new context for the flag word (exactly one of JBIG_ENCODER and
// JBIG_DECODER), or null.
JbigContext* jbigCreateContext(const char* fileName, std::int32_t flags);
// Frees the index and the images, closes the stream and releases the block;
// 0, or -1 when the block could not be freed.
int jbigDestroyContext(JbigContext* ctx);
// The live context behind a handle when it carries the role bit alone, else null.
JbigContext* jbigCheckHandle(JbigHandle handle, std::int32_t role);
inline JbigHandle jbigHandleOf(const JbigContext* ctx) {
  return reinterpret_cast<JbigHandle>(ctx);
}

// Opens a decoder over a file or a memory block (the caller's global block)
// as the options say and reports the header in them; null on failure.
JbigContext* jbigOpenDecoder(const char* fileName, JbigOptions* options);
