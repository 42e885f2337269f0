/*
 * Reads and writes whole files for tests in binary mode, so bytes and line ends pass through
 * unchanged.
 */
#include "testing/files.h"

#include <fstream>
#include <iterator>

namespace test_support {

namespace {

bool Write(const std::filesystem::path& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
  // Closing flushes the buffer, so a write that fails late, as on a full disk, still shows in the
  // state tested next.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

// A file that cannot be opened gives an empty result, the same as an empty file.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  return Write(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool WriteFileText(const std::filesystem::path& path, const std::string& text) {
  return Write(path, text.data(), text.size());
}

}  // namespace test_support
