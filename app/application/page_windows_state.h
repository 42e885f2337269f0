// The page windows: how many the program shows, their documents, and the lock
// held while a page is handed to a page window and by the rotate, zoom and fit
// commands. The page-window count lives here only; the frames read it through
// GetViewNumber.
#pragma once

#include <windows.h>

class CTestDoc;

struct PageWindows {
  PageWindows() { InitializeCriticalSection(&m_csViews); }
  ~PageWindows() { DeleteCriticalSection(&m_csViews); }
  PageWindows(const PageWindows&) = delete;
  PageWindows& operator=(const PageWindows&) = delete;

  int m_nViewCount = 1;           // 1, 2 or 4, from "View_Number"
  CTestDoc* m_pPageDocs[4] = {};  // the document of page window 1 to 4
  CRITICAL_SECTION m_csViews{};
};
