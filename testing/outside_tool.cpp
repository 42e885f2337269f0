/*
 * Runs shell commands and reduces how they ended to one number, the exit status or -1 for anything
 * but a normal exit. The caller's command goes to the shell unchanged, while folder and file names
 * pass through ShellQuote before they join the line.
 */
#include "testing/outside_tool.h"

#include "testing/files.h"
#include "testing/temp_folder.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>

namespace test_support {

namespace {

int ExitStatus(int status) {
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // No escape works inside single quotes, so the quote closes the word, adds an escaped quote
      // and opens it again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

int RunTool(const std::string& command) {
  return ExitStatus(std::system(command.c_str()));
}

int RunToolIn(const std::filesystem::path& folder, const std::string& command) {
  // The parentheses make the redirection cover a whole pipeline or list; a failed cd skips the
  // command and gives a nonzero status.
  return RunTool("cd " + ShellQuote(folder.string()) + " && (" + command + ") 2>/dev/null");
}

bool HaveTool(const std::string& name) {
  return RunTool("command -v " + ShellQuote(name) + " >/dev/null 2>&1") == 0;
}

std::string ToolOutput(const std::string& command, const std::filesystem::path& folder, std::string* errors,
                       int* status) {
  const TempFolder scratch;
  const std::string error_file = scratch / "stderr";
  std::string line = "(" + command + ") 2>" + ShellQuote(error_file);
  if (!folder.empty()) line = "cd " + ShellQuote(folder.string()) + " && " + line;
  std::string out;
  FILE* pipe = popen(line.c_str(), "r");
  int exit_status = -1;
  if (pipe) {
    std::array<char, 65536> chunk;
    std::size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) out.append(chunk.data(), n);
    exit_status = ExitStatus(pclose(pipe));
  }
  // Read once pclose has waited for the command, and before scratch removes the file on return.
  if (errors) *errors = ReadFileText(error_file);
  if (status) *status = exit_status;
  return out;
}

}  // namespace test_support
