/*
 * Puts a JPEG coder into the TIFF object that does no coding itself: a call to encode or decode
 * loads the shell module, finds the coder installed by then and forwards to it. The load and the
 * lookup each run once per process and their results are kept, failures included. With no coder to
 * forward to, both calls return -1.
 */
#include "tools/imgtool/shell_module.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/tiff/tiff_jpeg_codec.h"
#include "image/tiff/tiff_trace.h"
#include "tools/imgtool/module_path.h"

namespace {

constexpr const char* kShellModule = "libimgtool_shell.so";

int LoadAndEncode(const std::uint8_t* pixels, std::int32_t width, std::int32_t length, std::int32_t dpi,
                  int samples, std::int32_t stride, int quality, std::vector<std::uint8_t>* stream);
int LoadAndDecode(const std::vector<std::uint8_t>& stream, std::uint8_t* buffer, std::int32_t width,
                  std::int32_t length, std::int32_t stride);

const TiffJpegCoder kLoadOnFirstUse{&LoadAndEncode, &LoadAndDecode};

// The coder the module installed in place of the stand-in, or null.
const TiffJpegCoder* ShellJpegCoder() {
  static const TiffJpegCoder* const coder = []() -> const TiffJpegCoder* {
    if (!ImgtoolLoadShell()) return nullptr;
    // Reads the current coder by swapping null in and then putting the result back.
    const TiffJpegCoder* installed = SetTiffJpegCoder(nullptr);
    SetTiffJpegCoder(installed);
    return installed == &kLoadOnFirstUse ? nullptr : installed;
  }();
  return coder;
}

int LoadAndEncode(const std::uint8_t* pixels, std::int32_t width, std::int32_t length, std::int32_t dpi,
                  int samples, std::int32_t stride, int quality, std::vector<std::uint8_t>* stream) {
  const TiffJpegCoder* coder = ShellJpegCoder();
  return coder ? coder->encode(pixels, width, length, dpi, samples, stride, quality, stream) : -1;
}

int LoadAndDecode(const std::vector<std::uint8_t>& stream, std::uint8_t* buffer, std::int32_t width,
                  std::int32_t length, std::int32_t stride) {
  const TiffJpegCoder* coder = ShellJpegCoder();
  return coder ? coder->decode(stream, buffer, width, length, stride) : -1;
}

void TraceToStandardError(const char* text) {
  std::fputs(text, stderr);
}

}  // namespace

void ImgtoolInstallLazyServices() {
  SetTiffJpegCoder(&kLoadOnFirstUse);
  // Only the variable's presence counts; an empty value turns the traces on too.
  if (std::getenv("SCANDESK_DEBUG")) SetTiffTraceSink(&TraceToStandardError);
}

bool ImgtoolLoadShell() {
  static const bool loaded = [] {
    // The module's commands and services bind to imgtool's registry and
    // TIFF object, which imgtool exports to it.
    const std::string path = ImgtoolModulePath(kShellModule);
    // RTLD_NOW resolves the module's functions here, so a missing one fails with the message below
    // and not in a later call. The handle is never closed, which keeps the installed coder's code
    // mapped.
    if (dlopen(path.c_str(), RTLD_NOW)) return true;
    std::fprintf(stderr, "imgtool: cannot load %s: %s\n", path.c_str(), dlerror());
    return false;
  }();
  return loaded;
}
