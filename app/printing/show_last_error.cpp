/*
 * Shows the thread's last system error in a message box; returns 0, without a box, when none is
 * set.
 */
#include "app/printing/show_last_error.h"

#include "app/settings/product_names.h"

#include <afx/afx.h>

int ShowLastError() {
  // Read before any other API call can overwrite it.
  const DWORD error = ::GetLastError();
  if (error == 0) return 0;
  char text[128] = "";
  if (::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                       sizeof text, nullptr) == 0) {
    std::snprintf(text, sizeof text, "Error %lu", static_cast<unsigned long>(error));
  }
  CWnd* main = AfxGetMainWnd();
  ::MessageBoxA(main ? main->m_hWnd : nullptr, text, GetProductTitle(), MB_OK);
  return 1;
}
