// Whole files in and out. A file that cannot be read reads as empty; a
// write says whether every byte went out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);
std::string ReadFileText(const std::filesystem::path& path);
bool WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
bool WriteFileText(const std::filesystem::path& path, const std::string& text);

}  // namespace test_support
