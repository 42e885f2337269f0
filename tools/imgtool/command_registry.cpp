#include "tools/imgtool/command_registry.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

std::vector<ImgtoolCommand>& Registry() {
  static std::vector<ImgtoolCommand> commands;
  return commands;
}

std::FILE*& DataOut() {
  static std::FILE* out = stdout;
  return out;
}

}  // namespace

ImgtoolRegistrar::ImgtoolRegistrar(const ImgtoolCommand& command) {
  Registry().push_back(command);
}

std::vector<ImgtoolCommand> ImgtoolCommands() {
  std::vector<ImgtoolCommand> commands = Registry();
  std::sort(commands.begin(), commands.end(),
            [](const ImgtoolCommand& a, const ImgtoolCommand& b) { return std::strcmp(a.name, b.name) < 0; });
  return commands;
}

std::FILE* ImgtoolDataOut() {
  return DataOut();
}

void ImgtoolUseLargeBuffer(std::FILE* file) {
  // A page moves in large transfers instead of one per 4 KB or per row. Not
  // larger: every page of a buffer costs a fault the first time it is used,
  // and a whole image is written from where it lies (WritePartsDirect). The
  // C library sizes a buffer it allocates itself by the file's block size,
  // so the buffers are ours; they outlive every stream (a command uses at
  // most an input, an output and the data output).
  constexpr std::size_t kSize = std::size_t{64} << 10;
  static char buffers[4][kSize];
  static int used = 0;
  if (file && used < 4) std::setvbuf(file, buffers[used++], _IOFBF, kSize);
}

void ImgtoolSetDataOut(std::FILE* out) {
  DataOut() = out;
}

std::FILE* ImgtoolOpenOutput(const std::string& path) {
  if (path == "-") return ImgtoolDataOut();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::fprintf(stderr, "imgtool: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  ImgtoolUseLargeBuffer(file);
  return file;
}

std::FILE* ImgtoolOpenInput(const std::string& path) {
  if (path == "-") return stdin;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) std::fprintf(stderr, "imgtool: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
  ImgtoolUseLargeBuffer(file);
  return file;
}

void ImgtoolCloseFile(std::FILE* file) {
  if (!file) return;
  if (file == stdin || file == ImgtoolDataOut()) {
    std::fflush(file);
    return;
  }
  std::fclose(file);
}

bool ImgtoolFinishOutput(std::FILE* file, const std::string& path, bool written) {
  if (!file) return false;
  if (file == ImgtoolDataOut()) {
    return std::fflush(file) == 0 && written;
  }
  if (std::fclose(file) != 0) written = false;
  if (!written) std::remove(path.c_str());
  return written;
}

bool ImgtoolParseInt(const std::string& text, const char* what, int* value) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < INT_MIN || v > INT_MAX) {
    std::fprintf(stderr, "imgtool: %s is not a number: %s\n", what, text.c_str());
    return false;
  }
  *value = static_cast<int>(v);
  return true;
}

int ImgtoolUsage(const char* name) {
  for (const ImgtoolCommand& command : Registry()) {
    if (std::strcmp(command.name, name) == 0) {
      std::fprintf(stderr, "usage: imgtool %s %s\n", command.name, command.usage);
    }
  }
  return 2;
}
