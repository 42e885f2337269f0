// Running the outside tools the tests use as independent oracles (libtiff's
// tools, netpbm, ImageMagick, djpeg ...) through the shell.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// The text as one shell word.
std::string ShellQuote(const std::string& text);

// Runs a shell command; its exit status, or -1 when it did not run or ended
// by a signal.
int RunTool(const std::string& command);

// The same in `folder`, standard error dropped.
int RunToolIn(const std::filesystem::path& folder, const std::string& command);

// Whether a program of that name is on the PATH.
bool HaveTool(const std::string& name);

// Runs a shell command in `folder` (the current one when empty) and returns
// what it wrote to standard output. Its standard error goes to *errors when
// given and is dropped otherwise; its exit status to *status when given.
std::string ToolOutput(const std::string& command, const std::filesystem::path& folder = {},
                       std::string* errors = nullptr, int* status = nullptr);

}  // namespace test_support
