// Where imgtool's modules lie: the private library folder beside the
// program's own folder (bin/ and lib/scandesk/, as built and installed).
#pragma once

#include <string>

// The full path of the module `file`. Named by its full path: a search would
// go by the library path of whatever calls dlopen, which under the
// sanitizers is their runtime, not imgtool.
std::string ImgtoolModulePath(const char* file);
