// The private messages that scanning workers, the driver's panel callback and
// the MICR review dialog send or post to the main window, and the blocks that
// travel with them.
#pragma once

#include <kdx/driver_interface.h>
#include <windows.h>

#include <cstdint>

inline constexpr UINT WM_APP_SCANPAGE = WM_APP + 1;       // sent: a single-page scan's page or end
inline constexpr UINT WM_APP_BATCHEND = WM_APP + 2;       // sent: the batch worker ended
inline constexpr UINT WM_APP_MICRCORRECTED = WM_APP + 3;  // sent: a corrected code line
inline constexpr UINT WM_APP_MICRNEXT = WM_APP + 4;       // posted: review dialog's Next
inline constexpr UINT WM_APP_MICRPREV = WM_APP + 5;       // posted: review dialog's Previous
inline constexpr UINT WM_APP_PANELEVENT =
    WM_APP + 6;                                       // posted: a panel button (wParam action, lParam button)
inline constexpr UINT WM_APP_BATCHPAGE = WM_APP + 7;  // posted: one batch page

// The MICR code line of one page: at most 127 characters and a zero.
struct MicrText {
  char text[128];
};

// One page on its way from a scan worker to the user-interface thread: the
// record the driver filled and the page's code line, or none. The worker
// allocates all three; the handler of the message frees them.
struct PageMessage {
  PageRecord* record;
  MicrText* micr;
};

// The batch worker's hand-over block for one page, on the worker's stack:
// the result of the page's OCR-length query and a manual-reset event that the
// main window sets once the page has been handled.
struct BatchPageWait {
  std::int32_t status;
  HANDLE event;
};
