// The double-feed dialog: the scanner fed two sheets at once. The driver draws
// the sheet into the dialog when it gave one; Continue goes on, Abort stops.
#pragma once

#include <afx/dialog.h>
#include <kdx/driver_interface.h>

class CDblFeedDlg : public CDialog {
  DECLARE_DYNAMIC(CDblFeedDlg)

 public:
  // page: the double-fed sheet the driver gave, or null (no picture).
  explicit CDblFeedDlg(CWnd* parent = nullptr, PageRecord* page = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT OnPanelEvent(WPARAM action, LPARAM button);

  PageRecord* m_pPage;

 private:
  PreviewWindowInfo m_Preview{};
  DECLARE_MESSAGE_MAP()
};
