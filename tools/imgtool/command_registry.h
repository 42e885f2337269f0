// The subcommands of imgtool. A family of subcommands registers itself from
// its own source file with a static registrar:
//
//   namespace {
//   int RunFoo(const std::vector<std::string>& args) { ... }
//   const ImgtoolRegistrar foo{{"foo", "foo IN OUT", "what foo does", RunFoo}};
//   }
//
// Arguments exclude the program and subcommand names. A command returns the
// process exit status: 0 for success, 1 for a failure, 2 for a usage error.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct ImgtoolCommand {
  const char* name;
  const char* usage;    // arguments, shown after the name
  const char* summary;  // one line
  int (*run)(const std::vector<std::string>& args);
};

class ImgtoolRegistrar {
 public:
  explicit ImgtoolRegistrar(const ImgtoolCommand& command);
};

// Every registered command, sorted by name.
std::vector<ImgtoolCommand> ImgtoolCommands();

// Where a command writes its data when asked for standard output. The image
// layer prints its own diagnostics to standard output; imgtool sends those to
// standard error so that they never mix with image data.
std::FILE* ImgtoolDataOut();
void ImgtoolSetDataOut(std::FILE* out);  // main's

// Gives a stream a 64 KB buffer; call before its first read or write.
void ImgtoolUseLargeBuffer(std::FILE* file);

// Opens an output ("-" for the data output) or input ("-" for standard input)
// file; nullptr with a message on standard error when it cannot.
std::FILE* ImgtoolOpenOutput(const std::string& path);
std::FILE* ImgtoolOpenInput(const std::string& path);
void ImgtoolCloseFile(std::FILE* file);
// Closes an output opened with ImgtoolOpenOutput for `path`: the file is
// written beside it and takes its name only when the command succeeded
// (written true) and the close did too. A failed command never leaves a
// partial file that looks like a result, and leaves a file that was there
// as it was. False then.
bool ImgtoolFinishOutput(std::FILE* file, const std::string& path, bool written);

// Parses a whole decimal number; false with a message when it is not one.
bool ImgtoolParseInt(const std::string& text, const char* what, int* value);

// Prints "usage: imgtool NAME USAGE" to standard error and returns 2.
int ImgtoolUsage(const char* name);
