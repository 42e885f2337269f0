// The private messages that scanning workers, the driver's panel callback and
// the MICR review dialog send or post to the main window.
#pragma once

#include <windows.h>

inline constexpr UINT WM_APP_SCANPAGE = WM_APP + 1;       // sent: a single-page scan's page or end
inline constexpr UINT WM_APP_BATCHEND = WM_APP + 2;       // sent: the batch worker ended
inline constexpr UINT WM_APP_MICRCORRECTED = WM_APP + 3;  // sent: a corrected code line
inline constexpr UINT WM_APP_MICRNEXT = WM_APP + 4;       // posted: review dialog's Next
inline constexpr UINT WM_APP_MICRPREV = WM_APP + 5;       // posted: review dialog's Previous
inline constexpr UINT WM_APP_PANELEVENT = WM_APP + 6;     // posted: a panel button (wParam action, lParam button)
inline constexpr UINT WM_APP_BATCHPAGE = WM_APP + 7;      // posted: one batch page
