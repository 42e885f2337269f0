/*
 * Integer division rounds a page index down to the start of its group, so each window count passed
 * in must be above zero.
 */
#include "app/pages/paging.h"

int GroupStart(int index, int view_count) {
  return view_count * (index / view_count);
}

bool CanShowNextGroup(int current_page, int view_count, int page_count) {
  return current_page + view_count < page_count;
}

bool CanShowPreviousGroup(int current_page, int view_count, int page_count) {
  return page_count != 0 && current_page / view_count >= 1;
}

int NextGroupStart(int current_page, int view_count, int list_size) {
  if (current_page + view_count >= list_size) return -1;
  return view_count * (current_page / view_count + 1);
}

int PreviousGroupStart(int current_page, int view_count) {
  if (current_page - view_count < 0) return -1;
  return view_count * (current_page / view_count - 1);
}

int PageKeptInView(int active_window, int old_count, int current_page, int page_count) {
  // Window 2 of 4 with page 4 current shows page 6. Window 3 would give 7, which in a six-page
  // list falls back to 5.
  int page = active_window + old_count * (current_page / old_count);
  if (page_count != 0 && page >= page_count) page = page_count - 1;
  return page;
}
