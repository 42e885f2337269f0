#include "app/scanner/panel_callback.h"

#include "app/application/app_messages.h"

#include <afx/win_app.h>

extern "C" std::int32_t PanelEventCallback(std::int32_t, std::int32_t button, std::int32_t action) {
  CWnd* main = AfxGetMainWnd();
  // Without a main window there is nobody to tell (a post to no window would
  // land in the driver thread's own queue).
  if (!main || !main->m_hWnd) return 0;
  return ::PostMessageA(main->m_hWnd, WM_APP_PANELEVENT, static_cast<WPARAM>(action),
                        static_cast<LPARAM>(button));
}
