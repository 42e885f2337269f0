/*
 * Enters the critical section on construction and leaves it through the stored pointer, so both
 * act on the same lock.
 */
#include "app/application/views_lock.h"

#include "app/application/test_app.h"

ViewsLock::ViewsLock() {
  if (CTestApp* app = GetTestApp()) lock_ = &app->m_Windows.m_csViews;
  if (lock_) EnterCriticalSection(lock_);
}

ViewsLock::~ViewsLock() {
  if (lock_) LeaveCriticalSection(lock_);
}
