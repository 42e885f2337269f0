/*
 * Checks CPrintDialog against two invented printers that replace the configured list during each
 * test: a 300 dpi letter printer, which the dialogs take as the default, and a 600 dpi A4 one.
 * Operator handlers registered before DoModal play the user, and the checks compare the getters
 * with the raw PRINTDLGA. Free releases the blocks and DC left in m_pd.
 */
#include <afx/print_dialog.h>
#include <operator/operator.h>

#include <win/printers.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class PrintDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    // The printer list is shared by the process, so it is saved here and put back in TearDown for
    // later tests.
    saved_ = winplat::Printers();
    // Paper sizes are in tenths of a millimetre: letter is 215.9 by 279.4 mm.
    winplat::PrinterConfig letter{"Office Letter", 300, 300, DMPAPER_LETTER, 2159, 2794, true};
    winplat::PrinterConfig a4{"Office A4", 600, 600, DMPAPER_A4, 2100, 2970, false};
    winplat::SetPrinters({letter, a4});
    op.SetStrict(true);
  }
  void TearDown() override { winplat::SetPrinters(saved_); }

  // Reads the name from the DEVMODE, whereas GetDeviceName reads DEVNAMES, so comparing both shows
  // that the two blocks agree. The name is copied before the block is unlocked.
  static std::string DeviceOf(HGLOBAL mode) {
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(mode));
    std::string name(reinterpret_cast<const char*>(dm->dmDeviceName));
    GlobalUnlock(mode);
    return name;
  }
  static void Free(PRINTDLGA& pd) {
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    if (pd.hDC) DeleteDC(pd.hDC);
    pd.hDevMode = pd.hDevNames = nullptr;
    pd.hDC = nullptr;
  }

  automation::Operator op;
  std::vector<winplat::PrinterConfig> saved_;
};

TEST_F(PrintDialogTest, DefaultsComeFromTheDefaultPrinterWithoutAWindow) {
  CPrintDialog setup(TRUE);
  ASSERT_TRUE(setup.GetDefaults());
  EXPECT_EQ(setup.GetDeviceName(), "Office Letter");
  EXPECT_EQ(DeviceOf(setup.m_pd.hDevMode), "Office Letter");
  EXPECT_EQ(setup.m_pd.hDC, nullptr) << "a setup dialog makes no DC";
  // PD_RETURNDEFAULT requires both handles to be null, and the first call has filled them.
  EXPECT_FALSE(setup.GetDefaults()) << "the blocks are set already";
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(PDERR_RETDEFFAILURE));
  Free(setup.m_pd);
  EXPECT_TRUE(op.Shown().empty());

  winplat::SetPrinters({});
  CPrintDialog none(TRUE);
  EXPECT_FALSE(none.GetDefaults());
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(PDERR_NODEFAULTPRN));
  EXPECT_EQ(none.DoModal(), IDCANCEL);
}

TEST_F(PrintDialogTest, PrintChoosesPrinterRangeAndCopiesAndReturnsItsDC) {
  CPrintDialog dialog(FALSE, PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE);
  dialog.m_pd.nMinPage = 1;
  dialog.m_pd.nMaxPage = 5;
  dialog.m_pd.nFromPage = 1;
  dialog.m_pd.nToPage = 1;
  // Counts the refusals: page 6 lies outside 1 to 5, so the first OK brings up the box, and the
  // corrected 3 passes without one.
  int range_boxes = 0;
  op.OnMessageBox("not within the page range", [&](automation::Dialog& box) {
    ++range_boxes;
    EXPECT_NE(box.info().text.find("between 1 and 5"), std::string::npos);
    box.Click(IDOK);
  });
  op.OnDialog(AFX_IDD_PRINT, [](automation::Dialog& d) {
    EXPECT_EQ(d.Send(AFX_IDC_PRINT_PRINTER, CB_GETCURSEL, 0, 0), 0) << "the default printer";
    EXPECT_FALSE(d.IsEnabled(AFX_IDC_PRINT_SELECTION));
    EXPECT_EQ(d.Send(AFX_IDC_PRINT_ALL, BM_GETCHECK, 0, 0), BST_CHECKED);
    d.Select(AFX_IDC_PRINT_PRINTER, 1);
    d.Click(AFX_IDC_PRINT_PAGES);
    d.SetText(AFX_IDC_PRINT_FROM, "2");
    d.SetText(AFX_IDC_PRINT_TO, "6");
    d.SetText(AFX_IDC_PRINT_COPIES, "2");
    d.Click(IDOK);  // 6 is past the last page: refused
    d.SetText(AFX_IDC_PRINT_TO, "3");
    d.Click(IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(range_boxes, 1);
  EXPECT_TRUE(dialog.PrintRange());
  EXPECT_EQ(dialog.GetFromPage(), 2);
  EXPECT_EQ(dialog.GetToPage(), 3);
  EXPECT_EQ(dialog.GetCopies(), 2) << "in the DEVMODE";
  // With PD_USEDEVMODECOPIESANDCOLLATE the chosen 2 goes into the DEVMODE, and nCopies reads 1.
  EXPECT_EQ(dialog.m_pd.nCopies, 1);
  EXPECT_EQ(dialog.GetDeviceName(), "Office A4");
  EXPECT_EQ(DeviceOf(dialog.m_pd.hDevMode), "Office A4");
  HDC dc = dialog.GetPrinterDC();
  ASSERT_NE(dc, nullptr);
  // 600 is the A4 printer's resolution, which shows that the DC belongs to the chosen printer and
  // not to the 300 dpi default.
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
  Free(dialog.m_pd);
}

TEST_F(PrintDialogTest, SetupStartsOnTheGivenPrinterAndCancelKeepsTheBlocks) {
  CPrintDialog first(TRUE);
  op.OnDialog(AFX_IDD_PRINTSETUP, [](automation::Dialog& d) {
    EXPECT_EQ(d.Item(AFX_IDC_PRINT_FROM), nullptr) << "setup has no range";
    d.Select(AFX_IDC_PRINT_PRINTER, 1);
    d.Click(IDOK);
  });
  ASSERT_EQ(first.DoModal(), IDOK);
  EXPECT_EQ(first.GetDeviceName(), "Office A4");

  CPrintDialog again(TRUE);
  // Both objects now share the same blocks. Cancel must leave them in place, and they are freed
  // once, through first.
  again.m_pd.hDevMode = first.m_pd.hDevMode;
  again.m_pd.hDevNames = first.m_pd.hDevNames;
  op.OnDialog(AFX_IDD_PRINTSETUP, [](automation::Dialog& d) {
    EXPECT_EQ(d.Send(AFX_IDC_PRINT_PRINTER, CB_GETCURSEL, 0, 0), 1) << "the printer of the given blocks";
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(again.m_pd.hDevMode, first.m_pd.hDevMode);
  EXPECT_EQ(again.m_pd.hDevNames, first.m_pd.hDevNames);
  Free(first.m_pd);
}

}  // namespace
