/*
 * Converts text between UTF-16 and UTF-8 behind the two Win32 calls WideCharToMultiByte and
 * MultiByteToWideChar. Each call checks its arguments, works out the input length, converts the
 * whole input into a temporary string and then either reports its size or copies it out. The code
 * page is only checked: the three accepted values all mean UTF-8 here. Malformed input does not
 * fail a call; it turns into U+FFFD.
 */
#include <win/errors.h>
#include <win/text_conversion.h>
#include <win/utf8.h>

#include <cstring>
#include <string>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Utf16ToUtf8(const WCHAR* in, std::size_t n) {
  std::string out;
  // One UTF-16 unit gives at most 3 bytes, and a surrogate pair gives 4 for its two units, so the
  // string never has to grow.
  out.reserve(n * 3);
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = in[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra ++i then skips the low
      // half.
      c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::u16string Utf8ToUtf16(const unsigned char* in, std::size_t n) {
  std::u16string out;
  out.reserve(n);
  for (std::size_t i = 0; i < n;) {
    char32_t cp = 0;
    const std::size_t len = winplat::DecodeUtf8(in + i, n - i, &cp);
    // An undecodable position costs one byte and yields one U+FFFD, so the loop still moves on; FF
    // C3 becomes two of them.
    if (len == 0) {
      out += static_cast<char16_t>(kReplacement);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += len;
  }
  return out;
}

bool KnownCodePage(UINT cp) {
  return cp == CP_ACP || cp == CP_OEMCP || cp == CP_UTF8;
}

}  // namespace

extern "C" int WINAPI WideCharToMultiByte(UINT code_page, DWORD, const WCHAR* wide, int wide_length,
                                          LPSTR bytes, int byte_size, LPCSTR, LPBOOL used_default_char) {
  if (!KnownCodePage(code_page) || !wide || wide_length == 0 || wide_length < -1 || byte_size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t n = 0;
  if (wide_length == -1) {
    while (wide[n]) ++n;
    ++n;  // the terminating zero converts too
  } else {
    n = static_cast<std::size_t>(wide_length);
  }
  if (used_default_char) *used_default_char = FALSE;
  const std::string out = Utf16ToUtf8(wide, n);
  // A zero size is a query: it returns the bytes needed and ignores the buffer, which may be null.
  if (byte_size == 0) return static_cast<int>(out.size());
  if (!bytes || out.size() > static_cast<std::size_t>(byte_size)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(bytes, out.data(), out.size());
  return static_cast<int>(out.size());
}

extern "C" int WINAPI MultiByteToWideChar(UINT code_page, DWORD, LPCSTR bytes, int byte_length, WCHAR* wide,
                                          int wide_size) {
  if (!KnownCodePage(code_page) || !bytes || byte_length == 0 || byte_length < -1 || wide_size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // As in the other direction, -1 counts the terminating zero, so the output is terminated only
  // then or when the caller's length covers a zero.
  const std::size_t n = byte_length == -1 ? std::strlen(bytes) + 1 : static_cast<std::size_t>(byte_length);
  const std::u16string out = Utf8ToUtf16(reinterpret_cast<const unsigned char*>(bytes), n);
  if (wide_size == 0) return static_cast<int>(out.size());
  if (!wide || out.size() > static_cast<std::size_t>(wide_size)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(wide, out.data(), out.size() * sizeof(WCHAR));
  return static_cast<int>(out.size());
}
