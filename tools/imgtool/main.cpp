// imgtool COMMAND ARGS...: runs one registered subcommand.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/imgtool/command_registry.h"

namespace {

void PrintHelp(std::FILE* out) {
  std::fprintf(out, "usage: imgtool COMMAND ARGS...\n\ncommands:\n");
  for (const ImgtoolCommand& command : ImgtoolCommands()) {
    std::fprintf(out, "  %s %s\n      %s\n", command.name, command.usage, command.summary);
  }
}

// Keeps the real standard output for data and points file descriptor 1 at
// standard error, where the library's diagnostics then go.
bool SeparateDataFromDiagnostics() {
  std::fflush(stdout);
  const int data_fd = dup(STDOUT_FILENO);
  if (data_fd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return false;
  std::FILE* data = fdopen(data_fd, "wb");
  if (!data) return false;
  ImgtoolUseLargeBuffer(data);
  ImgtoolUseLargeBuffer(stdin);
  ImgtoolSetDataOut(data);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
    PrintHelp(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const ImgtoolCommand& command : ImgtoolCommands()) {
    if (std::strcmp(command.name, argv[1]) != 0) continue;
    if (!SeparateDataFromDiagnostics()) {
      std::perror("imgtool");
      return 1;
    }
    const int status = command.run(std::vector<std::string>(argv + 2, argv + argc));
    if (std::fflush(ImgtoolDataOut()) != 0) return 1;
    return status;
  }
  std::fprintf(stderr, "imgtool: unknown command %s (imgtool help lists them)\n", argv[1]);
  return 2;
}
