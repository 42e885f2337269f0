// The file-level TIFF tools on hostile files, as target and as source.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "image/tifftools/tiff_tools.h"

namespace {

std::string g_dir;

void Put(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A one-page bi-level file of ours with a description, built by hand so the
// fuzzer does not depend on the writer.
std::vector<std::uint8_t> OurPage() {
  std::vector<std::uint8_t> f = {'I', 'I', 42, 0, 8, 0, 0, 0};
  struct E {
    std::uint16_t tag, type;
    std::uint32_t count, value;
  };
  const E entries[] = {{256, 4, 1, 8}, {257, 4, 1, 2},    {258, 3, 1, 1},   {259, 3, 1, 1},
                       {262, 3, 1, 0}, {270, 2, 12, 200}, {273, 4, 1, 256}, {277, 3, 1, 1},
                       {278, 4, 1, 2}, {279, 4, 1, 2},    {282, 5, 1, 216}, {283, 5, 1, 224}};
  auto put16 = [&](std::uint16_t v) { f.push_back(std::uint8_t(v)), f.push_back(std::uint8_t(v >> 8)); };
  auto put32 = [&](std::uint32_t v) { put16(std::uint16_t(v)), put16(std::uint16_t(v >> 16)); };
  put16(12);
  for (const E& e : entries) put16(e.tag), put16(e.type), put32(e.count), put32(e.value);
  put32(0);
  f.resize(200, 0);
  const char text[12] = "code line 1";
  f.insert(f.end(), text, text + 12);
  f.resize(216, 0);
  put32(200), put32(1), put32(200), put32(1);
  f.resize(256, 0);
  f.push_back(0xF0), f.push_back(0x0F);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/tifftools-fuzz.XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  g_dir = pattern;
  // The TIFF object's diagnostics are not what is tested.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = g_dir + "/input.tif", ours = g_dir + "/ours.tif";
  const std::vector<std::uint8_t> page = OurPage();
  const std::string corrected = "corrected code line 0001";

  // The input as the source, then as the target.
  Put(input, data, size);
  Put(ours, page.data(), page.size());
  TiffAppendFile(ours.c_str(), input.c_str());
  TiffSetTagInFile(ours.c_str(), 2, 270, 2, std::int32_t(corrected.size() + 1), corrected.c_str());
  TiffAppendFile(input.c_str(), ours.c_str());
  TiffSetTagInFile(input.c_str(), 1, 270, 2, 3, "ab");
  TiffSetTagInFile(input.c_str(), 1, 270, 2, std::int32_t(corrected.size() + 1), corrected.c_str());
  return 0;
}
