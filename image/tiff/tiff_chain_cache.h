// The IFD offsets of files read lately, so that opening page N of a file of
// thousands of pages does not walk the whole chain again at every open.
//
// An entry stands for one state of one file: its path, device, inode, size,
// modification and change times, all taken from the open stream before the
// chain is walked. A file changed since gives another key and is walked
// again. Change times are only as fine as the kernel's clock tick, so a file
// changed within a tick of its walk could keep its key: a file whose change
// time is that recent is not kept (TiffChainKey::settled).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using TiffIfdOffsets = std::vector<std::uint32_t>;

struct TiffChainKey {
  std::string path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  // Last changed long enough ago that a later change gives another key.
  bool settled = false;

  bool operator==(const TiffChainKey& other) const = default;
};

// The key of the file open on `stream`; false when the file cannot be asked.
bool TiffChainKeyOf(std::FILE* stream, const char* path, TiffChainKey* key);

// The offsets kept for `key`, or null.
std::shared_ptr<const TiffIfdOffsets> FindTiffChain(const TiffChainKey& key);

// Keeps the offsets of a settled file's whole chain; others are not kept.
void KeepTiffChain(const TiffChainKey& key, std::shared_ptr<const TiffIfdOffsets> offsets);
