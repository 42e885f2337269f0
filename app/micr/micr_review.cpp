// The MICR review on the application's side: opening the review dialog, its
// steps through the page list and the correction it sends. A sheet's front
// page followed by its back page is shown with it in two windows and stepped
// over as one; everything else is shown alone in one window.
#include "app/application/test_app.h"
#include "app/helpers/string_helpers.h"
#include "app/micr/micr_conf.h"
#include "app/micr/micr_names.h"
#include "app/res/dialog_ids.h"
#include "app/settings/product_names.h"

#include <string>

namespace {

std::string EntryAt(const CStringArray& entries, int index) {
  return index >= 0 && index < entries.GetSize() ? std::string(entries[index].GetString()) : std::string();
}

// A correction's boxes (the overwrite question, a failed move or save) belong
// to the main window, while the review is a window of its own the user could
// still work. Closing it would free the dialog the correction reports to, and
// its OK would start a second correction inside the first; so until the
// correction is done the review is disabled and ignores its commands.
class ReviewHeldForCorrection {
 public:
  explicit ReviewHeldForCorrection(ReviewState& review)
      : review_(review), window_(review.m_pMicrConf ? review.m_pMicrConf->m_hWnd : nullptr) {
    review_.m_bCorrecting = true;
    if (window_) ::EnableWindow(window_, FALSE);
  }
  ~ReviewHeldForCorrection() {
    review_.m_bCorrecting = false;
    if (window_ && ::IsWindow(window_)) ::EnableWindow(window_, TRUE);
  }
  ReviewHeldForCorrection(const ReviewHeldForCorrection&) = delete;
  ReviewHeldForCorrection& operator=(const ReviewHeldForCorrection&) = delete;

 private:
  ReviewState& review_;
  HWND window_;
};

}  // namespace

void CTestApp::PairCurrentPageForReview() {
  const int index = m_Scan.m_nCurrentPage;
  const std::string entry = EntryAt(m_Scan.FileArray, index);
  const bool pair = SideOfPage(entry) == PageSide::kFront && index + 1 < m_Scan.FileArray.GetSize() &&
                    IsOtherSideOf(entry, EntryAt(m_Scan.FileArray, index + 1), 'B');
  const int count = pair ? 2 : 1;
  if (m_Windows.m_nViewCount == count) return;
  if (pair) {
    OnViewTwo();
  } else {
    OnViewOne();
  }
}

void CTestApp::OnMicrConfirm() {
  // A running batch is still adding to the code lines the review empties.
  if (m_Scan.m_bScanning) return;
  CMicrConf* review = m_Review.m_pMicrConf;
  if (review) {
    review->BringWindowToTop();
  } else {
    if (m_Scan.FileArray.GetSize() == 0) {
      ::MessageBoxA(MainWindowHandle(), "Please open file before confirm.", GetProductTitle(), MB_OK);
      return;
    }
    review = new CMicrConf(nullptr);
    m_Review.m_pMicrConf = review;
    if (!review->CreateModeless(m_pMainWnd)) {
      // Without its window the dialog would keep the guarded commands off
      // for good: the review does not open, and nothing has changed.
      m_Review.m_pMicrConf = nullptr;
      delete review;
      return;
    }
    // The code line stands in the dialog, not on the pages.
    m_Scan.MicrList.RemoveAll();
    m_Output.m_bAskOverwrite = 1;
    PairCurrentPageForReview();
    ShowPages(m_Scan.m_nCurrentPage);
    ShowMicrOfCurrentFile();
  }
  if (m_Scan.m_nCurrentPage < 1) CMicrConf::EnableDlgButton(review, IDC_MICR_PREV, FALSE);
  if (m_Scan.m_nCurrentPage + m_Windows.m_nViewCount >= m_Scan.FileArray.GetSize()) {
    CMicrConf::EnableDlgButton(review, IDC_MICR_NEXT, FALSE);
  }
}

void CTestApp::MicrNextPage() {
  CMicrConf* review = m_Review.m_pMicrConf;
  const int entries = static_cast<int>(m_Scan.FileArray.GetSize());
  if (m_Scan.m_nCurrentPage + m_Windows.m_nViewCount < entries) {
    // By the windows shown now, so a shown pair is stepped over as a whole.
    m_Scan.m_nCurrentPage += m_Windows.m_nViewCount;
    CMicrConf::EnableDlgButton(review, IDC_MICR_PREV, TRUE);
  } else {
    CMicrConf::EnableDlgButton(review, IDC_MICR_NEXT, FALSE);
  }
  // Changing the window count moves the current page; the step keeps it.
  const int current = m_Scan.m_nCurrentPage;
  PairCurrentPageForReview();
  m_Scan.m_nCurrentPage = current;
  if (m_Scan.m_nCurrentPage + m_Windows.m_nViewCount >= entries) {
    CMicrConf::EnableDlgButton(review, IDC_MICR_NEXT, FALSE);
  }
  ShowPages(m_Scan.m_nCurrentPage);
}

void CTestApp::MicrPrevPage() {
  CMicrConf* review = m_Review.m_pMicrConf;
  if (m_Scan.m_nCurrentPage < 1) {
    CMicrConf::EnableDlgButton(review, IDC_MICR_PREV, FALSE);
    return;
  }
  int current = m_Scan.m_nCurrentPage - 1;
  CMicrConf::EnableDlgButton(review, IDC_MICR_NEXT, TRUE);
  const std::string entry = EntryAt(m_Scan.FileArray, current);
  const bool pair = SideOfPage(entry) == PageSide::kBack && current >= 1 &&
                    IsOtherSideOf(entry, EntryAt(m_Scan.FileArray, current - 1), 'A');
  if (pair) --current;
  const int count = pair ? 2 : 1;
  if (m_Windows.m_nViewCount != count) {
    if (pair) {
      OnViewTwo();
    } else {
      OnViewOne();
    }
  }
  m_Scan.m_nCurrentPage = current;
  if (m_Scan.m_nCurrentPage < 1) CMicrConf::EnableDlgButton(review, IDC_MICR_PREV, FALSE);
  ShowPages(m_Scan.m_nCurrentPage);
}

void CTestApp::OnMicrNext() {
  MicrNextPage();
  ShowMicrOfCurrentFile();
}

void CTestApp::OnMicrPrev() {
  MicrPrevPage();
  ShowMicrOfCurrentFile();
}

void CTestApp::OnMicrCorrected(const char* text, WPARAM /*unused*/) {
  if (!text || m_Review.m_bCorrecting) return;
  // The text is the dialog's; the correction keeps a copy of its own.
  char code_line[sizeof(MicrText::text)];
  if (!CopyString(code_line, sizeof code_line, text)) return;
  {
    ReviewHeldForCorrection held(m_Review);
    ApplyMicrCorrection(code_line);
    if (m_Windows.m_nViewCount == 2) {
      // The back page shown beside its front takes the same code line.
      ++m_Scan.m_nCurrentPage;
      ApplyMicrCorrection(code_line);
      --m_Scan.m_nCurrentPage;
    }
  }
  OnMicrNext();
}

void CTestApp::OnMicrDialogClosed() {
  m_Review.m_pMicrConf = nullptr;
}
