// The page windows' shared numbers: how many page windows the program shows
// (1, 2 or 4), how many page-window frames are alive (each new one takes the
// live count as its index), and where a page window of an index goes in the
// main window's client area.
#pragma once

#include <windows.h>

// The page-window count (the application's m_nViewCount): 1 at start.
int GetViewNumber();
void SetViewNumber(int count);

// The number of page-window frames alive now.
int LivePageWindowCount();
// A new frame's index (the live count before it), counting it in.
int TakePageWindowIndex();
// A frame going: counts it out.
void ReleasePageWindowIndex();

// The place of page window `index` among `count` windows in a client area of
// right R and bottom B: the whole area for one window, halves one above the
// other for two, quarters for four (the right and lower parts take the odd
// pixel). False for any other count: the window stays where it is.
bool PageWindowRect(int count, int index, int right, int bottom, RECT* place);
