#include "tools/imgtool/command_registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

std::vector<ImgtoolCommand>& Registry() {
  static std::vector<ImgtoolCommand> commands;
  return commands;
}

std::FILE*& DataOut() {
  static std::FILE* out = stdout;
  return out;
}

// The scratch file each open output is written to, beside its final name.
std::map<std::FILE*, std::string>& Scratches() {
  static std::map<std::FILE*, std::string> scratches;
  return scratches;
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
  struct stat st {};
  std::FILE* file = nullptr;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    file = std::fopen(path.c_str(), "wb");  // a device or a pipe: written as it is
  } else {
    // A scratch file takes the final name only when whole: a failed command
    // leaves the file that was there as it was.
    std::string scratch = path + ".imgtool-XXXXXX";
    const int fd = mkostemp(scratch.data(), O_CLOEXEC);
    if (fd >= 0) {
      // The mode fopen would give a new file.
      const mode_t mask = umask(0);
      umask(mask);
      fchmod(fd, 0666 & ~mask);
      file = fdopen(fd, "wb");
      if (file) {
        Scratches()[file] = scratch;
      } else {
        const int error = errno;
        close(fd);
        unlink(scratch.c_str());
        errno = error;
      }
    }
  }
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
  const auto scratch = Scratches().find(file);
  if (scratch == Scratches().end()) {  // a device or a pipe
    return std::fclose(file) == 0 && written;
  }
  const std::string name = scratch->second;
  Scratches().erase(scratch);
  if (std::fclose(file) != 0) written = false;
  if (written && std::rename(name.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "imgtool: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    written = false;
  }
  if (!written) unlink(name.c_str());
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
