// The pockets-full dialog: lists the full pockets and ends by itself (OK) once
// they have all been emptied, checking the scanner every second; Cancel (or
// the panel's stop button) gives up.
#pragma once

#include <afx/dialog.h>

class CRmCheckdlg : public CDialog {
  DECLARE_DYNAMIC(CRmCheckdlg)

 public:
  explicit CRmCheckdlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  // Static 1079: the list's label, three blanks, then "1  ", "2  ", "3  " for
  // each pocket whose full bit is in flags and whose state bit is not in status.
  void UpdatePocketText(int flags, int status);
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  LRESULT OnPanelEvent(WPARAM action, LPARAM button);

  static constexpr UINT_PTR kTimerId = 40712;

 private:
  DECLARE_MESSAGE_MAP()
};
