// Loads the CUPS back end's module the first time a CUPS destination is
// needed. The module is named by its full path in this library's own folder
// (as built and as installed): a search would go by the library path of
// whatever calls dlopen (under the sanitizers, their runtime), and never by
// the current folder.
#include "cups_backend.h"

#include <dlfcn.h>

#include <cstdio>

namespace winplat::gdi {
namespace {

constexpr const char kModuleName[] = "libscandesk_cups.so";

// The file this library was loaded from.
std::string OwnLibraryPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&OwnLibraryPath), &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

// Said once, on standard error: without the module the user's own printers
// are silently missing from every printer list, which looks like a fault of
// the machine. The spool printers do not need the module.
void ReportNoCups(const std::string& why) {
  std::fprintf(stderr, "Scandesk: CUPS printers are not offered (the PNG spool printers are): %s\n",
               why.c_str());
}

CupsBackend* LoadBackend() {
  const std::string self = OwnLibraryPath();
  const std::string path = CupsModulePath(self);
  if (path.empty()) {
    ReportNoCups("no absolute path for the library " + self);
    return nullptr;
  }
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    ReportNoCups(why ? why : "cannot load " + path);
    return nullptr;
  }
  // Kept for the life of the process: its printers and sinks may be in use.
  auto* entry = reinterpret_cast<CupsBackend* (*)()>(dlsym(module, "ScandeskCupsBackend"));
  CupsBackend* backend = entry ? entry() : nullptr;
  if (!backend) ReportNoCups(path + " has no back end");
  return backend;
}

}  // namespace

std::string CupsModulePath(const std::string& library_path) {
  if (library_path.empty() || library_path.front() != '/') return {};
  return library_path.substr(0, library_path.rfind('/') + 1) + kModuleName;
}

CupsBackend* Cups() {
  static CupsBackend* const backend = LoadBackend();
  return backend;
}

}  // namespace winplat::gdi
