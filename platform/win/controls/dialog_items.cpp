// The dialog-item helpers: texts, numbers and check states of a dialog's
// controls by id.
#include "control.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <string>

namespace {

HWND Item(HWND dialog, int id) {
  return GetDlgItem(dialog, id);
}

// The decimal number in text, blanks around it allowed; false when there is
// anything else or it is out of range.
bool ParseNumber(const std::string& text, bool is_signed, long long* value) {
  // Takes blanks, one optional sign, digits and blanks, in that order; *value is written only on
  // success.
  std::size_t i = 0;
  auto blank = [&](std::size_t at) {
    return at < text.size() && std::isspace(static_cast<unsigned char>(text[at]));
  };
  while (blank(i)) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    // An unsigned reading refuses every minus sign, even in "-0".
    if (negative && !is_signed) return false;
    ++i;
  }
  const std::size_t digits_start = i;
  long long result = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    result = result * 10 + (text[i] - '0');
    // Checked at each digit, so however long the text is, the next step stays below about 43
    // billion and cannot overflow.
    if (result > 0xFFFFFFFFLL) return false;
    ++i;
  }
  if (i == digits_start) return false;
  while (blank(i)) ++i;
  // Anything left over fails the whole text: "12 a" stops at the a.
  if (i != text.size()) return false;
  if (negative) result = -result;
  // The loop's limit is the unsigned one, so the signed range is settled here: 4294967295 fails as
  // signed, -2147483648 passes.
  if (is_signed ? (result < INT_MIN || result > INT_MAX) : result > 0xFFFFFFFFLL) return false;
  *value = result;
  return true;
}

}  // namespace

extern "C" BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = Item(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

// With no such item the buffer becomes an empty string, so the caller does not read its old
// contents.
extern "C" UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  HWND item = Item(dialog, id);
  if (!item) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

extern "C" BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
  // The longest text, -2147483648, takes 11 characters and the terminator.
  char text[16];
  if (is_signed) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  } else {
    std::snprintf(text, sizeof text, "%u", value);
  }
  return SetDlgItemTextA(dialog, id, text);
}

// Zero is both a valid number and the failure answer. Only translated tells them apart, so it
// starts as FALSE and turns TRUE once the whole text has parsed.
extern "C" UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
  if (translated) *translated = FALSE;
  HWND item = Item(dialog, id);
  if (!item) return 0;
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(item, text.data(), static_cast<int>(text.size()))));
  long long value = 0;
  if (!ParseNumber(text, is_signed != FALSE, &value)) return 0;
  if (translated) *translated = TRUE;
  // A negative number wraps: -5 comes back as 4294967291, and the caller's cast to int gives -5
  // again.
  return static_cast<UINT>(value);
}

extern "C" BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = Item(dialog, id);
  if (!item) return FALSE;
  SendMessageA(item, BM_SETCHECK, check, 0);
  return TRUE;
}

// A missing item answers 0, the same as BST_UNCHECKED.
extern "C" UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = Item(dialog, id);
  return item ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

// Checks one item and unchecks the rest of the id range: with first 10, last 12 and check 11,
// items 10 and 12 get BST_UNCHECKED. A check outside the range leaves the whole range unchecked.
extern "C" BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (!IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Over the dialog's children, so a wide id range costs nothing.
  for (HWND item = GetWindow(dialog, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(item);
    if (id >= first && id <= last)
      SendMessageA(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

// A missing item gives 0, which a control may also answer itself.
extern "C" LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  HWND item = Item(dialog, id);
  return item ? SendMessageA(item, message, wparam, lparam) : 0;
}
