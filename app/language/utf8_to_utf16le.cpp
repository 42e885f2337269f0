// Build tool: writes a UTF-8 text file as UTF-16 little-endian with the
// byte-order mark 0xFF 0xFE and carriage return before every line feed, the
// form in which a language file may be shipped. Invalid UTF-8 fails the build
// rather than shipping a damaged file.
//
//   utf8_to_utf16le SOURCE TARGET

#include <win/utf8.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// The code points of a UTF-8 text; none when it is not valid UTF-8.
std::optional<std::vector<char32_t>> DecodeUtf8(const std::string& bytes) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    const std::size_t used = winplat::DecodeUtf8(p + i, bytes.size() - i, &cp);
    if (used == 0) return std::nullopt;
    out.push_back(cp);
    i += used;
  }
  return out;
}

void PutUnit(std::string& out, std::uint16_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SOURCE TARGET\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto text = DecodeUtf8(bytes);
  if (!text) {
    std::fprintf(stderr, "%s: not valid UTF-8\n", argv[1]);
    return 1;
  }
  std::string out = "\xFF\xFE";
  char32_t previous = 0;
  for (const char32_t cp : *text) {
    if (cp == U'\n' && previous != U'\r') PutUnit(out, u'\r');
    if (cp >= 0x10000) {
      PutUnit(out, static_cast<std::uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      PutUnit(out, static_cast<std::uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      PutUnit(out, static_cast<std::uint16_t>(cp));
    }
    previous = cp;
  }
  std::ofstream target(argv[2], std::ios::binary | std::ios::trunc);
  target.write(out.data(), static_cast<std::streamsize>(out.size()));
  target.close();
  if (!target) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
