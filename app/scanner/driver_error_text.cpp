/*
 * Turns a driver code into text by asking the application's scanner object, and falls back to a
 * language text or a plain number. The result stays in a static buffer, so callers get a pointer
 * they must not free.
 */
#include "app/scanner/driver_error_text.h"

#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/scanner/scanner.h"

#include <cstdio>
#include <cstring>

namespace {

char error_text[kdx::kFormatStringSize];

void Keep(const char* text) {
  std::snprintf(error_text, sizeof error_text, "%s", text);
}

}  // namespace

const char* GetDriverErrorText(KdxResult code) {
  CScanner* scanner = GetAppScanner();
  char text[kdx::kFormatStringSize] = {};
  std::int32_t size = sizeof text;
  const KdxResult result = scanner ? scanner->FormatString(code, text, &size) : kdx::kErrDriverNotFound;
  if (result == kdx::kErrDriverNotFound) {
    Keep(GetLangString(kTextScannerNotFound));
  } else if (result != kdx::kOk) {
    std::snprintf(error_text, sizeof error_text, "error %d", code);
  } else {
    // Guarantees an end within the buffer, even if the driver filled it completely.
    text[sizeof text - 1] = '\0';
    Keep(text);
  }
  return error_text;
}
