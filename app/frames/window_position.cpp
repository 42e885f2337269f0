/*
 * Carries a window's placement through the application's profile as one line of text. Writing goes
 * from GetWindowPlacement through FormatWindowPosition to the profile; reading goes back through
 * ParseWindowPosition to SetWindowPlacement. Both directions share one format string, so their
 * field order cannot drift apart, and both return false when there is no application object.
 */
#include "app/frames/window_position.h"

#include <afx/win_app.h>

#include <cstdio>

namespace {

constexpr char kSection[] = "Settings";
constexpr char kEntry[] = "WindowPos";
// The coordinates are signed because a window may lie left of or above the primary monitor's
// origin.
constexpr char kFormat[] = "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d";

}  // namespace

std::string FormatWindowPosition(const WINDOWPLACEMENT& p) {
  // Two numbers of up to 10 digits, eight of up to 11 characters and nine commas make 117 at most,
  // so the text is not cut.
  char text[160];
  std::snprintf(text, sizeof text, kFormat, p.flags, p.showCmd, static_cast<int>(p.ptMinPosition.x),
                static_cast<int>(p.ptMinPosition.y), static_cast<int>(p.ptMaxPosition.x),
                static_cast<int>(p.ptMaxPosition.y), static_cast<int>(p.rcNormalPosition.left),
                static_cast<int>(p.rcNormalPosition.top), static_cast<int>(p.rcNormalPosition.right),
                static_cast<int>(p.rcNormalPosition.bottom));
  return text;
}

bool ParseWindowPosition(const char* text, WINDOWPLACEMENT* placement) {
  if (!text || !placement) return false;
  unsigned flags = 0, show = 0;
  int n[8] = {};
  // The caller's structure is written only after all ten numbers were read, so a short text leaves
  // it unchanged. Anything after the tenth number is ignored.
  if (std::sscanf(text, kFormat, &flags, &show, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7]) != 10)
    return false;
  *placement = WINDOWPLACEMENT{};
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = flags;
  placement->showCmd = show;
  placement->ptMinPosition = POINT{n[0], n[1]};
  placement->ptMaxPosition = POINT{n[2], n[3]};
  placement->rcNormalPosition = RECT{n[4], n[5], n[6], n[7]};
  return true;
}

bool ReadWindowPlacement(HWND window) {
  CWinApp* app = AfxGetApp();
  if (!app) return false;
  const CString text = app->GetProfileString(kSection, kEntry);
  WINDOWPLACEMENT placement;
  if (text.IsEmpty() || !ParseWindowPosition(text, &placement)) return false;
  // The program never starts minimised or maximised.
  if (placement.showCmd == SW_SHOWMINIMIZED || placement.showCmd == SW_SHOWMAXIMIZED)
    placement.showCmd = SW_SHOW;
  return ::SetWindowPlacement(window, &placement) != FALSE;
}

bool WriteWindowPlacement(HWND window) {
  CWinApp* app = AfxGetApp();
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement requires the length to be set before the call.
  placement.length = sizeof placement;
  if (!app || !::GetWindowPlacement(window, &placement)) return false;
  // The flags the system returned are replaced, so the stored number is 2 for a maximised window
  // and 0 for any other.
  placement.flags = ::IsZoomed(window) ? WPF_RESTORETOMAXIMIZED : 0;
  return app->WriteProfileString(kSection, kEntry, FormatWindowPosition(placement).c_str()) != FALSE;
}
