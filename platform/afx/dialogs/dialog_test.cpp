/*
 * Runs dialogs through their whole life: template lookup, creation, placing, initialisation, data
 * exchange, keys and destruction. Templates live in a table shared by the process, so a test
 * registers its template before it creates a dialog and may replace one by registering the same id
 * again. For a modal dialog the test gives the operator a handler first, since DoModal blocks
 * until that handler closes the dialog. Modeless dialogs are driven directly through their window.
 * Where a main window is set on the application, it is cleared again before that window object
 * goes.
 */
#include <afx/afx.h>
#include <afx/dialog.h>
#include <afx/wnd_messages.h>
#include <operator/operator.h>
#include <win/golden_picture.h>
#include <win/resources.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

constexpr UINT kSettingsDialog = 9101;
constexpr UINT kReviewDialog = 9102;
constexpr UINT kBrokenDialog = 9103;
constexpr int kNameEdit = 1001;
constexpr int kApplyButton = 1002;
// In the WM_APP range, clear of the dialog manager's own messages such as DM_GETDEFID, which start
// at WM_USER.
constexpr UINT kPanelMessage = WM_APP + 6;

// The base for most templates here; tests change a copy. Its place is 0, 0, which leaves the
// dialog to be centred, and it lacks WS_VISIBLE, so Create alone does not show it.
DialogTemplate SettingsTemplate() {
  return DialogTemplate{
      kSettingsDialog,
      nullptr,
      "Settings",
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
      0,
      {0, 0, 200, 100},
      "MS Shell Dlg",
      8,
      {{kNameEdit, "Edit", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {10, 10, 120, 14}, "default"},
       {kApplyButton, "Button", WS_TABSTOP, {10, 40, 50, 14}, "Apply"},
       {IDOK, "Button", WS_TABSTOP | BS_DEFPUSHBUTTON, {80, 70, 50, 14}, "OK"},
       {IDCANCEL, "Button", WS_TABSTOP, {140, 70, 50, 14}, "Cancel"}}};
}

class DialogTest : public testing::Test {
 protected:
  void SetUp() override {
    winres::RegisterDialogTemplate(SettingsTemplate());
    DialogTemplate review = SettingsTemplate();
    review.id = kReviewDialog;
    // With WS_VISIBLE the dialog is shown at the end of its creation, after OnInitDialog.
    review.style |= WS_VISIBLE;
    winres::RegisterDialogTemplate(review);
    DialogTemplate broken = SettingsTemplate();
    broken.id = kBrokenDialog;
    // No window class has this name, so creation fails at a point where the object has already
    // taken the dialog window and has to let go of it again.
    broken.items.push_back({1099, "NoSuchControlClass", 0, {0, 0, 10, 10}, ""});
    winres::RegisterDialogTemplate(broken);
  }
};

// Declared dynamic because RunModal reports the runtime class name with the window; the worker
// test expects to find "SettingsDialog" there.
class SettingsDialog : public CDialog {
  DECLARE_DYNAMIC(SettingsDialog)

 public:
  explicit SettingsDialog(CWnd* parent = nullptr) : CDialog(kSettingsDialog, parent) {}
  CString name = "start";
  int value = 0;
  // Chooses which member shares the one edit control: value, which can fail to parse, or name,
  // which takes the text as it is.
  bool use_number = false;
  int applied = 0;
  int end_in_init = 0;  // ends the dialog from OnInitDialog with this result

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    if (use_number) {
      DDX_Text(dx, kNameEdit, value);
    } else {
      DDX_Text(dx, kNameEdit, name);
    }
  }
  BOOL OnInitDialog() override {
    // The base call loads the members into the controls, so it comes before a possible end of the
    // dialog.
    CDialog::OnInitDialog();
    // EndDialog does not destroy the window here, so creation still succeeds and DoModal goes on
    // to its loop, which returns this result at once.
    if (end_in_init) EndDialog(end_in_init);
    return TRUE;
  }
  void OnApply() { ++applied; }
  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNAMIC(SettingsDialog, CDialog)
BEGIN_MESSAGE_MAP(SettingsDialog, CDialog)
ON_COMMAND(kApplyButton, OnApply)
END_MESSAGE_MAP()

// A modeless dialog that deletes itself when its window goes.
class ReviewDialog : public CDialog {
 public:
  // Both pointers are borrowed and must outlive the dialog: the destructor still writes through
  // deleted. The template is named later, in Create.
  ReviewDialog(std::vector<WPARAM>* received, bool* deleted) : received_(received), deleted_(deleted) {}
  ~ReviewDialog() override { *deleted_ = true; }

 protected:
  // The last call the object gets for its window. It requires an object made with new, and nobody
  // may touch the object after its window is destroyed.
  void PostNcDestroy() override { delete this; }
  // The base version calls EndDialog, which ends a modal loop. This dialog has none, so it
  // destroys its window, which leads to PostNcDestroy and the delete.
  void OnCancel() override { DestroyWindow(); }
  LRESULT OnPanel(WPARAM w, LPARAM) {
    received_->push_back(w);
    return 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<WPARAM>* received_;
  bool* deleted_;
};

BEGIN_MESSAGE_MAP(ReviewDialog, CDialog)
ON_MESSAGE(kPanelMessage, OnPanel)
END_MESSAGE_MAP()

// A main window that notes pre-translation called from another thread.
class MainWindow : public CWnd {
 public:
  // Atomic because the calls it counts would come from a thread other than the one that reads it.
  std::atomic<int> foreign_calls{0};
  // Taken when the object is constructed, so the object must be made on the thread that runs its
  // window.
  DWORD thread = GetCurrentThreadId();
  BOOL PreTranslateMessage(MSG*) override {
    if (GetCurrentThreadId() != thread) ++foreign_calls;
    // Claims no message, so each goes on to its normal dispatch.
    return FALSE;
  }
};

// Gives at most 255 characters, and an empty string when the window has no text.
std::string TextOf(HWND hwnd) {
  char buffer[256] = {};
  GetWindowTextA(hwnd, buffer, sizeof buffer);
  return buffer;
}

// The driver's callback shows a dialog on its own thread, owned by the main
// window; the operator answers it there.
TEST_F(DialogTest, ModalOnAWorkerIsOwnedByTheMainWindowAndAnsweredOnThatThread) {
  CWinApp app("Dialog test");
  MainWindow main;
  ASSERT_TRUE(
      main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
  // A dialog without a parent finds its owner through this pointer: ModalOwner falls back to
  // AfxGetMainWnd.
  app.m_pMainWnd = &main;

  automation::Operator op;
  op.SetStrict(true);
  std::atomic<DWORD> responder_thread{0};
  std::atomic<bool> owner_disabled{false};
  // Runs on the worker thread while the test thread waits, hence the atomics for what it reports.
  op.OnDialog(kSettingsDialog, [&](automation::Dialog& d) {
    responder_thread = GetCurrentThreadId();
    // The owner is disabled only while the modal loop runs, so this has to be looked at from
    // inside the handler.
    owner_disabled = !IsWindowEnabled(main.m_hWnd);
    EXPECT_EQ(d.Text(kNameEdit), "start") << "OnInitDialog loads the members";
    d.SetText(kNameEdit, "typed");
    d.Click(IDOK);
  });

  std::atomic<DWORD> worker_id{0};
  std::atomic<INT_PTR> result{0};
  std::atomic<bool> done{false};
  CString saved;
  std::thread worker([&] {
    worker_id = GetCurrentThreadId();
    SettingsDialog dialog;  // no parent: the main window owns it
    result = dialog.DoModal();
    saved = dialog.name;
    EXPECT_EQ(dialog.m_hWnd, nullptr) << "the window is gone after DoModal";
    // Set last, once the result and the saved name are in place. The test thread reads them after
    // this, and the plain CString only after the join.
    done = true;
  });
  // Waiting here rather than in join keeps the thread of the main window free to handle messages
  // that the worker's dialog causes for it.
  EXPECT_TRUE(op.RunUntil([&] { return done.load(); }, 10000));
  worker.join();

  EXPECT_EQ(result.load(), IDOK);
  EXPECT_EQ(saved, "typed") << "OK saves the controls into the members";
  EXPECT_EQ(responder_thread.load(), worker_id.load());
  EXPECT_TRUE(owner_disabled.load());
  EXPECT_TRUE(IsWindowEnabled(main.m_hWnd));
  auto shown = op.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].owner, main.m_hWnd);
  EXPECT_EQ(shown[0].thread_id, worker_id.load());
  EXPECT_EQ(shown[0].class_name, "SettingsDialog");
  EXPECT_EQ(shown[0].caption, "Settings");
  EXPECT_TRUE(op.Failures().empty());
  EXPECT_EQ(main.foreign_calls.load(), 0)
      << "the worker's loop stays out of the main window's pre-translation";
  // main is declared after app and so destroyed before it; the application must not keep a pointer
  // to it.
  app.m_pMainWnd = nullptr;
}

TEST_F(DialogTest, ModalIsOwnedByItsParentsTopLevelWindow) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
  CWnd child;
  ASSERT_TRUE(
      child.CreateEx(0, nullptr, "View", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, frame.m_hWnd, nullptr));
  automation::Operator op;
  op.OnDialog(kSettingsDialog, [](automation::Dialog& d) { d.Click(IDCANCEL); });
  // The parent is the child window, but only a top-level window can own a popup. TopLevelOf climbs
  // from child to its root, frame, and that becomes the owner.
  SettingsDialog dialog(&child);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.name, "start") << "Cancel saves nothing";
  EXPECT_EQ(op.Shown().at(0).owner, frame.m_hWnd);
}

struct PlaceCase {
  const char* name;
  RECT main;          // the main window, on the screen
  POINT template_at;  // the template's place, in dialog units
  bool centred;       // else at expected
  POINT expected;
  bool in_far_corner = false;  // else as above: in the screen's bottom right corner
};

// A dialog opened without a parent comes up over the main window: centred on
// it when its template gives no place, else at that place from its corner;
// either way on the screen.
TEST_F(DialogTest, ModalWithoutParentIsPlacedOverTheMainWindow) {
  const int screen_width = GetSystemMetrics(SM_CXSCREEN), screen_height = GetSystemMetrics(SM_CYSCREEN);
  // The second case maps its place in dialog units to pixels and adds the main window's corner: 10
  // * 6 / 4 = 15 gives 200 + 15 = 215, and 20 * 13 / 8 = 32.5, cut to 32, gives 150 + 32 = 182. In
  // the third the dialog is wider and taller than the 120 x 90 main window, so centring would put
  // its corner at negative coordinates; it is held at 0, 0. The last two start 100 x 80 pixels
  // from the screen's far corner, too little room for the dialog.
  const PlaceCase cases[] = {
      {"no place: centred on the main window", {200, 150, 840, 630}, {0, 0}, true, {}},
      {"a place from the main window's corner", {200, 150, 840, 630}, {10, 20}, false, {215, 182}},
      {"centred, but not off the screen's top left", {0, 0, 120, 90}, {0, 0}, false, {0, 0}},
      {"centred, but not off the screen's bottom right",
       {screen_width - 100, screen_height - 80, screen_width + 20, screen_height + 10},
       {0, 0},
       false,
       {},
       true},
      {"placed, but not off the screen's bottom right",
       {screen_width - 100, screen_height - 80, screen_width + 20, screen_height + 10},
       {10, 20},
       false,
       {},
       true},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    DialogTemplate t = SettingsTemplate();
    t.rect.x = c.template_at.x;
    t.rect.y = c.template_at.y;
    // Replaces the template that SetUp registered under the same id.
    winres::RegisterDialogTemplate(t);
    CWinApp app("Dialog test");
    CWnd main;
    // The window must be visible, because a dialog is not centred on a hidden or minimised owner.
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.main.left, c.main.top,
                              c.main.right - c.main.left, c.main.bottom - c.main.top, nullptr, nullptr));
    app.m_pMainWnd = &main;
    automation::Operator op;
    RECT shown{};
    op.OnDialog(kSettingsDialog, [&](automation::Dialog& d) {
      // Measured inside the handler, since the window no longer exists once DoModal returns.
      GetWindowRect(d.hwnd(), &shown);
      d.Click(IDCANCEL);
    });
    SettingsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    if (c.centred) {
      // The sum of two opposite edges is twice the centre, here 200 + 840 = 1040 for the first
      // case. The tolerance of 1 covers an odd difference in size, where the exact centre falls on
      // half a pixel.
      EXPECT_NEAR(shown.left + shown.right, c.main.left + c.main.right, 1);
      EXPECT_NEAR(shown.top + shown.bottom, c.main.top + c.main.bottom, 1);
    } else if (c.in_far_corner) {
      EXPECT_EQ(shown.right, screen_width);
      EXPECT_EQ(shown.bottom, screen_height);
    } else {
      EXPECT_EQ(shown.left, c.expected.x);
      EXPECT_EQ(shown.top, c.expected.y);
    }
    app.m_pMainWnd = nullptr;
  }
  // The table outlives the test, so the last case's place is taken out of it again.
  winres::RegisterDialogTemplate(SettingsTemplate());
}

TEST_F(DialogTest, MissingTemplateOrControlClassGivesMinusOneAndLeavesNoWindow) {
  automation::Operator op;
  op.SetStrict(true);
  CDialog missing(4242u);
  // Fails at the lookup, before there is a window.
  EXPECT_EQ(missing.DoModal(), -1);
  CDialog broken(kBrokenDialog);
  // Fails later, in the creation of the controls. CreateFromTemplate then detaches the object,
  // which is why m_hWnd is null below.
  EXPECT_EQ(broken.DoModal(), -1);
  EXPECT_EQ(broken.m_hWnd, nullptr);
  EXPECT_FALSE(broken.Create(kBrokenDialog));
  EXPECT_TRUE(op.Shown().empty());
}

TEST_F(DialogTest, EndedDuringInitialisationReturnsAtOnceUnshown) {
  automation::Operator op;
  op.SetStrict(true);
  SettingsDialog dialog;
  // No handler is given for this dialog: it ends itself before one would be needed.
  dialog.end_in_init = IDCANCEL;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  auto shown = op.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].ended);
  EXPECT_FALSE(shown[0].unexpected);
}

TEST_F(DialogTest, AFailedExchangeKeepsTheDialogOpenUntilTheValueParses) {
  automation::Operator op;
  op.SetStrict(true);
  int boxes = 0;
  // The box opens while the dialog's handler is still inside its first click on OK, so this
  // handler runs nested in the other one.
  op.OnMessageBox("Please enter an integer.", [&](automation::Dialog& box) {
    ++boxes;
    box.Click(IDOK);
  });
  bool focus_on_edit = false;
  op.OnDialog(kSettingsDialog, [&](automation::Dialog& d) {
    d.SetText(kNameEdit, "12x");
    // OnOK calls UpdateData(TRUE), gets false and returns without EndDialog, so the window is
    // still there on the next line.
    d.Click(IDOK);  // refused: the box is answered inside the click
    EXPECT_TRUE(IsWindow(d.hwnd()));
    focus_on_edit = GetFocus() == d.Item(kNameEdit);
    // The blanks around the number are accepted, and value becomes -42 without a second box.
    d.SetText(kNameEdit, " -42 ");
    d.Click(IDOK);
  });
  SettingsDialog dialog;
  dialog.use_number = true;
  dialog.value = 7;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(focus_on_edit) << "the control that failed takes the focus";
  EXPECT_EQ(dialog.value, -42);
}

struct KeyCase {
  const char* name;
  UINT message;  // posted to the dialog or to the edit
  WPARAM key;
  int default_id;  // 0: the template's default (OK)
  // What DoModal returns.
  INT_PTR expected;
  int applied;
};

TEST_F(DialogTest, KeysCloseAndDefaultButtonAnswersEnter) {
  const KeyCase cases[] = {
      {"close box", WM_CLOSE, 0, 0, IDCANCEL, 0},
      {"escape", WM_KEYDOWN, VK_ESCAPE, 0, IDCANCEL, 0},
      {"enter presses the template's default", WM_KEYDOWN, VK_RETURN, 0, IDOK, 0},
      {"enter presses a default set later", WM_KEYDOWN, VK_RETURN, kApplyButton, IDCANCEL, 1},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    automation::Operator op;
    op.OnDialog(kSettingsDialog, [&](automation::Dialog& d) {
      // The reply packs the id of the default button in the low word and DC_HASDEFID in the high
      // word.
      EXPECT_EQ(SendMessageA(d.hwnd(), DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
      if (c.default_id) {
        SendMessageA(d.hwnd(), DM_SETDEFID, static_cast<WPARAM>(c.default_id), 0);
        // A type of 0 is a plain push button, so the default look has moved from OK to the new
        // button.
        EXPECT_EQ(GetWindowLongPtrA(d.Item(IDOK), GWL_STYLE) & BS_TYPEMASK, 0) << "OK loses the default look";
        EXPECT_EQ(GetWindowLongPtrA(d.Item(c.default_id), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
      }
      HWND target = c.message == WM_CLOSE ? d.hwnd() : d.Item(kNameEdit);
      // Posted, not sent: the modal loop has to fetch a key for the dialog manager to turn it into
      // a command. A sent key would go straight to the edit's window procedure.
      PostMessageA(target, c.message, c.key, 0);
      // Apply counts the press but does not close the dialog. The Escape queued behind Enter does,
      // which is why this case expects IDCANCEL together with one press.
      if (c.applied) {
        // Enter ran Apply; the dialog is still open.
        PostMessageA(d.Item(kNameEdit), WM_KEYDOWN, VK_ESCAPE, 0);
      }
    });
    SettingsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), c.expected);
    EXPECT_EQ(dialog.applied, c.applied);
  }
}

TEST_F(DialogTest, ModelessReceivesPostedMessagesAndDeletesItselfWhenDestroyed) {
  CWnd main;
  ASSERT_TRUE(
      main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
  std::vector<WPARAM> received;
  bool deleted = false;
  // On the heap and not deleted by the test, because the dialog deletes itself with its window.
  auto* review = new ReviewDialog(&received, &deleted);
  ASSERT_TRUE(review->Create(kReviewDialog, &main));
  // Kept apart from the object, since the last check needs the handle after the object is gone.
  HWND hwnd = review->m_hWnd;
  EXPECT_TRUE(IsWindowVisible(hwnd)) << "a WS_VISIBLE template shows itself";
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), main.m_hWnd);
  EXPECT_TRUE(IsWindowEnabled(main.m_hWnd)) << "a modeless dialog leaves its owner enabled";
  EXPECT_EQ(TextOf(GetDlgItem(hwnd, kNameEdit)), "default") << "no data exchange: the template's text";

  automation::Operator op;
  PostMessageA(hwnd, kPanelMessage, 1, 2);
  PostMessageA(hwnd, kPanelMessage, 2, 1);
  // Posted messages wait in the queue until a loop dispatches them; the limit keeps a lost one
  // from hanging the test.
  EXPECT_TRUE(op.RunUntil([&] { return received.size() == 2; }, 5000));
  EXPECT_EQ(received, (std::vector<WPARAM>{1, 2}));

  // Escape on one of its controls reaches OnCancel through the pre-translation
  // of the message loop (here the dialog's own).
  MSG msg{GetDlgItem(hwnd, kNameEdit), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  // Goes through IsDialogMessage to OnCancel, which destroys the window and with it the object,
  // all within this call. The review pointer must not be used from here on.
  EXPECT_TRUE(review->PreTranslateMessage(&msg));
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(DialogTest, ModelessWithTheDesktopAsParentHasNoOwner) {
  std::vector<WPARAM> received;
  bool deleted = false;
  auto* review = new ReviewDialog(&received, &deleted);
  // The desktop parent is an object without a window. ModalOwner recognises it and gives no owner,
  // where a null parent would fall back to the main window.
  ASSERT_TRUE(review->Create(kReviewDialog, CWnd::GetDesktopWindow()));
  EXPECT_EQ(GetWindow(review->m_hWnd, GW_OWNER), nullptr);
  review->DestroyWindow();
  EXPECT_TRUE(deleted);
}

// A dialog with the desktop as its parent has no owner to come up over: the
// screen takes the owner's part, as the review window opened from the
// desktop shows.
TEST_F(DialogTest, ADialogWithoutAnOwnerIsPlacedOnTheScreen) {
  struct ScreenPlaceCase {
    const char* name;
    POINT template_at;  // dialog units
    DWORD style;
    bool centred;  // else at expected
    POINT expected;
  };
  // The third case is the same mapping as over a main window, but from the screen's corner: 10
  // units across are 15 pixels, 20 down are 32.5, cut to 32. With DS_CENTER, CentreOnOwner steps
  // aside and the place comes from the creation of the window.
  const ScreenPlaceCase cases[] = {
      {"no place: centred on the screen", {0, 0}, 0, true, {}},
      {"asks to be centred", {0, 0}, DS_CENTER, true, {}},
      {"a place on the screen", {10, 20}, 0, false, {15, 32}},
  };
  const int screen_width = GetSystemMetrics(SM_CXSCREEN), screen_height = GetSystemMetrics(SM_CYSCREEN);
  for (const ScreenPlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    DialogTemplate t = SettingsTemplate();
    t.rect.x = c.template_at.x;
    t.rect.y = c.template_at.y;
    t.style |= c.style;
    winres::RegisterDialogTemplate(t);
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kSettingsDialog, CWnd::GetDesktopWindow()));
    RECT shown{};
    GetWindowRect(dialog.m_hWnd, &shown);
    if (c.centred) {
      // The screen starts at 0, so twice its centre is its width.
      EXPECT_NEAR(shown.left + shown.right, screen_width, 1);
      EXPECT_NEAR(shown.top + shown.bottom, screen_height, 1);
    } else {
      EXPECT_EQ(shown.left, c.expected.x);
      EXPECT_EQ(shown.top, c.expected.y);
    }
    dialog.DestroyWindow();
  }
  winres::RegisterDialogTemplate(SettingsTemplate());
}

// Remembers the font in the window's user data. The default window procedure does not keep one, so
// without this WM_GETFONT would answer null whether or not the dialog had sent a font.
LRESULT CALLBACK FontProbeProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_SETFONT) SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(w));
  if (m == WM_GETFONT) return GetWindowLongPtrA(hwnd, GWLP_USERDATA);
  return DefWindowProcA(hwnd, m, w, l);
}

TEST_F(DialogTest, ControlsGetTheTemplatesFont) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = FontProbeProc;
  wc.lpszClassName = "DialogTestFontProbe";
  // The class must exist before Create, which makes a control of it.
  RegisterClassA(&wc);
  DialogTemplate t = SettingsTemplate();
  t.id = 9104;
  t.font_points = 9;
  t.items.push_back({1050, "DialogTestFontProbe", 0, {0, 0, 10, 10}, ""});
  winres::RegisterDialogTemplate(t);
  CDialog dialog;
  ASSERT_TRUE(dialog.Create(9104u, CWnd::GetDesktopWindow()));
  auto font = reinterpret_cast<HFONT>(dialog.SendDlgItemMessage(1050, WM_GETFONT));
  EXPECT_NE(font, nullptr);
}

// A dialog is laid out in the units of its own template's font: a 9-point
// template's base units are 6.75 x 14.625 pixels, an 8-point one's 6 x 13,
// and MapDialogRect maps with the dialog's own.
TEST_F(DialogTest, ATemplatesOwnFontGivesItsDialogUnits) {
  // Fractions are cut off. At 8 points the client is 200 * 6 / 4 = 300 wide and 100 * 13 / 8 =
  // 162.5, so 162, high. The edit's bottom differs from the mapped one: its place 16.25 and height
  // 22.75 are cut to 16 and 22, giving 38, while the corner 24 * 13 / 8 is exactly 39. At 9 points
  // the same happens to the right edge: 16 + 202 = 218 against 130 * 6.75 / 4 = 219.375, cut to
  // 219.
  struct Case {
    int points;
    RECT client;     // of the 200 x 100 unit dialog
    RECT name_edit;  // {10, 10, 120, 14} in its client area (place and size each mapped)
    RECT mapped;     // its corners {10, 10, 130, 24} each mapped
  } cases[] = {
      {8, {0, 0, 300, 162}, {15, 16, 195, 38}, {15, 16, 195, 39}},
      {9, {0, 0, 337, 182}, {16, 18, 218, 43}, {16, 18, 219, 43}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points");
    DialogTemplate t = SettingsTemplate();
    t.id = 9106;
    t.font_points = c.points;
    winres::RegisterDialogTemplate(t);
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(9106u, CWnd::GetDesktopWindow()));
    RECT client{};
    ::GetClientRect(dialog.m_hWnd, &client);
    EXPECT_EQ(client.right, c.client.right);
    EXPECT_EQ(client.bottom, c.client.bottom);
    RECT edit{};
    ::GetWindowRect(dialog.GetDlgItem(kNameEdit)->m_hWnd, &edit);
    // Window rectangles are in screen coordinates. Subtracting the screen position of the client
    // area's origin makes them comparable with the template's places.
    POINT corner{0, 0};
    ::ClientToScreen(dialog.m_hWnd, &corner);
    EXPECT_EQ(edit.left - corner.x, c.name_edit.left);
    EXPECT_EQ(edit.top - corner.y, c.name_edit.top);
    EXPECT_EQ(edit.right - corner.x, c.name_edit.right);
    EXPECT_EQ(edit.bottom - corner.y, c.name_edit.bottom);
    RECT mapped{10, 10, 130, 24};
    dialog.MapDialogRect(&mapped);
    EXPECT_EQ(mapped.left, c.mapped.left);
    EXPECT_EQ(mapped.top, c.mapped.top);
    EXPECT_EQ(mapped.right, c.mapped.right);
    EXPECT_EQ(mapped.bottom, c.mapped.bottom);
    dialog.DestroyWindow();
  }
  winres::UnregisterDialogTemplate(9106u);
}

TEST_F(DialogTest, AnIconStaticShowsTheIconItsTemplateNames) {
  // Registered by its address, so it is static and stays valid for as long as the table refers to
  // it.
  static const winres::Icon icon{};
  winres::RegisterIcon(9110, &icon);
  DialogTemplate t = SettingsTemplate();
  t.id = 9105;
  // For an SS_ICON static the text is a resource name, and "#" followed by digits names a resource
  // by its number.
  t.items.push_back({1060, "Static", SS_ICON, {0, 0, 20, 20}, "#9110"});
  t.items.push_back({1061, "Static", SS_ICON, {30, 0, 20, 20}, "#9111"});  // no such icon
  t.items.push_back({1062, "Static", SS_LEFT, {60, 0, 40, 8}, "#9110"});   // a text, not an icon
  winres::RegisterDialogTemplate(t);
  CDialog dialog;
  ASSERT_TRUE(dialog.Create(9105u, CWnd::GetDesktopWindow()));
  EXPECT_EQ(reinterpret_cast<HICON>(dialog.SendDlgItemMessage(1060, STM_GETICON)),
            LoadIconA(nullptr, "#9110"));
  EXPECT_EQ(dialog.SendDlgItemMessage(1061, STM_GETICON), 0);
  EXPECT_EQ(dialog.SendDlgItemMessage(1062, STM_GETICON), 0);
  dialog.DestroyWindow();
  // Takes the icon out of the shared table again.
  winres::RegisterIcon(9110, nullptr);
}

TEST(DialogTemplates, DialogUnitsAndLookup) {
  const RECT r = winres::DialogUnitsToPixels({11, 23, 327, 16});
  EXPECT_EQ(r.left, 16);  // 11 * 6 / 4
  EXPECT_EQ(r.top, 37);   // 23 * 13 / 8
  // The last two values are a width and a height, mapped on their own: 327 * 6 / 4 = 490.5, cut to
  // 490. Mapping the far edge instead would give (11 + 327) * 6 / 4 = 507, and 507 - 16 = 491.
  EXPECT_EQ(r.right - r.left, 490);
  EXPECT_EQ(r.bottom - r.top, 26);

  std::string caption = "Printer Routine";
  // Registered by name, with id 0. The caption points into the string above, which the test then
  // changes.
  DialogTemplate named{0, "PRINTINGDLG", caption.c_str(), WS_POPUP, 0, {0, 0, 100, 50}, "MS Shell Dlg", 8,
                       {}};
  winres::RegisterDialogTemplate(named);
  caption = "changed";  // the table keeps its own copy
  // Names are matched without regard to case.
  auto found = winres::FindDialogTemplate("printingdlg");
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->caption, "Printer Routine");
  EXPECT_EQ(winres::FindDialogTemplate("#9999"), nullptr);
  EXPECT_TRUE(winres::UnregisterDialogTemplate("PRINTINGDLG"));
  EXPECT_EQ(winres::FindDialogTemplate("PRINTINGDLG"), nullptr);
}

// A dialog whose first control is a group of radio buttons.
class QualityDialog : public CDialog {
 public:
  // The icon test uses the same number for a template of its own. Each of them registers its
  // template just before it creates the dialog, so the latest registration is the one found.
  static constexpr UINT kId = 9105;
  static constexpr int kHigh = 1201, kStandard = 1202, kDraft = 1203;
  QualityDialog() : CDialog(kId, nullptr) {}
  int choice = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override { DDX_Radio(dx, kHigh, choice); }
};

TEST(DialogFocus, TheFirstFocusOfARadioGroupIsItsCheckedButton) {
  // Of the radio buttons only the first has WS_TABSTOP, so Tab order alone would always lead to
  // kHigh. WS_GROUP on OK ends the search for a checked button.
  winres::RegisterDialogTemplate(DialogTemplate{
      QualityDialog::kId,
      nullptr,
      "Quality",
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
      0,
      {0, 0, 150, 80},
      "MS Shell Dlg",
      8,
      {{QualityDialog::kHigh,
        "Button",
        WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON,
        {10, 10, 80, 10},
        "&High quality"},
       {QualityDialog::kStandard, "Button", WS_VISIBLE | BS_AUTORADIOBUTTON, {10, 24, 80, 10}, "&Standard"},
       {QualityDialog::kDraft, "Button", WS_VISIBLE | BS_AUTORADIOBUTTON, {10, 38, 80, 10}, "&Draft"},
       {IDOK, "Button", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, {94, 58, 50, 14}, "OK"}}});
  // The choice counts from 0, so 1 is kStandard and 2 is kDraft. With -1 no button is checked and
  // the focus stays on the first tab stop, kHigh. The focus is worked out again after
  // OnInitDialog, because the checked button is known only once the members are loaded.
  struct Case {
    int choice;
    int focus;
  } cases[] = {{1, QualityDialog::kStandard}, {2, QualityDialog::kDraft}, {-1, QualityDialog::kHigh}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    automation::Operator op;
    op.SetStrict(true);
    int focus = 0;
    winplat::RgbImage picture;
    op.OnDialog(QualityDialog::kId, [&](automation::Dialog& d) {
      // GetFocus answers for the calling thread and only while the dialog is up, so it is asked in
      // the handler and compared after DoModal.
      focus = GetDlgCtrlID(GetFocus());
      // One case is enough for the picture. It is taken before End, while the window still exists.
      if (c.choice == 1) {
        winplat::PaintWindowTree(d.hwnd());
        winplat::ComposeWindow(d.hwnd(), &picture);
      }
      d.End(IDCANCEL);
    });
    QualityDialog dialog;
    dialog.choice = c.choice;
    dialog.DoModal();
    EXPECT_EQ(focus, c.focus);
    if (c.choice == 1) {
      EXPECT_EQ(winplat::CompareWithGolden(
                    picture, SCANDESK_SOURCE_DIR "/platform/afx/dialogs/golden/radio_focus.png"),
                "");
    }
  }
}

}  // namespace
