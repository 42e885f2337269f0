// The print dialog with a CUPS server: its queues are listed beside the
// spool printers and a chosen queue gives its own settings and DC.
#include <afx/print_dialog.h>
#include <operator/operator.h>
#include <testing/cups_fixture.h>

#include <win/printers.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PrintDialogCups : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // GTEST_SKIP returns from SetUp, so a machine where the server cannot start skips the test
    // instead of failing it.
    if (!cups_.Start(&why)) GTEST_SKIP() << "no private CUPS: " << why;
    op.SetStrict(true);
  }

  // The printer names the dialog's box lists, as the user sees them.
  static std::vector<std::string> Listed(automation::Dialog& d) {
    std::vector<std::string> names;
    const auto count = d.Send(AFX_IDC_PRINT_PRINTER, CB_GETCOUNT, 0, 0);
    // CB_ERR is -1, so a failed count leaves the list empty.
    for (LRESULT i = 0; i < count; ++i) {
      char name[256] = {};
      d.Send(AFX_IDC_PRINT_PRINTER, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
      names.push_back(name);
    }
    return names;
  }

  cups_testing::CupsFixture cups_;
  automation::Operator op;
};

TEST_F(PrintDialogCups, TheQueueIsListedChosenByDefaultAndGivesItsOwnDC) {
  std::vector<std::string> listed;
  LRESULT selected = -1;
  op.OnDialog(AFX_IDD_PRINT, [&](automation::Dialog& d) {
    // The box exists only while the dialog is open, so its contents are copied out before OK
    // closes it.
    listed = Listed(d);
    selected = d.Send(AFX_IDC_PRINT_PRINTER, CB_GETCURSEL, 0, 0);
    d.Click(IDOK);
  });
  CPrintDialog dialog(FALSE, PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed[0], cups_.queue());
  EXPECT_NE(std::find(listed.begin(), listed.end(), "Scandesk PNG Printer"), listed.end());
  EXPECT_EQ(selected, 0) << "the scheduler's default destination";
  EXPECT_EQ(dialog.GetDeviceName(), cups_.queue().c_str());
  EXPECT_EQ(dialog.GetPortName(), "CUPS:");
  // GetDevMode leaves the block locked, which is why GlobalUnlock follows once the fields have
  // been checked.
  const DEVMODEA* dm = dialog.GetDevMode();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_LETTER) << "the simulator's default paper";
  // A positive dmPrintQuality is a resolution in dots per inch.
  EXPECT_EQ(dm->dmPrintQuality, 300);
  GlobalUnlock(dialog.m_pd.hDevMode);
  HDC dc = dialog.GetPrinterDC();
  ASSERT_NE(dc, nullptr);
  // HORZRES is the printable width and PHYSICALWIDTH the whole sheet, so a paper with margins has
  // an offset above zero and the smaller HORZRES.
  EXPECT_GT(GetDeviceCaps(dc, PHYSICALOFFSETX), 0) << "the paper's margins";
  EXPECT_LT(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, PHYSICALWIDTH));
  // The DC and both blocks belong to the caller after DoModal.
  DeleteDC(dc);
  GlobalFree(dialog.m_pd.hDevMode);
  GlobalFree(dialog.m_pd.hDevNames);
}

TEST_F(PrintDialogCups, WithTheSchedulerStoppedOnlyTheSpoolPrintersAreListed) {
  // Stopped before the dialog is made, so the list is built without the scheduler.
  cups_.StopScheduler();
  std::vector<std::string> listed;
  op.OnDialog(AFX_IDD_PRINTSETUP, [&](automation::Dialog& d) {
    listed = Listed(d);
    d.Click(IDCANCEL);
  });
  CPrintDialog setup(TRUE);
  EXPECT_EQ(setup.DoModal(), IDCANCEL);
  // The handler filled the list before cancelling, so it can be checked although DoModal returned
  // IDCANCEL. The comparison is exact: a leftover queue would fail it.
  EXPECT_EQ(listed, (std::vector<std::string>{"Scandesk PNG Printer", "Scandesk PNG Printer A4"}));
}

}  // namespace
