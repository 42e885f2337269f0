/*
 * Forwards trace texts to one atomically swapped, process-wide sink, or drops them while it is
 * null.
 */
#include "image/tiff/tiff_trace.h"

#include <atomic>

namespace {

std::atomic<TiffTraceSink> installed_sink{nullptr};

}  // namespace

TiffTraceSink SetTiffTraceSink(TiffTraceSink sink) {
  return installed_sink.exchange(sink);
}

void TiffTrace(const char* text) {
  if (const TiffTraceSink sink = installed_sink.load()) sink(text);
}
