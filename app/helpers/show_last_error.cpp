/*
 * Shows the calling thread's last error code in a message box, falling back to the bare number
 * when the system has no text for it.
 */
#include "app/helpers/show_last_error.h"

#include "app/settings/product_names.h"

#include <afx/afx.h>

#include <cstdio>
#include <vector>

int ShowLastError(int text_size) {
  // Read first, because later API calls may overwrite the thread's error code.
  const DWORD error = ::GetLastError();
  if (error == 0 || text_size <= 0) return 0;
  std::vector<char> text(static_cast<std::size_t>(text_size), '\0');
  if (::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                       text.data(), static_cast<DWORD>(text.size()), nullptr) == 0) {
    std::snprintf(text.data(), text.size(), "Error %lu", static_cast<unsigned long>(error));
  }
  CWnd* main = AfxGetMainWnd();
  ::MessageBoxA(main ? main->m_hWnd : nullptr, text.data(), GetProductTitle(), MB_OK);
  return 1;
}
