/*
 * Checks the choice of a scanner from the text of one device row up to the whole command with its
 * dialog. The row tests call the formatting and copying functions directly. The others run the
 * program on a simulated driver with one USB and one network device, send the command to the page
 * window and act inside the modal dialog through a responder. What counts is what the dialog
 * leaves behind: the three stored connection values, whether the scanner is open again, and which
 * boxes appeared. Stored values are read with defaults no choice would write, so an untouched
 * registry can be told from a changed one.
 */
#include "app/scanning/scanner_selection.h"

#include "app/document/test_doc.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/command_ids.h"
#include "app/res/dialog_ids.h"
#include "app/testing/dialog_picture.h"
#include "app/testing/fake_scanner.h"
#include "app/testing/running_program.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The rows pin the small rules of the format. Null and empty texts count the same for the serial
// number and the address, a network row keeps its colon even without a detail, and a kind the
// program does not know, here 7, reads "Unknown" although an address is given.
TEST(DeviceRow, NamesSerialDetailAndConnection) {
  struct Case {
    const char* name;
    const char* serial;
    const char* detail;
    const char* address;
    std::int32_t kind;
    const char* row;
  };
  for (const Case& c : {
           Case{"S", "123", nullptr, nullptr, KDX_DEVICE_USB, "S (123) on USB"},
           Case{"S", "123", "D", "A", KDX_DEVICE_NETWORK, "S (123:D) on A"},
           Case{"S", "123", "D", nullptr, KDX_DEVICE_NETWORK, "S (123:D) on Unknown"},
           Case{"S", "123", "D", "", KDX_DEVICE_NETWORK, "S (123:D) on Unknown"},
           Case{"S", nullptr, nullptr, nullptr, KDX_DEVICE_USB, "S (No serial) on USB"},
           Case{"S", "", nullptr, nullptr, KDX_DEVICE_USB, "S (No serial) on USB"},
           Case{nullptr, "123", nullptr, "10.0.0.1", KDX_DEVICE_NETWORK, " (123:) on 10.0.0.1"},
           Case{"S", "123", "D", "A", 7, "S (123:D) on Unknown"},
       }) {
    DeviceListEntry entry{};
    entry.name = c.name;
    entry.serialNumber = c.serial;
    entry.detail = c.detail;
    entry.address = c.address;
    entry.kind = c.kind;
    char row[1024];
    FormatDeviceRow(entry, row, sizeof row);
    EXPECT_STREQ(row, c.row);
  }
}

TEST(DeviceRow, ALongRowIsCutToTheBuffer) {
  const std::string name(3000, 'N');
  DeviceListEntry entry{};
  entry.name = name.c_str();
  entry.serialNumber = "123";
  entry.kind = KDX_DEVICE_USB;
  // The buffer is 16 bytes longer than the size passed on and filled with x. Of the 3000
  // characters 1023 fit, the closing zero goes to index 1023, and index 1024 must still hold its
  // x.
  std::vector<char> row(1024 + 16, 'x');
  FormatDeviceRow(entry, row.data(), 1024);
  EXPECT_EQ(std::string(row.data()), name.substr(0, 1023));
  EXPECT_EQ(row[1024], 'x') << "nothing written past the buffer";
}

TEST(DeviceRow, DupStringCopiesOrGivesNone) {
  EXPECT_EQ(DupString(nullptr), nullptr);
  const char text[] = "QX770K-000101";
  // DupString allocates with new[], so the owner has to be the array form of unique_ptr, which
  // frees with delete[].
  std::unique_ptr<char[]> copy(DupString(text));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), text);
  EXPECT_STREQ(copy.get(), text);
}

// The registry values of section "Connection" as the program reads them.
struct Connection {
  int method;
  std::string serial;
  DWORD address;
  // Compares all three values, so a test also notices when a choice changes one that does not
  // belong to it.
  bool operator==(const Connection&) const = default;
};

// Lets a failed comparison print the values, with the address in hexadecimal as the tests write
// it. The stream is set back to decimal for whatever follows.
std::ostream& operator<<(std::ostream& out, const Connection& c) {
  return out << "{" << c.method << ", \"" << c.serial << "\", " << std::hex << c.address << std::dec << "}";
}

class SelectScanner : public app_testing::RunningProgram {
 protected:
  void SetUp() override {
    RunningProgram::SetUp();
    // The scenario is loaded before Start, so the scanner opened with the program already has both
    // devices. USB comes first and is row 0 in the dialog, the network device is row 1.
    hooks_->LoadScenario(
        "device usb QX-770k SN-USB\n"
        "device network QX-770k SN-NET address 192.168.0.77 detail Ethernet\n");
    Start();
    LoadLanguageTableFrom(SCANDESK_BINARY_DIR "/share/scandesk", "English", 16);
    ASSERT_TRUE(app_->m_pScanner->IsOpen());
  }
  void TearDown() override {
    // A test that stops halfway may leave the flag set, and the program would then be taken down
    // as if a scan were running. The pointer is checked because SetUp may have failed before there
    // was a program.
    if (app_) app_->m_Scan.m_bScanning = 0;
    RunningProgram::TearDown();
  }

  // The defaults mark a missing value: -1, "(none)" and 0xFFFFFFFF. A method of -1 therefore means
  // that nothing was stored.
  Connection Stored() {
    return {static_cast<int>(app_->GetProfileInt("Connection", "Method", -1)),
            std::string(app_->GetProfileString("Connection", "Serial", "(none)")),
            app_->GetProfileInt("Connection", "FixedIPAddress", 0xFFFFFFFF)};
  }
  void Store(const Connection& c) {
    app_->WriteProfileInt("Connection", "Method", c.method);
    app_->WriteProfileString("Connection", "Serial", c.serial.c_str());
    app_->WriteProfileInt("Connection", "FixedIPAddress", static_cast<int>(c.address));
  }

  // Runs the command from the page window, as its menu item does, with the
  // responder answering the dialog.
  void Command(automation::Responder responder) {
    // The responder is registered first because SendMessage comes back only after the dialog has
    // closed and the scanner has been reopened. Responders may therefore capture the caller's
    // local variables by reference.
    op_.OnDialog(IDD_SELECT_SCANNER, std::move(responder));
    frame_->SendMessage(WM_COMMAND, ID_SELECT_SCANNER, 0);
    ASSERT_TRUE(op_.RunUntilIdle());
  }

  static std::vector<std::string> Rows(automation::Dialog& d) {
    std::vector<std::string> rows;
    const int count = static_cast<int>(d.Send(IDC_SELECT_DEVICES, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // LB_GETTEXT is given no buffer size. 1024 bytes are enough because the dialog cuts its rows
      // to 1023 characters and a closing zero.
      char text[1024] = {};
      d.Send(IDC_SELECT_DEVICES, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      rows.emplace_back(text);
    }
    return rows;
  }
  static bool Checked(automation::Dialog& d, int id) { return d.Send(id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
};

// All cases start from the same stored values, so the expected result shows what a choice writes
// and what it leaves. The network device replaces method and serial but keeps 0x0A000001; the
// fixed address replaces method and address but keeps "OLD".
TEST_F(SelectScanner, EachChoiceStoresItsConnectionAndReopensTheScanner) {
  const Connection before{1, "OLD", 0x0A000001};
  struct Case {
    const char* what;
    int radio;
    int row;        // -1: none chosen
    DWORD address;  // 0: none typed
    Connection stored;
  };
  for (const Case& c : {Case{"auto", IDC_SELECT_AUTO, -1, 0, {1, "OLD", 0x0A000001}},
                        Case{"the network device", IDC_SELECT_SPECIFIED, 1, 0, {4, "SN-NET", 0x0A000001}},
                        Case{"the USB device", IDC_SELECT_SPECIFIED, 0, 0, {4, "SN-USB", 0x0A000001}},
                        Case{"a fixed address", IDC_SELECT_IP, -1, 0xC0A8004D, {2, "OLD", 0xC0A8004D}}}) {
    SCOPED_TRACE(c.what);
    Store(before);
    std::vector<std::string> rows;
    Command([&](automation::Dialog& d) {
      rows = Rows(d);
      EXPECT_TRUE(Checked(d, IDC_SELECT_AUTO));
      // With the automatic choice stored, the list and the address field both start disabled.
      // Checking another choice must then enable just the field that belongs to it.
      EXPECT_FALSE(d.IsEnabled(IDC_SELECT_DEVICES));
      EXPECT_FALSE(d.IsEnabled(IDC_SELECT_ADDRESS));
      EXPECT_TRUE(d.SetCheck(c.radio, true));
      EXPECT_EQ(d.IsEnabled(IDC_SELECT_DEVICES), c.radio == IDC_SELECT_SPECIFIED);
      EXPECT_EQ(d.IsEnabled(IDC_SELECT_ADDRESS), c.radio == IDC_SELECT_IP);
      if (c.radio == IDC_SELECT_SPECIFIED) {
        EXPECT_FALSE(d.IsEnabled(IDOK)) << "no device chosen yet";
      }
      if (c.row >= 0) {
        EXPECT_TRUE(d.Choose(IDC_SELECT_DEVICES, c.row));
      }
      if (c.address) {
        EXPECT_TRUE(d.EnterAddress(IDC_SELECT_ADDRESS, c.address));
      }
      EXPECT_TRUE(d.Click(IDOK));
    });
    EXPECT_EQ(rows, (std::vector<std::string>{"QX-770k (SN-USB) on USB",
                                              "QX-770k (SN-NET:Ethernet) on 192.168.0.77"}));
    EXPECT_EQ(Stored(), c.stored);
    EXPECT_TRUE(app_->m_pScanner->IsOpen()) << "reopened by the new choice";
  }
  EXPECT_TRUE(op_.Failures().empty());
}

// Goes through three states in one program: a choice that is cancelled, a stored method the dialog
// does not know, and the next command after the reopening has failed. The later steps depend on
// the scanner state the earlier ones leave.
TEST_F(SelectScanner, TheStoredChoiceIsShownAndCancelChangesNothing) {
  Store({2, "SN-NET", 0xC0A8004D});
  Command([&](automation::Dialog& d) {
    EXPECT_TRUE(Checked(d, IDC_SELECT_IP));
    DWORD address = 0;
    d.Send(IDC_SELECT_ADDRESS, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
    EXPECT_EQ(address, 0xC0A8004Du);
    // The choice is changed before the cancel, so the comparison below shows that a change made in
    // the dialog is dropped and not merely that nothing was touched.
    EXPECT_TRUE(d.SetCheck(IDC_SELECT_AUTO, true));
    EXPECT_TRUE(d.Click(IDCANCEL));
  });
  EXPECT_EQ(Stored(), (Connection{2, "SN-NET", 0xC0A8004D}));
  EXPECT_TRUE(app_->m_pScanner->IsOpen());

  // An unknown method shows no choice, and OK then stores nothing; the
  // reopening fails without a word.
  Store({3, "SN-NET", 0});
  Command([&](automation::Dialog& d) {
    for (int id : {IDC_SELECT_AUTO, IDC_SELECT_SPECIFIED, IDC_SELECT_IP}) EXPECT_FALSE(Checked(d, id)) << id;
    EXPECT_TRUE(d.Click(IDOK));
  });
  EXPECT_EQ(Stored(), (Connection{3, "SN-NET", 0}));
  EXPECT_FALSE(app_->m_pScanner->IsOpen());
  EXPECT_TRUE(op_.Shown().back().template_id == IDD_SELECT_SCANNER) << "no box after the dialog";

  // The next command that needs the scanner says that it cannot be found.
  op_.AnswerMessageBox(GetLangString(kTextScannerNotFound), IDOK);
  frame_->SendMessage(WM_COMMAND, ID_SCANNER_COMMAND, 0);
  ASSERT_TRUE(op_.RunUntilIdle());
  ASSERT_TRUE(op_.Shown().back().is_message_box);
  EXPECT_EQ(op_.Shown().back().text, GetLangString(kTextScannerNotFound));
  EXPECT_TRUE(op_.Failures().empty());
}

// Every shipped language's texts fit; the pictures are written as
// select-scanner-<language>.png, with the device list in use.
TEST_F(SelectScanner, EveryLanguagesTextsFitTheirPlaces) {
  app_testing::InEveryShippedLanguage([&](const std::string& language) {
    std::vector<int> cut;
    Command([&](automation::Dialog& d) {
      // Choosing the specified device enables the list, so the picture shows it in use with a
      // selected row. Cancel at the end keeps the stored connection the same for the next
      // language.
      EXPECT_TRUE(d.SetCheck(IDC_SELECT_SPECIFIED, true));
      EXPECT_TRUE(d.Choose(IDC_SELECT_DEVICES, 1));
      app_testing::DialogPicture(d.hwnd(), std::string("select-scanner-") + language + ".png");
      cut = app_testing::CutTexts(
          d.hwnd(), {IDC_SELECT_METHOD_LABEL, IDC_SELECT_AUTO, IDC_SELECT_SPECIFIED, IDC_SELECT_IP});
      EXPECT_TRUE(d.Click(IDCANCEL));
    });
    EXPECT_EQ(cut, std::vector<int>{});
  });
  EXPECT_TRUE(op_.Failures().empty());
}

TEST_F(SelectScanner, AnEmptyListLeavesNothingToChoose) {
  // The scenario is replaced while the program runs. That is enough, because the dialog asks the
  // driver for its devices each time it opens.
  hooks_->LoadScenario("no-devices\n");
  Command([&](automation::Dialog& d) {
    EXPECT_TRUE(Rows(d).empty());
    EXPECT_TRUE(d.SetCheck(IDC_SELECT_SPECIFIED, true));
    EXPECT_FALSE(d.IsEnabled(IDOK));
    // Click reports false for the disabled button, so the dialog is still open for the steps that
    // follow.
    EXPECT_FALSE(d.Click(IDOK));
    EXPECT_TRUE(d.SetCheck(IDC_SELECT_AUTO, true));
    EXPECT_TRUE(d.IsEnabled(IDOK));
    EXPECT_TRUE(d.Click(IDCANCEL));
  });
  EXPECT_EQ(Stored().method, -1) << "nothing stored";
}

TEST_F(SelectScanner, WithoutALoadedDriverTheListFailsAndTheDialogCloses) {
  app_->m_pScanner->Close();
  std::string shown;
  // The box is answered whatever it says and its text is kept, so a wrong text fails in the
  // comparison below and not as an unexpected box.
  op_.OnMessageBox("", [&](automation::Dialog& d) {
    shown = d.info().text;
    d.End(IDOK);
  });
  // The command is sent directly and not through Command, because this responder has to fail the
  // test: the dialog must close before it ever waits for input.
  op_.OnDialog(IDD_SELECT_SCANNER,
               [](automation::Dialog&) { ADD_FAILURE() << "the dialog waited for the user"; });
  frame_->SendMessage(WM_COMMAND, ID_SELECT_SCANNER, 0);
  ASSERT_TRUE(op_.RunUntilIdle());
  EXPECT_EQ(shown, GetLangString(kTextScannerNotFound));
  EXPECT_EQ(Stored().method, -1);
  EXPECT_FALSE(app_->m_pScanner->IsOpen()) << "a cancelled selection does not reopen";
}

// A driver whose device list fails with a code of its own.
class ListFailingScanner : public app_testing::FakeScanner {
 public:
  KdxResult GetDeviceList(std::int32_t, std::int32_t*, DeviceListEntry**) override {
    return kdx::kErrNotSupported;
  }
};

TEST_F(SelectScanner, ADriverFailingTheListIsReportedInItsOwnWords) {
  auto* scanner = new ListFailingScanner;
  scanner->open = 1;
  scanner->format_text = "The driver cannot list devices.";
  // The fake takes the place of the program's scanner, so the old object is deleted here. The fake
  // is not deleted by the test; it stays with the program, whose pointer it now fills.
  delete app_->m_pScanner;
  app_->m_pScanner = scanner;
  op_.AnswerMessageBox("The driver cannot list devices.", IDOK);
  frame_->SendMessage(WM_COMMAND, ID_SELECT_SCANNER, 0);
  ASSERT_TRUE(op_.RunUntilIdle());
  const auto shown = op_.Shown();
  // The box comes while the dialog starts, before it waits for the user.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].is_message_box);
  EXPECT_EQ(shown[1].template_id, IDD_SELECT_SCANNER);
  EXPECT_EQ(shown[1].result, IDCANCEL);
  EXPECT_EQ(shown[0].owner, shown[1].hwnd) << "owned by the dialog";
  EXPECT_EQ(Stored().method, -1);
  EXPECT_EQ(scanner->closes, 0) << "a cancelled selection leaves the scanner alone";
  EXPECT_TRUE(op_.Failures().empty());
}

TEST_F(SelectScanner, RefusedWhileAScanRuns) {
  // Setting the flag is enough to stand for a running scan, since the menu update and the command
  // handler both look at nothing else for it.
  app_->m_Scan.m_bScanning = 1;
  CCmdUI ui;
  ui.m_nID = ID_SELECT_SCANNER;
  ui.DoUpdate(frame_, TRUE);
  EXPECT_FALSE(ui.m_bEnabled);
  // The handler refuses too: no dialog (strict mode would fail on one), and
  // the scanner stays open.
  frame_->SendMessage(WM_COMMAND, ID_SELECT_SCANNER, 0);
  ASSERT_TRUE(op_.RunUntilIdle());
  EXPECT_TRUE(op_.Shown().empty());
  EXPECT_TRUE(app_->m_pScanner->IsOpen());

  app_->m_Scan.m_bScanning = 0;
  ui.DoUpdate(frame_, TRUE);
  EXPECT_TRUE(ui.m_bEnabled);
}

// Follows one driver page through a change of scanner. Before the command the driver counts one
// image as given out; afterwards it must count none and no wrong release, while the window shows
// the same pixels, label and title from a buffer of its own.
TEST_F(SelectScanner, AShownDriverPageIsHandedBackBeforeTheCloseAndKeptAsACopy) {
  PageRecord record{};
  record.size = sizeof record;
  record.width = 40;
  record.height = 10;
  record.bitsPerSample = 8;
  record.samplesPerPixel = 1;
  ASSERT_EQ(app_->m_pScanner->CreateImage(&record), 0);
  // The pattern makes a shifted or partly copied page visible. Since 7 is odd, the values run
  // through all 256 before they repeat; pixel 37, for example, is 259 cut to 3.
  for (int i = 0; i < record.imageSize; ++i) record.pixels[i] = static_cast<std::uint8_t>(i * 7);
  // Copied to the test's own memory now, because record.pixels belongs to the driver and is handed
  // back during the command.
  const std::vector<std::uint8_t> pixels(record.pixels, record.pixels + record.imageSize);
  CTestDoc* document = app_->ActivePageDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(document->SetPageImage("scanned", &record), 0);
  document->SetLabel("C123A456");
  ASSERT_EQ(hooks_->OutstandingImages(), 1);

  // OK is needed to reach the copying: a cancelled dialog returns before the pages are touched and
  // the scanner is closed.
  Command([](automation::Dialog& d) { EXPECT_TRUE(d.Click(IDOK)); });
  EXPECT_EQ(hooks_->OutstandingImages(), 0);
  EXPECT_EQ(hooks_->ReleaseErrors(), 0);
  ImageDesc kept{};
  document->GetImageInfo(&kept);
  ASSERT_TRUE(kept.hasImage);
  EXPECT_EQ(kept.owner, kImageOwnBuffer);
  EXPECT_EQ(std::vector<std::uint8_t>(kept.pixels, kept.pixels + pixels.size()), pixels);
  EXPECT_STREQ(kept.label, "C123A456");
  EXPECT_EQ(std::string(document->GetTitle()), "scanned");
  EXPECT_TRUE(app_->m_pScanner->IsOpen());
  // The window's own copy goes without troubling the driver.
  document->ClearImage();
  EXPECT_EQ(hooks_->ReleaseErrors(), 0);
}

}  // namespace
