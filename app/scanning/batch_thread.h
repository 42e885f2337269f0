// The batch worker: it sets the driver up for a batch, starts the scanner and
// hands every page to the main window (WM_APP_BATCHPAGE with a BatchPageWait
// and a PageMessage), waiting until the page was handled before it reads the
// next. Any nonzero driver result, the normal ends of a batch included, ends
// it: it sends WM_APP_BATCHEND with that code and returns. A page it read and
// did not hand over goes back to the driver.
#pragma once

#include <windows.h>

// The thread procedure; its argument is the main window. Returns 1.
DWORD WINAPI ScanBatchThread(LPVOID main_window);
