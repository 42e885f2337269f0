// File Open: the user chooses image files, which replace the page list (a
// multi-page TIFF file gives one entry per page), and the first group of them
// is shown.
#include "app/application/test_app.h"
#include "app/helpers/path_helpers.h"
#include "app/helpers/string_helpers.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/pages/page_entries.h"

#include <afx/file_dialog.h>
#include <win/commdlg.h>

#include <strings.h>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr char kGeneral[] = "General Settings";
constexpr char kOpenDirectory[] = "OpenDirectory";
// Room for the names of many files chosen at once.
constexpr DWORD kNameBufferSize = 260000;

bool IsTiffName(const CString& path) {
  const int length = path.GetLength();
  return length >= 4 && strcasecmp(path.GetString() + length - 4, ".tif") == 0;
}

// Adds the entries of one chosen file: one per page of a multi-page TIFF
// file. False when the file cannot be listed: a TIFF file that cannot be read,
// or an entry too long for the list.
bool AddFileEntries(CStringArray& list, const CString& path) {
  if (!IsTiffName(path)) return AddPageEntry(list, path) != FALSE;
  const int pages = CountTiffPages(path);
  if (pages < 1) return false;
  if (pages == 1) return AddPageEntry(list, path) != FALSE;
  for (int page = 1; page <= pages; ++page) {
    if (!AddPageEntry(list, MakePageEntry(path, page))) return false;
  }
  return true;
}

}  // namespace

void CTestApp::OnFileOpen() {
  if (m_Scan.m_bScanning) return;

  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY,
                     GetLangString(kTextOpenFilter), nullptr);
  char folder[MAX_PATH] = "FALSE";
  ReadSetting(kGeneral, kOpenDirectory, "FALSE", folder, sizeof folder);
  if (std::strcmp(folder, "FALSE") != 0) dialog.m_ofn.lpstrInitialDir = folder;
  // Without the large buffer the dialog keeps its own.
  std::unique_ptr<char[]> names(new (std::nothrow) char[kNameBufferSize]());
  if (names) {
    dialog.m_ofn.lpstrFile = names.get();
    dialog.m_ofn.nMaxFile = kNameBufferSize;
  }

  if (dialog.DoModal() != IDOK) {
    if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
      ::MessageBoxA(MainWindowHandle(), GetLangString(kTextTooManyFiles), m_pszAppName, MB_OK);
    }
    return;
  }
  CWaitCursor wait;

  // The next File Open starts in the folder of these files.
  CString chosen = dialog.GetPathName();
  const DWORD attributes = ::GetFileAttributesA(chosen);
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    chosen = GetFolderPart(chosen);
  }
  // A folder the settings file cannot hold (a line break in its name) is not
  // remembered; the files open all the same.
  if (!WriteSetting(kGeneral, kOpenDirectory, chosen)) ::OutputDebugStringA("OpenDirectory not stored\n");

  CStringArray paths;
  for (POSITION pos = dialog.GetStartPosition(); pos;) paths.Add(dialog.GetNextPathName(pos));
  names.reset();
  SortStringArray(paths, TRUE);

  // The new list replaces the old one only once every file is listed: a file
  // that cannot be read leaves the list and the windows as they were.
  CStringArray entries;
  for (int i = 0; i < paths.GetSize(); ++i) {
    if (!AddFileEntries(entries, paths[i])) {
      ::MessageBoxA(MainWindowHandle(), GetLangString(kTextCannotShowPage), m_pszAppName, MB_OK);
      return;
    }
  }
  m_Scan.FileArray.Copy(entries);
  m_Scan.MicrList.RemoveAll();
  m_Scan.m_nPageCount = static_cast<int>(m_Scan.FileArray.GetSize());
  m_Scan.m_nCurrentPage = 0;
  ResetAllViews();
  ShowPages(0);
  // Pages that could not be shown have left the list.
  m_Scan.m_nPageCount = static_cast<int>(m_Scan.FileArray.GetSize());
}
