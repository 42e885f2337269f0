// The wait cursor: the hourglass while at least one wait is begun, the arrow
// again when the last one ends.
#include <afx/cmd_target.h>
#include <windows.h>

#include <atomic>

namespace {

std::atomic<int>& WaitCount() {
  static std::atomic<int> count{0};
  return count;
}

void ShowFor(int count) {
  ::SetCursor(::LoadCursorA(nullptr, count > 0 ? IDC_WAIT : IDC_ARROW));
}

}  // namespace

void CCmdTarget::BeginWaitCursor() {
  ShowFor(++WaitCount());
}

void CCmdTarget::EndWaitCursor() {
  int count = WaitCount().load();
  // An end without a begin leaves the count at zero.
  while (count > 0 && !WaitCount().compare_exchange_weak(count, count - 1)) {
  }
  ShowFor(count > 0 ? count - 1 : 0);
}

void CCmdTarget::RestoreWaitCursor() {
  ShowFor(WaitCount().load());
}

CWaitCursor::CWaitCursor() {
  CCmdTarget().BeginWaitCursor();
}

CWaitCursor::~CWaitCursor() {
  CCmdTarget().EndWaitCursor();
}

void CWaitCursor::Restore() {
  CCmdTarget().RestoreWaitCursor();
}
