/*
 * Answers questions about paths and takes file names apart or makes them fit for use. The CString
 * functions return new text, while those given a char buffer change it in place or fill it up to a
 * stated size. Apart from the file system queries and the temporary file, the work is done on the
 * text alone, so a path need not exist.
 */
#include "app/helpers/path_helpers.h"

#include "app/helpers/string_helpers.h"

#include <windows.h>

#include <cstring>

// UTF-8 stands in for the ANSI code page: every byte of a multi-byte character
// is 0x80 or above, so searching for ASCII punctuation byte by byte never hits
// inside a character.

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

int IsDirectory(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  // INVALID_FILE_ATTRIBUTES has all bits set and would pass the directory test, so it is ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

BOOL FileExists(const char* path) {
  return PathFileExistsA(path);
}

int CountInvalidNameChars(CString text) {
  // A pair also hits the single-backslash test below, so "a\\b" with two backslashes counts 2.
  int count = text.Find("\\\\") >= 0 ? 1 : 0;
  for (char c : {'\\', '/', ':', ',', ';', '*', '?', '"', '<', '>', '|'}) {
    if (text.Find(c) >= 0) ++count;
  }
  return count;
}

int IsPathTooLong(CString text) {
  // The length is in bytes: 67 three-byte characters make 201 and are too long.
  return text.GetLength() > 200 ? 1 : 0;
}

int IsPrefixTooLong(CString text) {
  return text.GetLength() >= 60 ? 1 : 0;
}

CString GetFolderPart(const char* path) {
  const CString text(path);
  int last = -1;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (IsSeparator(text[i])) last = i;
  }
  if (last < 0) return text;
  // Left(0) would lose the root, turning "/a.tif" into an empty folder.
  if (last == 0) return text.Left(1);  // directly in the root folder
  return text.Left(last);
}

CString GetExtension(const char* path) {
  const CString text(path);
  const int dot = text.ReverseFind('.');
  return dot < 0 ? CString() : text.Mid(dot + 1);
}

CString AddExtension(const char* name, const char* extension) {
  return CString(name) + "." + extension;
}

CString GetFilterExtension(const char* filter, int index) {
  if (!filter || index <= 0) return CString();
  const char* p = filter;
  // Each pass steps over one description and its pattern; an empty description ends the list.
  for (int pair = 1; *p; ++pair) {
    const char* description = p;
    const char* pattern = description + std::strlen(description) + 1;
    if (!*pattern) break;  // a description without a pattern ends the list
    if (pair == index) {
      const char* dot = std::strchr(pattern, '.');
      return dot ? CString(dot + 1) : CString();
    }
    p = pattern + std::strlen(pattern) + 1;
  }
  return CString();
}

void StripExtension(char* text, const char* extension) {
  if (!text || !extension) return;
  const std::size_t length = std::strlen(text);
  // Positions run from length - 1 down to 1, so text[pos - 1] exists. In "scan.tif" the match is
  // at 5 and the zero goes to 4.
  for (std::size_t pos = length; pos-- > 1;) {
    if (std::strcmp(text + pos, extension) == 0) {
      text[pos - 1] = '\0';
      return;
    }
  }
}

void CutAtLastDot(char* text) {
  if (!text) return;
  char* dot = std::strrchr(text, '.');
  if (dot && dot != text) *dot = '\0';
}

int SanitizeFileName(char* dest, std::size_t size, const char* text) {
  if (!CopyString(dest, size, text)) return 0;
  for (char* p = dest; *p; ++p) {
    // One byte replaces one byte, so the length CopyString accepted still holds.
    if (std::strchr("\"*,/:;<>?\\|", *p)) *p = '_';
  }
  return 1;
}

int MakeTempFileName(char* dest, std::size_t size, std::size_t limit) {
  char folder[MAX_PATH];
  const DWORD n = GetTempPathA(sizeof folder, folder);
  // A result as large as the buffer or larger is the size needed, not a path.
  if (n == 0 || n >= sizeof folder) return 0;
  char name[MAX_PATH];
  // The 0 asks the system for a unique name, and it creates the file to reserve it.
  if (GetTempFileNameA(folder, "Wox", 0, name) == 0) return 0;
  const std::size_t length = std::strlen(name);
  // From here on the file exists, so each refusal must delete it; dest stays as it was.
  if (length >= limit || length >= size || !dest) {
    DeleteFileA(name);  // never leave the empty file behind
    return 0;
  }
  std::memcpy(dest, name, length + 1);
  return 1;
}
