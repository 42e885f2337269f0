/*
 * Moves values between a dialog's controls and its variables. When m_bSaveAndValidate is set,
 * controls are read into variables; otherwise variables fill the controls, while DDX_Control binds
 * a window object in either direction. The functions get their control from the CDataExchange,
 * which remembers it as the last one, and do nothing if it is missing or the exchange has already
 * failed. A number that does not parse shows a message and calls Fail, which marks the exchange
 * and returns the user to that last control.
 */
#include <afx/data_exchange.h>

#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The messages of a failed exchange.
constexpr char kParseInteger[] = "Please enter an integer.";
constexpr char kParseUnsigned[] = "Please enter a positive integer.";

void SetText(HWND control, const char* text) {
  ::SetWindowTextA(control, text);
}

CString GetText(HWND control) {
  CString text;
  // The length excludes the terminator, hence the + 1 in the read below. It can exceed the real
  // text, so ReleaseBuffer then cuts at the NUL.
  const int length = ::GetWindowTextLengthA(control);
  ::GetWindowTextA(control, text.GetBuffer(length), length + 1);
  text.ReleaseBuffer();
  return text;
}

// Parses a whole decimal number (blanks around it allowed) into the range
// [low, high]; false for anything else.
bool ParseSigned(const CString& text, long long low, long long high, long long* value) {
  const char* s = text.GetString();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would look
  // like a failure.
  errno = 0;
  const long long v = std::strtoll(s, &end, 10);
  // end stays at s when there are no digits, as with an empty field.
  if (end == s || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Anything left after the blanks rejects the text, so "12a" and "1.5" fail.
  if (*end || v < low || v > high) return false;
  *value = v;
  return true;
}

bool ParseUnsigned(const CString& text, unsigned long long high, unsigned long long* value) {
  const char* s = text.GetString();
  while (*s == ' ' || *s == '\t') ++s;
  // strtoull accepts a minus sign and wraps the result, so "-1" would come back as the largest
  // value.
  if (*s == '-') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(s, &end, 10);
  if (end == s || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end || v > high) return false;
  *value = v;
  return true;
}

// The box is modal and comes first, so that the focus set by Fail is not lost to it.
void FailWithMessage(CDataExchange* dx, const char* message) {
  ::MessageBoxA(dx->m_pDlgWnd->m_hWnd, message, nullptr, MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

template <class T>
void ExchangeSigned(CDataExchange* dx, int id, T& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bFailed || !control) return;
  if (!dx->m_bSaveAndValidate) {
    SetText(control, CString(std::to_string(static_cast<long long>(value))));
    return;
  }
  long long parsed = 0;
  // The limits of T make the later cast lossless: for a short, "40000" is refused and value keeps
  // its old content.
  if (!ParseSigned(GetText(control), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), &parsed)) {
    FailWithMessage(dx, kParseInteger);
    return;
  }
  value = static_cast<T>(parsed);
}

template <class T>
void ExchangeUnsigned(CDataExchange* dx, int id, T& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bFailed || !control) return;
  if (!dx->m_bSaveAndValidate) {
    SetText(control, CString(std::to_string(static_cast<unsigned long long>(value))));
    return;
  }
  unsigned long long parsed = 0;
  // For a BYTE the upper limit is 255, so "256" fails.
  if (!ParseUnsigned(GetText(control), std::numeric_limits<T>::max(), &parsed)) {
    FailWithMessage(dx, kParseUnsigned);
    return;
  }
  value = static_cast<T>(parsed);
}

// Asks the control itself first, then falls back on window class and style for one that does not
// report DLGC_RADIOBUTTON.
bool IsRadioButton(HWND hwnd) {
  const LRESULT code = ::SendMessageA(hwnd, WM_GETDLGCODE, 0, 0);
  if (code & DLGC_RADIOBUTTON) return true;
  char name[32] = {};
  ::GetClassNameA(hwnd, name, sizeof name);
  const auto type = static_cast<DWORD>(::GetWindowLongPtrA(hwnd, GWL_STYLE)) & BS_TYPEMASK;
  return strcasecmp(name, "Button") == 0 && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

}  // namespace

CDataExchange::CDataExchange(CWnd* dialog, BOOL save_and_validate)
    : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
  // Recorded even when null, so that Fail cannot move the focus to a control from an earlier call.
  last_control_ = control;
  last_is_edit_ = false;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND control = PrepareCtrl(id);
  // Must follow PrepareCtrl, which resets the flag.
  last_is_edit_ = true;
  return control;
}

void CDataExchange::Fail() {
  m_bFailed = TRUE;
  // The failure is marked in both directions, but the focus moves only while saving.
  if (!last_control_ || !m_bSaveAndValidate) return;
  ::SetFocus(last_control_);
  // 0 to -1 selects the whole text, ready to be typed over.
  if (last_is_edit_) ::SendMessageA(last_control_, EM_SETSEL, 0, -1);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // An object that already has a window is left alone, so repeated exchanges do not attach it
  // twice.
  if (dx->m_bFailed || control.m_hWnd) return;
  HWND hwnd = dx->PrepareCtrl(id);
  if (!hwnd) return;
  // A control with only the temporary wrapper FromHandle made is taken over
  // by the member; one attached to another object stays.
  if (CWnd* existing = CWnd::FromHandlePermanent(hwnd); existing && existing != &control) return;
  control.Attach(hwnd);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bFailed || !control) return;
  if (dx->m_bSaveAndValidate) {
    value = GetText(control);
  } else {
    SetText(control, value);
  }
}

// max_length counts the terminator: with 8, at most 7 characters are read and longer text is cut.
void DDX_Text(CDataExchange* dx, int id, LPSTR value, int max_length) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bFailed || !control || !value || max_length <= 0) return;
  if (dx->m_bSaveAndValidate) {
    ::GetWindowTextA(control, value, max_length);
  } else {
    SetText(control, value);
  }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  ExchangeSigned(dx, id, value);
}
void DDX_Text(CDataExchange* dx, int id, long& value) {
  ExchangeSigned(dx, id, value);
}
void DDX_Text(CDataExchange* dx, int id, short& value) {
  ExchangeSigned(dx, id, value);
}
void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  ExchangeUnsigned(dx, id, value);
}
void DDX_Text(CDataExchange* dx, int id, unsigned long& value) {
  ExchangeUnsigned(dx, id, value);
}
void DDX_Text(CDataExchange* dx, int id, BYTE& value) {
  ExchangeUnsigned(dx, id, value);
}

// The value is the raw check state: 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bFailed || !control) return;
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
  } else {
    ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

// The value is the zero-based position among the group's radio buttons, or -1 for none. With the
// second of three checked, saving gives 1; loading -1 clears them all.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND first = dx->PrepareCtrl(id);
  if (dx->m_bFailed || !first) return;
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND button = first; button; button = ::GetWindow(button, GW_HWNDNEXT)) {
    // WS_GROUP marks the start of a group, so the first button is exempt or the walk would end at
    // once.
    if (button != first && (::GetWindowLongPtrA(button, GWL_STYLE) & WS_GROUP)) break;  // the next group
    // Other controls between the buttons are passed over without taking an index.
    if (!IsRadioButton(button)) continue;
    if (dx->m_bSaveAndValidate) {
      // The value < 0 test keeps the first checked button if several are.
      if (value < 0 && ::SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessageA(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_Slider(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bFailed || !control) return;
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageA(control, TBM_GETPOS, 0, 0));
  } else {
    ::SendMessageA(control, TBM_SETPOS, TRUE, value);
  }
}
