// Build tool: writes a UTF-8 text file as UTF-16 little-endian with the
// byte-order mark 0xFF 0xFE and carriage return before every line feed, the
// form in which a language file may be shipped. Invalid UTF-8 fails the build
// rather than shipping a damaged file.
//
//   utf8_to_utf16le SOURCE TARGET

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
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      return std::nullopt;
    }
    if (i + static_cast<std::size_t>(extra) >= bytes.size() && extra > 0) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(bytes[i + k]);
      if ((cont & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (cont & 0x3F);
    }
    // Overlong forms, surrogates and values above U+10FFFF are not UTF-8.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return std::nullopt;
    }
    out.push_back(cp);
    i += 1 + extra;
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
