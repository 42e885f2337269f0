// CDlgComp: the TIFF options dialog, one tab per page kind (bi-level, grey
// and, when the scanner can scan in colour, colour) over the list of TIFF
// compressions for that kind. It loads and stores the options through
// tiff_compression_options.h, which the page savers read directly; built
// without being shown, it still gives the three codes.
// Ctrl+Tab and Ctrl+Page Down move one tab right, Ctrl+Shift+Tab and
// Ctrl+Page Up one left, wrapping at either end. OK writes the three keys;
// Cancel writes nothing.
#pragma once

#include "app/output/tiff_compression_options.h"

#include <afx/controls.h>
#include <afx/dialog.h>

class CDlgComp : public CDialog {
  DECLARE_DYNAMIC(CDlgComp)

 public:
  // Reads the three keys and derives the codes.
  explicit CDlgComp(CWnd* parent = nullptr);

  BOOL PreTranslateMessage(MSG* msg) override;

  int m_nCompB = kTiffCompressionGroup4;
  int m_nCompG = kTiffCompressionJpeg;
  int m_nCompC = kTiffCompressionJpeg;
  CTabCtrl m_Tab;
  CComboBox m_Combo;
  int m_nSel[3] = {};  // the list index of each tab: bi-level, grey, colour

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  void OnTabChanging(NMHDR* header, LRESULT* result);
  void OnTabChange(NMHDR* header, LRESULT* result);

 private:
  // Fills the list for the current tab and selects that tab's index.
  void ShowTabChoice();
  void StoreChoice();
  int CurrentSlot() const;
  DECLARE_MESSAGE_MAP()
};
