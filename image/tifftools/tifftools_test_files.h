// Test support for the file-level TIFF tools: pages written and read by our
// TIFF object, the same pages as libtiff's tools read them, and the entries of
// an IFD as they stand in a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tifftools_test {

using Bytes = std::vector<std::uint8_t>;

struct PageSpec {
  int width = 37;
  int length = 23;
  int bits = 8;             // 1 or 8
  std::string description;  // none when empty
  std::uint32_t seed = 1;
};

// Writes a one-page file with our writer; returns the pixels it was given
// (image buffer convention).
Bytes WriteOurPage(const std::string& path, const PageSpec& spec);

// Page `page` (from 1) through our reader; empty when it cannot be read.
Bytes ReadOurPage(const std::string& path, int page);
int OurPageCount(const std::string& path);
// The description of a page through our reader, without its zero; "<none>"
// when the page has none.
std::string OurDescription(const std::string& path, int page);

// Page `page` (from 1) as libtiff reads it: copied out with tiffcp FILE,n and
// converted with tifftopnm, returned in the image buffer convention.
Bytes LibtiffPage(const std::string& path, int page, const PageSpec& spec);
// The description libtiff's tiffinfo shows for a page.
std::string LibtiffDescription(const std::string& path, int page);
// What tiffinfo writes to standard error about the file (its warnings).
std::string TiffinfoComplaints(const std::string& path);

struct Entry {
  std::uint16_t tag, type;
  std::uint32_t count, field;
  bool operator==(const Entry&) const = default;
};
// The IFD entries at `offset` of a file's bytes.
std::vector<Entry> EntriesAt(const Bytes& file, std::uint32_t offset);
std::uint32_t U32At(const Bytes& file, std::size_t position);
// Offsets of the IFDs of a file's chain.
std::vector<std::uint32_t> IfdOffsets(const Bytes& file);
// Whether `text` occurs anywhere in the file's bytes.
bool Contains(const Bytes& file, const std::string& text);

}  // namespace tifftools_test
