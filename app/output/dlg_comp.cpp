/*
 * Runs a tabbed dialog in which one combo box serves every tab. The constructor loads the stored
 * indexes and codes, so an instance is useful without a window. While the dialog is open, m_nSel
 * holds the choice of each tab whose list is not in the box. A tab move, by mouse or by key, first
 * saves the box's selection under the old tab and then refills the box for the new one.
 */
#include "app/output/dlg_comp.h"

#include "app/application/test_app.h"
#include "app/helpers/string_helpers.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/dialog_ids.h"

namespace {

void FillComboFromList(CComboBox& combo, const char* list_text) {
  CStringArray entries;
  SplitListText(list_text, entries);
  combo.ResetContent();
  for (int i = 0; i < entries.GetSize(); ++i) combo.AddString(entries[i]);
}

}  // namespace

IMPLEMENT_DYNAMIC(CDlgComp, CDialog)

BEGIN_MESSAGE_MAP(CDlgComp, CDialog)
ON_NOTIFY(TCN_SELCHANGING, IDC_TIFF_TABS, OnTabChanging)
ON_NOTIFY(TCN_SELCHANGE, IDC_TIFF_TABS, OnTabChange)
END_MESSAGE_MAP()

CDlgComp::CDlgComp(CWnd* parent) : CDialog(IDD_TIFF_SETTING, parent) {
  const TiffCompressionOptions options = ReadTiffCompressionOptions();
  for (int i = 0; i < 3; ++i) m_nSel[i] = options.list_index[i];
  m_nCompB = options.BilevelCode();
  m_nCompG = options.GreyCode();
  m_nCompC = options.ColourCode();
}

void CDlgComp::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_TIFF_TABS, m_Tab);
  DDX_Control(dx, IDC_TIFF_COMPRESSION, m_Combo);
}

BOOL CDlgComp::OnInitDialog() {
  CDialog::OnInitDialog();
  // Without a scanner the capabilities stay zero, so the colour tab is left out.
  ScannerCaps caps{};
  if (CScanner* scanner = GetAppScanner()) scanner->GetCapability(&caps);

  SetWindowText(GetLangString(kTextTiffCaption));
  SetDlgItemText(IDC_TIFF_COMPRESSION_LABEL, GetLangString(kTextTiffCompressionLabel));
  SetDlgItemText(IDCANCEL, GetLangString(kTextButtonCancel));

  // The tab's parameter is the page kind's bits per pixel.
  m_Tab.InsertItem(TCIF_TEXT | TCIF_PARAM, 0, GetLangString(kTextTiffTabBilevel), 0, 1);
  m_Tab.InsertItem(TCIF_TEXT | TCIF_PARAM, 1, GetLangString(kTextTiffTabGray), 0, 8);
  if (caps.flags[3]) m_Tab.InsertItem(TCIF_TEXT | TCIF_PARAM, 2, GetLangString(kTextTiffTabColor), 0, 24);

  FillComboFromList(m_Combo, GetLangString(kTextBilevelCompressionList));
  // A stored index past the list, such as 5 with two entries, starts over at 0.
  if (m_nSel[0] >= m_Combo.GetCount()) m_nSel[0] = 0;
  m_Combo.SetCurSel(m_nSel[0]);
  return TRUE;
}

int CDlgComp::CurrentSlot() const {
  const int tab = m_Tab.GetCurSel();
  return tab < 0 ? 0 : (tab > 2 ? 2 : tab);
}

// With nothing selected GetCurSel gives CB_ERR, so the slot then holds -1.
void CDlgComp::StoreChoice() {
  m_nSel[CurrentSlot()] = m_Combo.GetCurSel();
}

void CDlgComp::ShowTabChoice() {
  const bool bilevel = m_Tab.GetCurSel() == 0;
  FillComboFromList(m_Combo, GetLangString(bilevel ? kTextBilevelCompressionList : kTextGrayCompressionList));
  m_Combo.SetCurSel(m_nSel[CurrentSlot()]);
}

// This notice comes while the old tab is still current, so the choice lands in the old tab's slot.
// A result of 0 lets the change go on.
void CDlgComp::OnTabChanging(NMHDR*, LRESULT* result) {
  StoreChoice();
  *result = 0;
}

void CDlgComp::OnTabChange(NMHDR*, LRESULT* result) {
  ShowTabChoice();
  *result = 0;
}

BOOL CDlgComp::PreTranslateMessage(MSG* msg) {
  if (CWnd::PreTranslateMessage(msg)) return TRUE;
  if (msg->message == WM_KEYDOWN && (GetAsyncKeyState(VK_CONTROL) & 0x8000)) {
    int step = 0;
    switch (msg->wParam) {
      case VK_TAB:
        step = (GetAsyncKeyState(VK_SHIFT) & 0x8000) ? -1 : 1;
        break;
      case VK_PRIOR:
        step = -1;
        break;
      case VK_NEXT:
        step = 1;
        break;
      default:
        break;
    }
    const int count = m_Tab.GetItemCount();
    if (step != 0 && count > 0) {
      StoreChoice();
      // SetCurSel sends neither tab notice, hence the calls around it. Adding count keeps the sum
      // from going negative: from tab 0 of 3 with step -1, (0 - 1 + 3) % 3 gives 2.
      m_Tab.SetCurSel((m_Tab.GetCurSel() + step + count) % count);
      ShowTabChoice();
      UpdateData(FALSE);
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(msg);
}

void CDlgComp::OnOK() {
  StoreChoice();
  TiffCompressionOptions chosen;
  // Without a colour tab, slot 2 still holds the index read by the constructor and is written back
  // unchanged.
  for (int i = 0; i < 3; ++i) chosen.list_index[i] = m_nSel[i];
  WriteTiffCompressionOptions(chosen);
  EndDialog(IDOK);
}
