// imgtool COMMAND ARGS...: runs one registered subcommand.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tools/imgtool/command_registry.h"
#include "tools/imgtool/shell_module.h"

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

std::optional<ImgtoolCommand> FindCommand(const char* name) {
  for (const ImgtoolCommand& command : ImgtoolCommands()) {
    if (std::strcmp(command.name, name) == 0) return command;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  ImgtoolInstallLazyServices();
  if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
    ImgtoolLoadShell();
    PrintHelp(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  // A command that is not built in comes with the module.
  std::optional<ImgtoolCommand> command = FindCommand(argv[1]);
  if (!command && ImgtoolLoadShell()) command = FindCommand(argv[1]);
  if (!command) {
    std::fprintf(stderr, "imgtool: unknown command %s (imgtool help lists them)\n", argv[1]);
    return 2;
  }
  if (!SeparateDataFromDiagnostics()) {
    std::perror("imgtool");
    return 1;
  }
  const int status = command->run(std::vector<std::string>(argv + 2, argv + argc));
  if (std::fflush(ImgtoolDataOut()) != 0) return 1;
  return status;
}
