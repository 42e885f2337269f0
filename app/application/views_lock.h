// Holds the running application's page-window lock (m_csViews) for a scope:
// handing a page to a page window, rotating, zooming and fitting take it.
// Without an application object it holds nothing.
#pragma once

#include <windows.h>

class ViewsLock {
 public:
  ViewsLock();
  ~ViewsLock();
  ViewsLock(const ViewsLock&) = delete;
  ViewsLock& operator=(const ViewsLock&) = delete;

 private:
  CRITICAL_SECTION* lock_ = nullptr;
};
