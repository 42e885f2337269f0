// Adding the stripe-index trailer to an existing file, and taking it away.
#include <cstring>

#include "context.h"
#include "decoder.h"
#include "handles.h"
#include "jbig.h"
#include "stripe_index.h"

namespace {

JbigContext* OpenSource(const char* source) {
  JbigOptions options{};
  return jbigOpenDecoder(source, &options);
}

// Arguments are evaluated before the call, so a write or copy passed as the result is complete
// before the context it uses is destroyed.
int Finish(JbigContext* ctx, int result) {
  jbigCloseStream(ctx);
  jbigDestroyContext(ctx);
  return result;
}

}  // namespace

extern "C" {

int WINAPI jbigAddPatInfo(const char* destination, const char* source) {
  if (!destination || !source) return -1;
  JbigContext* ctx = OpenSource(source);
  if (!ctx) return -1;
  // A trailer that holds a damaged entry would mislead every later reader;
  // such a file is left as it is.
  if (!(ctx->flags & JBIG_INDEX_ABSENT) || !jbigIndexWritable(ctx) || jbigReopenStream(ctx) != 0)
    return Finish(ctx, -1);
  // With no trailer present, the file size is also the offset where the new index begins.
  const std::uint64_t size = ctx->stream.fileSize;

  if (std::strcmp(destination, source) == 0) {
    // An update handle is opened without sharing, so the reading handle has to be closed first.
    jbigStreamClose(ctx->stream);
    if (jbigStreamOpenUpdate(ctx->stream) != 0 ||
        jbigStreamSeek(ctx->stream, static_cast<std::int64_t>(size), JbigSeekOrigin::Begin) < 0)
      return Finish(ctx, -1);
    return Finish(ctx, jbigWriteStripeIndex(ctx));
  }

  JbigStream out;
  out.services = ctx->stream.services;
  out.name = destination;
  if (jbigStreamOpenWrite(out) != 0) return Finish(ctx, -1);
  if (jbigStreamCopy(out, ctx->stream, 0, size) != 0) return Finish(ctx, -1);
  jbigStreamClose(ctx->stream);
  // The source has been copied in full by now; the index is written from the context straight
  // after the copied bytes.
  return Finish(ctx, jbigWriteStripeIndexTo(ctx, out));
}

int WINAPI jbigDelPatInfo(const char* destination, const char* source) {
  // Equal names are refused because the destination is created while the source is still being
  // read.
  if (!destination || !source || std::strcmp(destination, source) == 0) return -1;
  JbigContext* ctx = OpenSource(source);
  if (!ctx) return -1;
  if ((ctx->flags & JBIG_INDEX_ABSENT) || jbigReopenStream(ctx) != 0) return Finish(ctx, -1);
  const std::uint64_t size = ctx->stream.fileSize;
  const std::uint64_t trailer = jbigTrailerSize(ctx);
  // The sizes are unsigned, so without this check a trailer of 40 in a file of 30 would wrap to a
  // huge copy length.
  if (trailer > size) return Finish(ctx, -1);
  JbigStream out;
  out.services = ctx->stream.services;
  out.name = destination;
  if (jbigStreamOpenWrite(out) != 0) return Finish(ctx, -1);
  // Copies all but the trailer: a size of 1000 with a trailer of 60 leaves the first 940 bytes.
  return Finish(ctx, jbigStreamCopy(out, ctx->stream, 0, size - trailer) == 0 ? 0 : -1);
}

}  // extern "C"
