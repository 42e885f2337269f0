/*
 * Hands debug text to the installed sink or, when there is none, to stderr if SCANDESK_DEBUG is
 * set in the environment.
 */
#include <win/debug_output.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex& SinkMutex() {
  static auto* mutex = new std::mutex;  // outlives static destructors
  return *mutex;
}

winplat::DebugSink& Sink() {
  static auto* sink = new winplat::DebugSink;
  return *sink;
}

}  // namespace

namespace winplat {

DebugSink SetDebugSink(DebugSink sink) {
  std::lock_guard lock(SinkMutex());
  DebugSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

}  // namespace winplat

extern "C" void WINAPI OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  // Held while the sink runs and not recursive, so a sink must not call this function or
  // SetDebugSink.
  std::lock_guard lock(SinkMutex());
  if (Sink()) {
    Sink()(text);
    return;
  }
  static const bool to_stderr = std::getenv("SCANDESK_DEBUG") != nullptr;
  if (to_stderr) std::fputs(text, stderr);
}
