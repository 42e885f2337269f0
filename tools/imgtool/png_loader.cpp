// ReadPng in imgtool: loads the PNG module the first time a PNG is read.
#include <dlfcn.h>

#include "tools/imgtool/module_path.h"
#include "tools/imgtool/png_reader.h"

namespace {

constexpr const char* kPngModule = "libimgtool_png.so";

}  // namespace

bool ReadPng(std::FILE* in, BufferImage* image, std::string* error) {
  static std::string load_error;
  static const auto read = []() -> decltype(&ImgtoolPngModuleRead) {
    void* module = dlopen(ImgtoolModulePath(kPngModule).c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module ? dlsym(module, "ImgtoolPngModuleRead") : nullptr;
    if (!entry) load_error = dlerror();
    return reinterpret_cast<decltype(&ImgtoolPngModuleRead)>(entry);
  }();
  if (!read) {
    *error = "cannot load the PNG reader: " + load_error;
    return false;
  }
  return read(in, image, error);
}
