// Showing the page list in the page windows: a group of pages at a time, the
// next and previous page commands and the one, two and four windows commands.
#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/frames/main_frame.h"
#include "app/frames/page_windows.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/pages/page_entries.h"
#include "app/pages/paging.h"

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

CMainFrame* MainFrame() {
  return DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
}

}  // namespace

void CTestApp::ResetAllViews() {
  for (int i = 0; i < m_Windows.m_nViewCount && i < 4; ++i) {
    if (CTestDoc* document = m_Windows.m_pPageDocs[i]) {
      document->ClearImage();
      document->RedrawViews();
    }
  }
}

void CTestApp::ShowPages(int index) {
  if (m_Scan.m_bScanning || index < 0) return;
  const int first = GroupStart(index, m_Windows.m_nViewCount);
  ResetAllViews();
  m_Scan.m_nCurrentPage = first;
  m_Scan.m_nPageCount = static_cast<int>(m_Scan.FileArray.GetSize());
  // A page that cannot be shown leaves the list and the next one fills its
  // window. The user hears once about each file, however many of its pages
  // fail (a damaged file of thousands of pages is one box, not thousands):
  // the loader's reason when it gave one, else that the page cannot be
  // shown. The failed entries go together once the windows are filled.
  std::vector<int> failed;
  std::set<std::string> told;
  int window = 0;
  int entry = first;
  while (window < m_Windows.m_nViewCount && entry < m_Scan.FileArray.GetSize()) {
    const std::string file = PageEntryFile(m_Scan.FileArray[entry]).GetString();
    const bool known = told.count(file) != 0;
    const int loader_boxes = PageLoaderBoxesShown();
    int loaded;
    {
      std::optional<QuietPageLoads> quiet;
      if (known) quiet.emplace();
      loaded = LoadPage(window, entry);
    }
    if (loaded < 0) {
      if (!known) {
        told.insert(file);
        if (PageLoaderBoxesShown() == loader_boxes)
          ::MessageBoxA(MainWindowHandle(), GetLangString(kTextCannotShowPage), m_pszAppName, MB_OK);
      }
      failed.push_back(entry++);
      continue;
    }
    ++window;
    ++entry;
  }
  RemovePageEntries(m_Scan.FileArray, failed);
  RemovePageEntries(m_Scan.MicrList, failed);
  if (CMainFrame* frame = MainFrame()) frame->ActivateChild(index % m_Windows.m_nViewCount);
}

void CTestApp::OnNextPage() {
  const int next = NextGroupStart(m_Scan.m_nCurrentPage, m_Windows.m_nViewCount,
                                  static_cast<int>(m_Scan.FileArray.GetSize()));
  if (next < 0) return;
  ResetAllViews();
  m_Scan.m_nCurrentPage = next;
  ShowPages(next);
}

void CTestApp::OnPrevPage() {
  const int previous = PreviousGroupStart(m_Scan.m_nCurrentPage, m_Windows.m_nViewCount);
  if (previous < 0) return;
  ResetAllViews();
  m_Scan.m_nCurrentPage = previous;
  ShowPages(previous);
}

void CTestApp::OnUpdateNextPage(CCmdUI* cmd) {
  cmd->Enable(!IsBusy() &&
              CanShowNextGroup(m_Scan.m_nCurrentPage, m_Windows.m_nViewCount, m_Scan.m_nPageCount));
}

void CTestApp::OnUpdatePrevPage(CCmdUI* cmd) {
  cmd->Enable(!IsBusy() &&
              CanShowPreviousGroup(m_Scan.m_nCurrentPage, m_Windows.m_nViewCount, m_Scan.m_nPageCount));
}

void CTestApp::OnViewOne() {
  ChangeViewCount(1);
}
void CTestApp::OnViewTwo() {
  ChangeViewCount(2);
}
void CTestApp::OnViewFour() {
  ChangeViewCount(4);
}

void CTestApp::OnUpdateViewOne(CCmdUI* cmd) {
  UpdateViewCountCommand(cmd, 1);
}
void CTestApp::OnUpdateViewTwo(CCmdUI* cmd) {
  UpdateViewCountCommand(cmd, 2);
}
void CTestApp::OnUpdateViewFour(CCmdUI* cmd) {
  UpdateViewCountCommand(cmd, 4);
}

void CTestApp::UpdateViewCountCommand(CCmdUI* cmd, int count) {
  cmd->Enable(!IsBusy());
  cmd->SetCheck(m_Windows.m_nViewCount == count ? 1 : 0);
}

void CTestApp::ChangeViewCount(int count) {
  CMainFrame* frame = MainFrame();
  const int old_count = m_Windows.m_nViewCount;
  const int active = frame ? frame->GetActiveChildIndex() : 0;
  const int kept = PageKeptInView(active, old_count, m_Scan.m_nCurrentPage, m_Scan.m_nPageCount);
  m_Windows.m_nViewCount = count;

  // Windows close from the highest index down, so the open ones keep the
  // indexes 0 to count - 1.
  for (int i = 3; i >= count; --i) {
    if (m_Windows.m_pPageDocs[i]) {
      m_Windows.m_pPageDocs[i]->OnCloseDocument();
      m_Windows.m_pPageDocs[i] = nullptr;
    }
  }
  for (int i = 1; i < count; ++i) {
    if (m_Windows.m_pPageDocs[i]) continue;
    char name[32];
    std::snprintf(name, sizeof name, "Window%d", i + 1);
    m_Windows.m_pPageDocs[i] = static_cast<CTestDoc*>(OpenDocumentFile(name));
  }

  ResetAllViews();
  SetViewNumber(count);
  if (frame) {
    frame->ReAllocChild();
    if (count > 1) frame->ActivateChild(kept % count);
  }
  m_Scan.m_nCurrentPage = kept + count;
  ShowPages(GroupStart(kept, count));

  char text[16];
  std::snprintf(text, sizeof text, "%d", count);
  WriteSetting("General Settings", "View_Number", text);
}
