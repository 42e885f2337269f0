// Writing a file so that it appears whole or not at all: the writer writes a
// new file beside the target (in the same folder, so on the same file
// system) and only a successful write is renamed over the target in one
// step. An existing file is never deleted first; a failed write leaves the
// target as it was and no partial file under its name.
#pragma once

#include <functional>

// Runs write(scratch path) for a new empty file beside path and, when it
// returns 0, puts that file in place of path. Returns write's result, or -1
// when no scratch file can be made or the rename fails; the scratch file is
// gone afterwards in every case.
int WriteFileInPlace(const char* path, const std::function<int(const char* scratch)>& write);
