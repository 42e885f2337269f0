// Paging through the page list a group of page windows at a time. With c
// windows the groups start at the multiples of c; the current page is the
// first page of the group shown.
#pragma once

// The first page of the group that holds `index`.
int GroupStart(int index, int view_count);

// Whether the next and previous page commands are offered (their update
// rules): another group follows the current one among `page_count` pages; a
// group comes before it.
bool CanShowNextGroup(int current_page, int view_count, int page_count);
bool CanShowPreviousGroup(int current_page, int view_count, int page_count);

// Where the next and previous page commands go among `list_size` entries:
// the first page of the next or previous group, or -1 when there is none.
int NextGroupStart(int current_page, int view_count, int list_size);
int PreviousGroupStart(int current_page, int view_count);

// The page that stays in view when the window count changes: the one shown
// in the active window (index `active_window` of the old count), or the last
// page when the active window shows none.
int PageKeptInView(int active_window, int old_count, int current_page, int page_count);
