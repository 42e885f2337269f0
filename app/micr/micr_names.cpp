/*
 * Handles page-list entries as text: it finds where the file name starts, puts a corrected code
 * line into it, and tells from the letter before the extension which side of a sheet a page is.
 * The side checks strip the page marker first through EntryWithoutPageMarker, while
 * MicrCorrectedFileName works on the path as given.
 */
#include "app/micr/micr_names.h"

#include "app/output/output_name.h"

#include <strings.h>

#include <vector>

std::size_t FileNameStart(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

std::string MicrCorrectedFileName(std::string_view path, std::string_view safe_code_line) {
  const std::size_t start = FileNameStart(path);
  const std::string_view folder = path.substr(0, start);
  const std::string_view name = path.substr(start);
  const std::string code(safe_code_line);

  const std::size_t last = name.rfind('$');
  if (last != std::string_view::npos) {
    // With the '$' in front, last - 1 would wrap around and rfind would search the whole name and
    // find this same '$' again.
    const std::size_t before = last == 0 ? std::string_view::npos : name.rfind('$', last - 1);
    if (before != std::string_view::npos) {
      // Both '$' stay: with code 99, "p$12$_B.tif" has before = 1 and last = 4 and becomes
      // "p$99$_B.tif".
      return std::string(folder) + std::string(name.substr(0, before + 1)) + code +
             std::string(name.substr(last));
    }
    return std::string(folder) + std::string(name.substr(0, last)) + "$" + code +
           std::string(name.substr(last));
  }

  const std::size_t dot = name.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  const std::string_view stem = name.substr(0, dot == std::string_view::npos ? name.size() : dot);
  std::string_view side;
  // Capital letters only. With code 99, "scan7_B.tif" becomes "$99$_B.tif", which keeps the side
  // readable for SideOfPage.
  if (stem.size() >= 2 && stem[stem.size() - 2] == '_' && (stem.back() == 'A' || stem.back() == 'B')) {
    side = stem.substr(stem.size() - 2);
  }
  return std::string(folder) + "$" + code + "$" + std::string(side) + std::string(extension);
}

std::string EntryWithoutPageMarker(const std::string& entry, int* page) {
  // SplitPageSuffix works on a character buffer in place, so it gets a copy with the terminating
  // zero, and the result is read back up to the first zero.
  std::vector<char> split(entry.c_str(), entry.c_str() + entry.size() + 1);
  SplitPageSuffix(split.data(), page);
  return split.data();
}

namespace {

// The side letter of a sheet's page name stands five characters from its end,
// behind an underscore: "_A.tif".
constexpr std::size_t kSideFromEnd = 5;

}  // namespace

PageSide SideOfPage(const std::string& entry) {
  int page = 1;
  const std::string name = EntryWithoutPageMarker(entry, &page);
  // In "s_A.tif", 7 characters long, the letter is at 2 and the underscore at 1. The length test
  // keeps both indexes inside the name.
  if (name.size() < kSideFromEnd + 1 || name[name.size() - kSideFromEnd - 1] != '_') return PageSide::kNone;
  switch (name[name.size() - kSideFromEnd]) {
    case 'A':
      return PageSide::kFront;
    case 'B':
      return PageSide::kBack;
    default:
      return PageSide::kNone;
  }
}

bool IsOtherSideOf(const std::string& entry, const std::string& other, char side) {
  int page = 1;
  std::string name = EntryWithoutPageMarker(entry, &page);
  if (name.size() < kSideFromEnd + 1) return false;
  // Neither the underscore nor the old letter is checked here, so the answer means something only
  // for an entry that SideOfPage has given a side.
  name[name.size() - kSideFromEnd] = side;
  const std::string other_name = EntryWithoutPageMarker(other, &page);
  return other_name.size() == name.size() && strcasecmp(other_name.c_str(), name.c_str()) == 0;
}
