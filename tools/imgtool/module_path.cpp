/*
 * Finds modules relative to the running executable, or returns the bare name if its link cannot be
 * read.
 */
#include "tools/imgtool/module_path.h"

#include <limits.h>
#include <unistd.h>

std::string ImgtoolModulePath(const char* file) {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return file;
  // readlink adds no terminator, so the length is passed.
  std::string path(self, static_cast<std::size_t>(length));
  path.erase(path.rfind('/') + 1);
  return path + "../lib/scandesk/" + file;
}
