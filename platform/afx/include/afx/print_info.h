// CPrintInfo: what the framework's print loop tells a view about the job.
// It owns the print dialog of the job (m_pPD), which holds the page limits
// and the chosen range, and that dialog's printer DC.
#pragma once

#include <windows.h>

#include <afx/cstring.h>
#include <afx/geometry.h>

class CPrintDialog;

class CPrintInfo {
 public:
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  // The document's first and last page (1 and 0xFFFF, unknown, until the
  // view sets them in OnPreparePrinting).
  void SetMinPage(UINT page);
  void SetMaxPage(UINT page);
  UINT GetMinPage() const;
  UINT GetMaxPage() const;
  // The range chosen in the print dialog (the whole document when none was).
  UINT GetFromPage() const;
  UINT GetToPage() const;

  // The job's print dialog: its m_pd has the printer's DEVMODE and DEVNAMES
  // (the application's selection) and, once DoPreparePrinting succeeded, the
  // printer DC, which is deleted with this object.
  CPrintDialog* m_pPD = nullptr;
  BOOL m_bDirect = FALSE;  // print without asking, on the selected printer
  BOOL m_bPreview = FALSE;
  // Set by OnPrepareDC for each page; FALSE ends the job before that page.
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  LPVOID m_lpUserData = nullptr;
  CRect m_rectDraw;  // the printable area of the page, in device units
  CString m_strPageDesc;
};
