// The page list's arithmetic: groups, the next and previous page commands, the
// page kept in view when the window count changes, and the entries' limit.
#include "app/pages/paging.h"
#include "app/pages/page_entries.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Paging, GroupsStartAtMultiplesOfTheWindowCount) {
  struct Case {
    int index, view_count, start;
  };
  for (const Case& c : {Case{0, 4, 0}, Case{3, 4, 0}, Case{4, 4, 4}, Case{6, 4, 4}, Case{5, 2, 4},
                        Case{5, 1, 5}, Case{1, 2, 0}}) {
    EXPECT_EQ(GroupStart(c.index, c.view_count), c.start) << c.index << " of " << c.view_count;
  }
}

TEST(Paging, NextAndPreviousStepAGroupAndStopAtTheEnds) {
  struct Case {
    int current, view_count, pages;
    bool can_next, can_previous;
    int next, previous;
  };
  const Case cases[] = {
      // Four windows, seven pages: groups at 0 and 4, nothing beyond.
      {0, 4, 7, true, false, 4, -1},
      {4, 4, 7, false, true, -1, 0},
      // Exactly two full groups.
      {4, 4, 8, false, true, -1, 0},
      {0, 2, 5, true, false, 2, -1},
      {2, 2, 5, true, true, 4, 0},
      {4, 2, 5, false, true, -1, 2},
      // One window steps a page at a time.
      {0, 1, 2, true, false, 1, -1},
      {1, 1, 2, false, true, -1, 0},
      // An empty list offers neither.
      {0, 4, 0, false, false, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.current << ", " << c.view_count << " windows, " << c.pages
                                    << " pages");
    EXPECT_EQ(CanShowNextGroup(c.current, c.view_count, c.pages), c.can_next);
    EXPECT_EQ(CanShowPreviousGroup(c.current, c.view_count, c.pages), c.can_previous);
    EXPECT_EQ(NextGroupStart(c.current, c.view_count, c.pages), c.next);
    EXPECT_EQ(PreviousGroupStart(c.current, c.view_count), c.previous);
  }
  // While a scan runs the current page counts up from -1; no group lies
  // before the first.
  EXPECT_FALSE(CanShowPreviousGroup(-1, 2, 1));
}

TEST(Paging, TheActiveWindowsPageStaysInViewWhenTheCountChanges) {
  struct Case {
    int active, old_count, current, pages, kept;
  };
  const Case cases[] = {
      {2, 4, 4, 8, 6},                                    // pages 4 to 7 shown, the third window active
      {3, 4, 4, 6, 5},                                    // the active window shows no page: the last one
      {1, 2, 4, 6, 5}, {0, 1, 3, 4, 3}, {3, 4, 0, 0, 3},  // nothing listed: no limit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageKeptInView(c.active, c.old_count, c.current, c.pages), c.kept)
        << "window " << c.active << " of " << c.old_count << ", page " << c.current << " of " << c.pages;
  }
  // Four to two windows keeping page 6 show the group from 6.
  EXPECT_EQ(GroupStart(PageKeptInView(2, 4, 4, 8), 2), 6);
}

TEST(PageEntries, AnEntryLongerThan259CharactersIsRefusedNotCut) {
  const std::string path255 = "/" + std::string(250, 'd') + ".tif";
  ASSERT_EQ(path255.size(), 255u);
  CStringArray list;
  ASSERT_TRUE(AddPageEntry(list, "/scans/first.tif"));
  EXPECT_TRUE(AddPageEntry(list, MakePageEntry(path255.c_str(), 12)));  // 259 characters
  EXPECT_FALSE(AddPageEntry(list, MakePageEntry(path255.c_str(), 123)));
  EXPECT_FALSE(AddPageEntry(list, (std::string(260, 'x')).c_str()));
  EXPECT_FALSE(AddPageEntry(list, nullptr));
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list[0], "/scans/first.tif");
  EXPECT_EQ(list[1], (path255 + "(12)").c_str());
  EXPECT_EQ(MakePageEntry("/a/b.tif", 3), "/a/b.tif(3)");
}

}  // namespace
