/*
 * Plain conversions with no shared state: the image kind gives a settings key prefix, and a filter
 * index gives the extension that splitting a typed name compares against.
 */
#include "app/scanning/batch_output.h"

#include "app/helpers/path_helpers.h"
#include "app/helpers/string_helpers.h"
#include "app/settings/settings_store.h"

#include <algorithm>
#include <cstring>
#include <string>

BatchKind BatchKindOf(int samples, int bits) {
  // Widened before multiplying so large driver values cannot overflow an int; 3 samples of 8 bits
  // give 24, colour.
  const long long kind = static_cast<long long>(samples) * bits;
  if (kind == 1) return BatchKind::Bilevel;
  if (kind == 24) return BatchKind::Colour;
  return BatchKind::Grey;
}

const char* BatchKindPrefix(BatchKind kind) {
  switch (kind) {
    case BatchKind::Bilevel:
      return "B_";
    case BatchKind::Colour:
      return "C_";
    case BatchKind::Grey:
    default:
      return "G_";
  }
}

int BatchFilterFromSetting(const char* text) {
  const int value = DecimalSettingValue(text);
  return value < 1 || value > 3 ? 1 : value;
}

int BatchMultiPageFromSetting(const char* text) {
  return std::clamp(DecimalSettingValue(text), 0, 1);
}

const char* BatchFilterExtension(int filter_index) {
  static const char* const kExtensions[] = {"", "tif", "jpg", "bmp"};
  return filter_index >= 1 && filter_index <= 3 ? kExtensions[filter_index] : "";
}

void BatchNameParts(const char* file_name, const char* typed_extension, int filter_index, CString* prefix,
                    CString* extension) {
  const char* expected = BatchFilterExtension(filter_index);
  std::string typed = typed_extension ? typed_extension : "";
  // The extension table is lower case, so "TIF" must become "tif" to match.
  LowerCaseString(typed.data());
  std::string name = file_name ? file_name : "";
  // Without the empty check, an out-of-range filter, whose extension is "", would cut "a.b" to
  // "a". The cut leaves the string's size unchanged, so the prefix is read through c_str().
  if (!typed.empty() && typed == expected) CutAtLastDot(name.data());
  *prefix = name.c_str();
  *extension = expected;
}
