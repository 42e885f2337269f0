// The file dialog under a user's hands: the folder's list, walking into
// folders and back up, choosing several files, typed paths and the keys,
// driven by pointer and key messages as the display sends them.
#include <operator/operator.h>
#include <testing/temp_folder.h>
#include <win/commdlg.h>
#include <win/display.h>
#include <win/golden_picture.h>
#include <win/input.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Two pairs of description and patterns. The last written zero and the literal's own zero together
// form the empty text that ends the list.
constexpr char kFilter[] = "TIFF Files (*.tif)\0*.tif;*.tiff\0All Files (*.*)\0*.*\0";

// A CDM_ query's answer.
std::string Query(HWND frame, UINT query) {
  // The first call passes no buffer and gets the size with its ending zero; the second fills
  // exactly that much. The zero is then dropped, so the result compares equal to ordinary strings.
  std::string text(static_cast<std::size_t>(SendMessageA(frame, query, 0, 0)), '\0');
  SendMessageA(frame, query, text.size(), reinterpret_cast<LPARAM>(text.data()));
  if (!text.empty()) text.pop_back();
  return text;
}

class FileDialogUse : public ::testing::Test {
 protected:
  // A small tree with folders, names in both cases, several types and hidden entries. In "scans"
  // the rows are 0 "2026", 1 to 4 "p1.tif" to "p4.tif" and 5 "q.tiff"; the tests that click by row
  // number depend on this, so a new file there shifts them.
  void SetUp() override {
    for (const char* folder : {"scans", "Archive", ".hidden", "scans/2026"})
      fs::create_directories(root_.path() / folder);
    for (const char* file : {"b.tif", "A.TIF", "c.jpg", "notes.txt", ".secret.tif",
                             "a long name of a cheque scanned today, 0001.tif", "scans/p1.tif",
                             "scans/p2.tif", "scans/p3.tif", "scans/p4.tif", "scans/q.tiff"}) {
      std::ofstream(root_.path() / file) << "x";
    }
    ofn_.lStructSize = sizeof ofn_;
    ofn_.lpstrFile = file_;
    ofn_.nMaxFile = sizeof file_;
    ofn_.lpstrFilter = kFilter;
    ofn_.lpstrInitialDir = root_.path().c_str();
    ofn_.Flags = OFN_EXPLORER;
    op_.SetStrict(true);
  }
  // Clears keys a test may have left down, so that a held Ctrl or Shift does not reach the next
  // test.
  void TearDown() override { winplat::ResetKeyboardState(); }

  // Runs the dialog with `user` acting on its frame, who ends it (or
  // Cancel does); the dialog's answer.
  BOOL Run(bool open, const std::function<void(HWND)>& user, bool user_ends = false) {
    // The dialog reads this buffer as its starting name, so a result left by an earlier run in the
    // same test would show up in the name box.
    std::fill(std::begin(file_), std::end(file_), '\0');
    // The handler is set up before the call, because the call does not return until the dialog has
    // ended. A test whose user presses OK or Escape passes user_ends, and Cancel is then not
    // clicked on a dialog that is gone.
    op_.OnDialog(open ? FILE_DIALOG_OPEN_TEMPLATE : FILE_DIALOG_SAVE_TEMPLATE, [&](automation::Dialog& d) {
      Pump(d.hwnd());
      user(d.hwnd());
      if (!user_ends) d.Click(IDCANCEL);
    });
    return open ? GetOpenFileNameA(&ofn_) : GetSaveFileNameA(&ofn_);
  }

  static void Pump(HWND frame) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Checked for each message, since any of them may end the dialog and destroy the frame.
      // Messages the dialog does not take as navigation keys are dispatched in the usual way.
      if (!IsWindow(frame) || !IsDialogMessageA(frame, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    if (IsWindow(frame)) winplat::PaintWindowTree(frame);
  }

  // A press (or a double click) at a point of a control, where the display
  // would see it, with the keys held down.
  static void PointAt(HWND frame, HWND control, int x, int y, UINT press, std::vector<int> held = {}) {
    // Both rectangles are in screen coordinates, so their difference turns a point in the control
    // into a point in the frame, where the pointer message is posted.
    RECT r{}, box{};
    GetWindowRect(control, &r);
    GetWindowRect(frame, &box);
    // The keys stay down until Pump has handled the click, since the posted messages are only
    // processed there.
    for (int key : held) winplat::SetKeyDown(key, true);
    winplat::PostPointer(frame, press, r.left - box.left + x, r.top - box.top + y);
    winplat::PostPointer(frame, WM_LBUTTONUP, r.left - box.left + x, r.top - box.top + y);
    Pump(frame);
    for (int key : held) winplat::SetKeyDown(key, false);
  }
  static void ClickItem(HWND frame, int index, std::vector<int> held = {}, UINT press = WM_LBUTTONDOWN) {
    HWND list = GetDlgItem(frame, FILE_DIALOG_LIST);
    const int line = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // Aims at the middle of the row, counted from the top of the control: with rows 16 high, row 3
    // is clicked at 56. The list must not be scrolled, and an index of -1 from IndexOf would land
    // above it.
    PointAt(frame, list, 40, index * line + line / 2, press, std::move(held));
  }
  static void ClickControl(HWND frame, int id) {
    RECT r{};
    GetClientRect(GetDlgItem(frame, id), &r);
    PointAt(frame, GetDlgItem(frame, id), r.right / 2, r.bottom / 2, WM_LBUTTONDOWN);
  }
  // Keys go where the keyboard goes: to the focus.
  static void Key(HWND frame, WPARAM key) {
    // Both messages are posted before either is handled, so press and release go to the same
    // control even when the key moves the focus.
    PostMessageA(GetFocus(), WM_KEYDOWN, key, 0);
    PostMessageA(GetFocus(), WM_KEYUP, key, 0);
    Pump(frame);
  }
  static void Type(HWND frame, const std::string& text) {
    // The characters are posted directly, without key presses. The cast keeps bytes above 127 from
    // becoming negative values.
    for (char c : text) PostMessageA(GetFocus(), WM_CHAR, static_cast<unsigned char>(c), 0);
    Pump(frame);
  }

  static std::vector<std::string> Listed(HWND frame) {
    HWND list = GetDlgItem(frame, FILE_DIALOG_LIST);
    std::vector<std::string> names;
    const auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      // One more than the length, as LB_GETTEXT also writes the ending zero; the resize to the
      // length it returns removes it again.
      std::string name(static_cast<std::size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
      name.resize(
          static_cast<std::size_t>(SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name.data()))));
      names.push_back(name);
    }
    return names;
  }
  static int IndexOf(HWND frame, const std::string& name) {
    const auto names = Listed(frame);
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? -1 : static_cast<int>(at - names.begin());
  }
  static std::string Text(HWND frame, int id) {
    char text[512] = {};
    GetWindowTextA(GetDlgItem(frame, id), text, sizeof text);
    return text;
  }
  // The part of the dialog's picture a control covers.
  static winplat::RgbImage PictureOf(HWND frame, HWND control) {
    winplat::RgbImage whole, part;
    winplat::PaintWindowTree(frame);
    EXPECT_TRUE(winplat::ComposeWindow(frame, &whole));
    RECT r{}, box{};
    GetWindowRect(control, &r);
    GetWindowRect(frame, &box);
    part.width = r.right - r.left;
    part.height = r.bottom - r.top;
    // Copied row by row from the picture of the whole frame, shifted by the control's position in
    // it.
    for (int y = 0; y < part.height; ++y) {
      for (int x = 0; x < part.width; ++x)
        part.pixels.push_back(whole.At(r.left - box.left + x, r.top - box.top + y));
    }
    return part;
  }

  test_support::TempFolder root_;
  char file_[1024] = {};
  OPENFILENAMEA ofn_{};
  automation::Operator op_;
};

TEST_F(FileDialogUse, TheListShowsFoldersFirstThenTheFilesOfTheChosenTypeByName) {
  std::vector<std::string> tiffs, all;
  winplat::RgbImage picture;
  EXPECT_FALSE(Run(true, [&](HWND frame) {
    tiffs = Listed(frame);
    picture = PictureOf(frame, GetDlgItem(frame, FILE_DIALOG_LIST));
    // CB_SETCURSEL sends the parent no notification, so the CBN_SELCHANGE that a user's choice
    // would cause is sent by hand. Without it the list would keep showing the first filter's
    // files.
    SendMessageA(GetDlgItem(frame, FILE_DIALOG_TYPE), CB_SETCURSEL, 1, 0);
    SendMessageA(frame, WM_COMMAND, MAKEWPARAM(FILE_DIALOG_TYPE, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(frame, FILE_DIALOG_TYPE)));
    all = Listed(frame);
  }));
  const std::string long_name = "a long name of a cheque scanned today, 0001.tif";
  // "A.TIF" is matched by "*.tif" because case is ignored, and it sorts between the lower-case
  // names for the same reason. The hidden file and folder are missing from both lists.
  EXPECT_EQ(tiffs, (std::vector<std::string>{"Archive", "scans", long_name, "A.TIF", "b.tif"}));
  EXPECT_EQ(
      all, (std::vector<std::string>{"Archive", "scans", long_name, "A.TIF", "b.tif", "c.jpg", "notes.txt"}));
  // The second filter is reported although the dialog was cancelled: the index is written when the
  // type changes.
  EXPECT_EQ(ofn_.nFilterIndex, 2u);
  EXPECT_EQ(
      winplat::CompareWithGolden(picture, SCANDESK_SOURCE_DIR "/platform/win/commdlg/golden/file_list.png"),
      "");
}

TEST_F(FileDialogUse, DoubleClickAndEnterOpenAFolderBackspaceAndUpGoBack) {
  const std::string root = root_.path().string();
  std::vector<std::string> folders, in_scans;
  EXPECT_FALSE(Run(true, [&](HWND frame) {
    ClickItem(frame, IndexOf(frame, "scans"), {}, WM_LBUTTONDBLCLK);
    folders.push_back(Query(frame, CDM_GETFOLDERPATH));
    in_scans = Listed(frame);
    Key(frame, VK_BACK);  // the list has the keyboard since the click
    folders.push_back(Query(frame, CDM_GETFOLDERPATH));
    // A single click gives the list the keyboard and selects the folder without opening it, so
    // Enter is what opens it here.
    ClickItem(frame, IndexOf(frame, "scans"));
    Key(frame, VK_RETURN);
    folders.push_back(Query(frame, CDM_GETFOLDERPATH));
    ClickControl(frame, FILE_DIALOG_UP);
    folders.push_back(Query(frame, CDM_GETFOLDERPATH));
    folders.push_back(Text(frame, FILE_DIALOG_FOLDER));
  }));
  // In order: double click, Backspace, Enter, the Up button, and last the text of the "Look in"
  // box, which has to agree with the folder after the final move.
  EXPECT_EQ(folders, (std::vector<std::string>{root + "/scans", root, root + "/scans", root, root}));
  EXPECT_EQ(in_scans, (std::vector<std::string>{"2026", "p1.tif", "p2.tif", "p3.tif", "p4.tif", "q.tiff"}));
}

TEST_F(FileDialogUse, LookInListsTheFoldersAboveAndHome) {
  const char* home = std::getenv("HOME");
  const std::string saved_home = home ? home : "";
  // A folder outside the chain of "/usr/share", so it must appear as an entry of its own after the
  // chain. It has to be set before the dialog opens, as the box is filled then.
  setenv("HOME", "/var", 1);
  ofn_.lpstrInitialDir = "/usr/share";
  std::vector<std::string> places;
  winplat::RgbImage dropped;
  std::string opened;
  EXPECT_FALSE(Run(true, [&](HWND frame) {
    HWND box = GetDlgItem(frame, FILE_DIALOG_FOLDER);
    for (int i = 0; i < SendMessageA(box, CB_GETCOUNT, 0, 0); ++i) {
      char text[256] = {};
      SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      places.push_back(text);
    }
    ClickControl(frame, FILE_DIALOG_FOLDER);
    for (const winplat::TopLevelWindow& w : winplat::TopLevelWindowsOfThread(GetCurrentThreadId())) {
      // The open list is a window of its own, apart from the frame, so it is looked for among the
      // thread's visible topmost windows.
      if (w.visible && (w.ex_style & WS_EX_TOPMOST)) {
        winplat::PaintWindowTree(w.hwnd);
        winplat::ComposeWindow(w.hwnd, &dropped);
      }
    }
    // The folder above, chosen by the keys in the open list.
    Key(frame, VK_UP);
    // The box starts on "/usr/share" at row 2, so one step up is "/usr", and Enter takes it.
    Key(frame, VK_RETURN);
    opened = Query(frame, CDM_GETFOLDERPATH);
  }));
  // Put back before the expectations, so the environment is restored whatever they find. A HOME
  // that was unset is removed again instead of being left empty.
  if (saved_home.empty()) {
    unsetenv("HOME");
  } else {
    setenv("HOME", saved_home.c_str(), 1);
  }
  EXPECT_EQ(places, (std::vector<std::string>{"/", "/usr", "/usr/share", "/var"}));
  EXPECT_EQ(opened, "/usr");
  EXPECT_EQ(
      winplat::CompareWithGolden(dropped, SCANDESK_SOURCE_DIR "/platform/win/commdlg/golden/look_in.png"),
      "");
}

TEST_F(FileDialogUse, CtrlAndShiftClicksChooseSeveralFiles) {
  ofn_.lpstrInitialDir = nullptr;
  const std::string scans = (root_.path() / "scans").string();
  ofn_.lpstrInitialDir = scans.c_str();
  struct Case {
    const char* name;
    DWORD flags;
    std::function<void(HWND)> choose;
    std::vector<std::string> got;  // the folder, then each name
  };
  const Case cases[] = {
      {"Ctrl",
       OFN_ALLOWMULTISELECT,
       [](HWND frame) {
         ClickItem(frame, 1);
         ClickItem(frame, 3, {VK_CONTROL});
         ClickItem(frame, 5, {VK_CONTROL});
         // A second Ctrl+click on the same row takes it out of the selection, so "q.tiff" is not
         // in the result.
         ClickItem(frame, 5, {VK_CONTROL});  // taken back
       },
       {scans, "p1.tif", "p3.tif"}},
      {"Shift",
       OFN_ALLOWMULTISELECT,
       [](HWND frame) {
         ClickItem(frame, 2);
         ClickItem(frame, 4, {VK_SHIFT});
       },
       {scans, "p2.tif", "p3.tif", "p4.tif"}},
      {"a folder in the range is no name",
       OFN_ALLOWMULTISELECT,
       [](HWND frame) {
         // The range covers row 0, the folder "2026". FollowSelection leaves folders out, so only
         // the two files become names.
         ClickItem(frame, 0);
         ClickItem(frame, 2, {VK_SHIFT});
       },
       {scans, "p1.tif", "p2.tif"}},
      {"typed",
       OFN_ALLOWMULTISELECT,
       [](HWND frame) { SetWindowTextA(GetDlgItem(frame, FILE_DIALOG_NAME), "\"p4.tif\" \"q.tiff\""); },
       {scans, "p4.tif", "q.tiff"}},
      {"one file alone is a path",
       OFN_ALLOWMULTISELECT,
       [](HWND frame) { ClickItem(frame, 4); },
       {scans + "/p4.tif"}},
      {"without multiple selection Ctrl+click takes one",
       0,
       [](HWND frame) {
         ClickItem(frame, 1);
         ClickItem(frame, 3, {VK_CONTROL});
       },
       {scans + "/p3.tif"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ofn_.Flags = OFN_EXPLORER | c.flags;
    EXPECT_TRUE(Run(
        true,
        [&](HWND frame) {
          c.choose(frame);
          ClickControl(frame, IDOK);
        },
        true));
    std::vector<std::string> got;
    // Walks texts ended by a zero until an empty one. A single path gives one element, because the
    // dialog writes a second zero after it and Run cleared the buffer.
    for (const char* p = file_; *p; p += std::strlen(p) + 1) got.push_back(p);
    EXPECT_EQ(got, c.got);
    if (got.size() > 1) {
      // With several files the offset points just past the folder and its zero, at the first name.
      EXPECT_EQ(ofn_.nFileOffset, scans.size() + 1);
    }
  }
}

// Input from the display keeps its order: the keys held during a click go
// with it, and a key after a click comes after it.
TEST_F(FileDialogUse, ClicksAndKeysFromTheDisplayKeepTheirOrder) {
  const std::string scans = (root_.path() / "scans").string();
  ofn_.lpstrInitialDir = scans.c_str();
  ofn_.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT;
  EXPECT_TRUE(Run(
      true,
      [&](HWND frame) {
        HWND list = GetDlgItem(frame, FILE_DIALOG_LIST);
        RECT r{}, box{};
        GetWindowRect(list, &r);
        GetWindowRect(frame, &box);
        const int line = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        using Kind = winplat::DisplayInput::Kind;
        // Gives the same point as ClickItem, but as raw display input, so the order of pointer and
        // keys is left to the input queue instead of being set by the test.
        auto pointer = [&](UINT message, int index) {
          winplat::DisplayInput input;
          input.kind = Kind::Pointer;
          input.message = message;
          input.x = r.left - box.left + 40;
          input.y = r.top - box.top + index * line + line / 2;
          winplat::PostDisplayInput(frame, input);
        };
        auto key = [&](UINT message, int vkey) {
          winplat::DisplayInput input;
          input.kind = Kind::Key;
          input.message = message;
          input.vkey = vkey;
          winplat::PostDisplayInput(frame, input);
        };
        // All eight inputs are queued before Pump handles the first. Ctrl is pressed between the
        // clicks and released before Enter, so only the second click may see it, and Enter must
        // find both files chosen.
        pointer(WM_LBUTTONDOWN, 2);
        pointer(WM_LBUTTONUP, 2);
        key(WM_KEYDOWN, VK_CONTROL);
        pointer(WM_LBUTTONDOWN, 4);
        pointer(WM_LBUTTONUP, 4);
        key(WM_KEYUP, VK_CONTROL);
        key(WM_KEYDOWN, VK_RETURN);
        key(WM_KEYUP, VK_RETURN);
        Pump(frame);
        // If Enter did not take the files, the dialog is still open; cancelling it lets the test
        // fail on the comparison instead of waiting for ever.
        if (!file_[0]) SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);  // not taken
      },
      true));
  std::vector<std::string> got;
  for (const char* p = file_; *p; p += std::strlen(p) + 1) got.push_back(p);
  EXPECT_EQ(got, (std::vector<std::string>{scans, "p2.tif", "p4.tif"}));
}

TEST_F(FileDialogUse, TypeAheadFindsANameAndADoubleClickOnAFileTakesIt) {
  const std::string scans = (root_.path() / "scans").string();
  ofn_.lpstrInitialDir = scans.c_str();
  std::string found;
  EXPECT_TRUE(Run(
      true,
      [&](HWND frame) {
        SetFocus(GetDlgItem(frame, FILE_DIALOG_LIST));
        Type(frame, "p3");
        found = Text(frame, FILE_DIALOG_NAME);
        // The text typed so far now matches no entry. The double click that follows must still
        // take the row under the pointer.
        Type(frame, "q");  // still typing: no name starts with "p3q"
        ClickItem(frame, IndexOf(frame, "p2.tif"), {}, WM_LBUTTONDBLCLK);
      },
      true));
  EXPECT_EQ(found, "p3.tif");
  EXPECT_STREQ(file_, (scans + "/p2.tif").c_str());
}

// What the program's check saw of a name at CDN_FILEOK.
struct Checked {
  std::string spec, folder, path;
};
// The hook is a plain function and cannot capture a test's variables, so it reaches the test's
// vector through this pointer. It must be set before a dialog with the hook opens.
thread_local std::vector<Checked>* checks = nullptr;

UINT_PTR CALLBACK RecordCheck(HWND child, UINT message, WPARAM, LPARAM lparam) {
  // The hook is also called with WM_INITDIALOG, where lparam is the OPENFILENAMEA record, so the
  // message is tested before lparam is read as a notification header.
  if (message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lparam)->code != CDN_FILEOK) return 0;
  HWND frame = GetParent(child);
  // Asked while the dialog is still open, as a program's own check would do. Returning 0
  // afterwards lets the dialog accept the name.
  checks->push_back(
      {Query(frame, CDM_GETSPEC), Query(frame, CDM_GETFOLDERPATH), Query(frame, CDM_GETFILEPATH)});
  return 0;
}

TEST_F(FileDialogUse, ATypedPathIsSplitIntoFolderAndNameBeforeTheCheck) {
  const std::string root = root_.path().string();
  struct Case {
    std::string typed;
    Checked seen;
  } cases[] = {
      {root + "/scans/new.tif", {"new.tif", root + "/scans", root + "/scans/new.tif"}},
      {"scans/2026/new.tif", {"new.tif", root + "/scans/2026", root + "/scans/2026/new.tif"}},
      {"scans/../Archive/new.tif", {"new.tif", root + "/Archive", root + "/Archive/new.tif"}},
      // No such folder: the program's own check sees the text as typed.
      {"missing/new.tif", {"missing/new.tif", root, root + "/missing/new.tif"}},
  };
  std::vector<Checked> seen;
  checks = &seen;
  ofn_.Flags = OFN_EXPLORER | OFN_ENABLEHOOK;
  ofn_.lpfnHook = &RecordCheck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // One vector serves all the cases, so it is emptied first; the count of 1 then shows that the
    // hook was called once for this name.
    seen.clear();
    EXPECT_TRUE(Run(
        false,
        [&](HWND frame) {
          SetWindowTextA(GetDlgItem(frame, FILE_DIALOG_NAME), c.typed.c_str());
          ClickControl(frame, IDOK);
        },
        true));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].spec, c.seen.spec);
    EXPECT_EQ(seen[0].folder, c.seen.folder);
    EXPECT_EQ(seen[0].path, c.seen.path);
    EXPECT_EQ(file_, c.seen.path);
  }

  // A folder typed alone is opened; the dialog stays.
  std::vector<std::string> after;
  EXPECT_TRUE(Run(
      false,
      [&](HWND frame) {
        HWND name = GetDlgItem(frame, FILE_DIALOG_NAME);
        SetFocus(name);
        Type(frame, root + "/scans");
        Key(frame, VK_RETURN);
        // Row 1 is "p1.tif", after the folder "2026", which shows that the list was refilled and
        // not just the folder's name changed. The empty text shows that the name box was cleared.
        after = {Query(frame, CDM_GETFOLDERPATH), Text(frame, FILE_DIALOG_NAME), Listed(frame).at(1)};
        // The keyboard is still in the emptied name box, so typing can go straight on; the name is
        // looked up in the folder now shown, not in the starting one.
        Type(frame, "2026");  // a folder of the folder shown
        Key(frame, VK_RETURN);
        after.push_back(Query(frame, CDM_GETFOLDERPATH));
        Type(frame, "last.tif");
        Key(frame, VK_RETURN);
      },
      true));
  // Cleared only after the second run, which still calls the hook; the vector it points to is
  // local to this test.
  checks = nullptr;
  EXPECT_EQ(after, (std::vector<std::string>{root + "/scans", "", "p1.tif", root + "/scans/2026"}));
  EXPECT_EQ(std::string(file_), root + "/scans/2026/last.tif");
}

TEST_F(FileDialogUse, TabGoesThroughTheDialogInOrderAndEscapeCancels) {
  std::vector<int> order;
  EXPECT_FALSE(Run(
      true,
      [&](HWND frame) {
        order.push_back(GetDlgCtrlID(GetFocus()));
        // Seven steps from the name box pass the six other controls and come back to it, which
        // shows that the order is a closed ring. The labels have no WS_TABSTOP and are passed
        // over.
        for (int i = 0; i < 7; ++i) {
          Key(frame, VK_TAB);
          order.push_back(GetDlgCtrlID(GetFocus()));
        }
        Key(frame, VK_ESCAPE);
      },
      true));
  EXPECT_EQ(order, (std::vector<int>{FILE_DIALOG_NAME, FILE_DIALOG_TYPE, IDOK, IDCANCEL, FILE_DIALOG_FOLDER,
                                     FILE_DIALOG_UP, FILE_DIALOG_LIST, FILE_DIALOG_NAME}));
}

}  // namespace
