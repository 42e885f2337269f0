#include "app/frames/page_windows.h"

namespace {

// Both live on the user-interface thread only.
int view_number = 1;
int live_page_windows = 0;

}  // namespace

int GetViewNumber() { return view_number; }

void SetViewNumber(int count) { view_number = count; }

int LivePageWindowCount() { return live_page_windows; }

int TakePageWindowIndex() { return live_page_windows++; }

void ReleasePageWindowIndex() { --live_page_windows; }

bool PageWindowRect(int count, int index, int right, int bottom, RECT* place) {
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
      return false;
  }
}
