#include "app/output/output_name.h"

#include "app/helpers/path_helpers.h"
#include "app/helpers/string_helpers.h"

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include <strings.h>

namespace {

// A path of at most MAX_PATH - 1 characters, formatted; false when it would
// be longer.
bool FormatPath(char (&path)[MAX_PATH], const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(path, sizeof path, format, args);
  va_end(args);
  return length >= 0 && length < MAX_PATH;
}

// Which image of its sheet the page is: the first, the second front image, or
// another (a back image).
enum class SheetImage { kFirst, kSecondFront, kOther };

SheetImage ImageOfSheet(const OutputNameRequest& request) {
  int per_sheet = request.images_a + request.images_b;
  if (per_sheet < 1) per_sheet = 1;
  const int position = request.images_counted % per_sheet;
  if (per_sheet == 1 || position == 1) return SheetImage::kFirst;
  const bool second_front = request.images_a > 1 && (request.duplex ? position == 2 : position == 0);
  return second_front ? SheetImage::kSecondFront : SheetImage::kOther;
}

}  // namespace

int FormatOutputFileName(const OutputNameRequest& request, const SheetNames& sheet, char* name,
                         std::size_t size) {
  if (!name || size == 0) return 1;
  name[0] = '\0';
  const char* folder = request.folder ? request.folder : "";
  const char* prefix = request.prefix ? request.prefix : "";
  const char* extension = request.extension ? request.extension : "";
  char code_line[128] = {};
  if (request.code_line) std::snprintf(code_line, sizeof code_line, "%s", request.code_line);

  char first[MAX_PATH] = {};
  char back[MAX_PATH] = {};
  char second_front[MAX_PATH] = {};
  const SheetImage image = ImageOfSheet(request);
  const bool sheet_start = request.duplex && image == SheetImage::kFirst;
  bool with_second_front = false;

  // Only TIFF files hold several pages: a JPEG or BMP batch names every page
  // apart, whatever the multi-page switch says.
  const bool multi_page = request.multi_page && strcasecmp(extension, "tif") == 0;
  if (multi_page) {
    char marker[8];
    const int length = std::snprintf(marker, sizeof marker, "(%d)", request.file_counter);
    if (length < 0 || length >= static_cast<int>(sizeof marker)) return 1;
    if (!FormatPath(first, "%s/%s.%s%s", folder, prefix, extension, marker)) return 1;
  } else if (request.duplex && image != SheetImage::kFirst) {
    // A later image of the sheet takes the name its first image prepared.
    const char* kept = image == SheetImage::kSecondFront ? sheet.path_a2 : sheet.path_b;
    if (!kept[0] || !FormatPath(first, "%s", kept)) return 1;
  } else {
    // The stem: the counter (the sheet's number for a duplex sheet) or the
    // code line between two "$".
    std::string stem;
    if (request.micr_names) {
      char sanitized[MAX_PATH];
      if (!SanitizeFileName(sanitized, sizeof sanitized, code_line)) return 1;
      stem = std::string(request.micr_with_prefix ? prefix : "") + "$" + sanitized + "$";
    } else {
      int per_sheet = request.images_a + request.images_b;
      if (per_sheet < 1) per_sheet = 1;
      const long long counter =
          request.duplex ? (static_cast<long long>(request.file_counter) + per_sheet - 1) / per_sheet
                         : request.file_counter;
      char number[32];
      std::snprintf(number, sizeof number, "%04lld", counter);
      stem = std::string(prefix) + number;
    }
    if (!request.duplex) {
      if (!FormatPath(first, "%s/%s.%s", folder, stem.c_str(), extension)) return 1;
    } else {
      // Every name of the sheet must fit before any is kept.
      with_second_front = request.images_a == 2;
      if (!FormatPath(first, "%s/%s_A.%s", folder, stem.c_str(), extension) ||
          !FormatPath(back, "%s/%s_B.%s", folder, stem.c_str(), extension) ||
          (with_second_front && !FormatPath(second_front, "%s/%s_A2.%s", folder, stem.c_str(), extension))) {
        return 1;
      }
    }
  }
  if (std::strlen(first) >= size) return 1;

  std::memcpy(name, first, std::strlen(first) + 1);
  if (!request.duplex || sheet_start || multi_page) {
    std::memcpy(sheet.micr_a, code_line, sizeof code_line);
  }
  if (sheet_start && !multi_page) {
    std::memcpy(sheet.path_b, back, sizeof back);
    if (with_second_front) {
      std::memcpy(sheet.path_a2, second_front, sizeof second_front);
      std::memcpy(sheet.micr_a2, code_line, sizeof code_line);
    }
  }
  return 0;
}

void SplitPageSuffix(char* path, int* page) {
  if (page) *page = 1;
  if (!path || !page) return;
  const std::size_t length = std::strlen(path);
  if (length == 0 || path[length - 1] != ')') return;
  std::size_t open = length - 1;
  while (open > 0 && path[open - 1] != '(') --open;
  if (open == 0) return;  // no "(": not a page marker
  const char* number = path + open;
  const std::size_t digits_room = length - 1 - open;
  if (digits_room > 0) {
    long long value = 0;
    for (std::size_t i = 0; i < digits_room && std::isdigit(static_cast<unsigned char>(number[i])); ++i) {
      value = value * 10 + (number[i] - '0');
      if (value > INT_MAX) value = INT_MAX;
    }
    *page = static_cast<int>(value);
  }
  path[open - 1] = '\0';
}
