// Entries of the page list: the full path of a page file, optionally followed
// by a page marker "(n)" that names page n (from 1) of a multi-page TIFF file.
#pragma once

#include <afx/cstring.h>
#include <afx/cstring_array.h>

#include <vector>

// The longest entry the list takes, page marker included: the path buffers
// that read entries back hold 259 characters and a zero.
inline constexpr int kMaxPageEntryLength = 259;

// Appends the entry; FALSE, and the list unchanged, when it is longer than
// kMaxPageEntryLength characters (an entry is never cut).
BOOL AddPageEntry(CStringArray& list, const char* entry);

// The entry for page `page` of a multi-page file: the path followed by the
// page marker.
CString MakePageEntry(const char* path, int page);

// The number of pages of a TIFF file; -1 when it cannot be opened as one.
int CountTiffPages(const char* path);

// The file of an entry: the entry without its page marker.
CString PageEntryFile(const char* entry);

// Removes the entries at the given ascending indices in one pass (indices
// beyond the end are left alone), so that dropping many entries costs one
// walk over the list.
void RemovePageEntries(CStringArray& list, const std::vector<int>& indices);

// The page loaders' own boxes (the reason a page cannot be shown): how many
// they have shown, and, while a QuietPageLoads lives, none at all, for a
// caller that has told the user about the file already.
int PageLoaderBoxesShown();
class QuietPageLoads {
 public:
  QuietPageLoads();
  ~QuietPageLoads();
  QuietPageLoads(const QuietPageLoads&) = delete;
  QuietPageLoads& operator=(const QuietPageLoads&) = delete;
  static bool Active();
};

// Counts one box of a page loader; false when the loaders are to be quiet.
bool TakePageLoaderBox();
