/*
 * Splits a client area among one, two or four page windows and keeps the two numbers behind that.
 * The count of windows to show lives in the application object, while the live-frame counter is a
 * file-level variable raised by taking an index and lowered by releasing one. The two are
 * independent: setting the count does not touch the counter.
 */
#include "app/frames/page_windows.h"

#include "app/application/test_app.h"

namespace {

// Lives on the user-interface thread only.
int live_page_windows = 0;

}  // namespace

// The count is the application's (m_nViewCount); without an application
// object there is one page window.
int GetViewNumber() {
  const CTestApp* app = GetTestApp();
  return app ? app->m_Windows.m_nViewCount : 1;
}

void SetViewNumber(int count) {
  // Without an application object the number is dropped, and GetViewNumber goes on answering 1.
  if (CTestApp* app = GetTestApp()) app->m_Windows.m_nViewCount = count;
}

int LivePageWindowCount() {
  return live_page_windows;
}

int TakePageWindowIndex() {
  return live_page_windows++;
}

void ReleasePageWindowIndex() {
  --live_page_windows;
}

bool PageWindowRect(int count, int index, int right, int bottom, RECT* place) {
  // Halves round down and the far parts take the remainder: right 101 and bottom 75 give 50 and
  // 37, so the last quarter runs from (50, 37) to (101, 75), 51 by 38.
  const int half_width = right / 2;
  const int half_height = bottom / 2;
  auto set = [place](int x, int y, int width, int height) { *place = RECT{x, y, x + width, y + height}; };
  switch (count) {
    case 1:
      set(0, 0, right, bottom);
      return true;
    case 2:
      if (index == 0) {
        set(0, 0, right, half_height);
      } else {
        set(0, half_height, right, bottom - half_height);
      }
      return true;
    case 4:
      switch (index) {
        case 0:
          set(0, 0, half_width, half_height);
          break;
        case 1:
          set(half_width, 0, right - half_width, half_height);
          break;
        case 2:
          set(0, half_height, half_width, bottom - half_height);
          break;
        default:
          set(half_width, half_height, right - half_width, bottom - half_height);
          break;
      }
      return true;
    default:
      // The rectangle is not written in this case.
      return false;
  }
}
