// CPrintInfo: what the framework's print loop tells a view about the job.
#pragma once

#include <windows.h>

#include <afx/cstring.h>

class CPrintDialog;

class CPrintInfo {
 public:
  CPrintInfo() = default;
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT page) { m_nMinPage = page; }
  void SetMaxPage(UINT page) { m_nMaxPage = page; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  // The range chosen in the print dialog (all pages when none was chosen).
  UINT GetFromPage() const { return m_nFromPage; }
  UINT GetToPage() const { return m_nToPage; }

  // The print dialog the framework shows, once it exists (null until then).
  CPrintDialog* m_pPD = nullptr;
  // The printer DC of the job: made by DoPreparePrinting (the dialog's choice,
  // or the default printer when there is no dialog); deleted with the object.
  HDC m_hPrinterDC = nullptr;
  BOOL m_bDirect = FALSE;    // print without asking
  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  LPVOID m_lpUserData = nullptr;
  RECT m_rectDraw{};  // the printable area of the page, in device units
  CString m_strPageDesc;

  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;
  UINT m_nFromPage = 1;
  UINT m_nToPage = 0xFFFF;
};
