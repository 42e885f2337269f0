// File-level TIFF subcommands: append all pages of one file to another, and
// set a page's text tag in place.
#include <cstdio>
#include <string>
#include <vector>

#include "image/tiff/tiff_tags.h"
#include "image/tifftools/tiff_tools.h"
#include "tools/imgtool/command_registry.h"

namespace {

// append TARGET SOURCE
int RunAppend(const std::vector<std::string>& args) {
  if (args.size() != 2) return ImgtoolUsage("append");
  const int result = TiffAppendFile(args[0].c_str(), args[1].c_str());
  if (result != 0) std::fprintf(stderr, "imgtool: append failed (%d)\n", result);
  return result == 0 ? 0 : 1;
}

// settag FILE PAGE TAG TEXT: an ASCII value, stored with its terminating zero.
int RunSetTag(const std::vector<std::string>& args) {
  int page = 0, tag = 0;
  if (args.size() != 4) return ImgtoolUsage("settag");
  if (!ImgtoolParseInt(args[1], "PAGE", &page) || !ImgtoolParseInt(args[2], "TAG", &tag)) return 2;
  const std::string& text = args[3];
  const int result = TiffSetTagInFile(args[0].c_str(), page, tag, kTiffTypeAscii,
                                      static_cast<std::int32_t>(text.size() + 1), text.c_str());
  if (result != 0) std::fprintf(stderr, "imgtool: setting tag %d of page %d failed\n", tag, page);
  return result == 0 ? 0 : 1;
}

const ImgtoolRegistrar append{
    {"append", "TARGET SOURCE", "append every page of a TIFF file to another", RunAppend}};
const ImgtoolRegistrar settag{
    {"settag", "FILE PAGE TAG TEXT", "set a text tag of a TIFF page in place", RunSetTag}};

}  // namespace
