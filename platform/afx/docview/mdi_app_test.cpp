// A small MDI program, headless: an application, a main frame with a menu, a
// toolbar and a status bar, documents in two page windows with scroll views.
// Commands travel view, document, child frame, main frame, application;
// update handlers decide what runs and how the menu looks.
#include <afx/afx.h>
#include <operator/operator.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> handled;  // "<level>:<command>" in the order handled
// Constructors and destructors keep these two counts. SetUp does not reset them, so a document or
// view left over from one test would upset the exact counts expected in the next.
int live_documents = 0;
int live_views = 0;

// Command k is handled by every level from k on (0 view .. 4 application),
// so the level that runs it is the first one on the route.
constexpr UINT kFirstRouted = 40000;
// This and the ids below lie outside the range 40000 to 40004, so no ON_COMMAND_RANGE entry picks
// them up.
constexpr UINT kDisabled = 40010;   // the view disables it; the app would run it
constexpr UINT kChecked = 40011;    // the document checks it
constexpr UINT kNoHandler = 40012;  // nobody handles it
constexpr UINT kRadio = 40013;      // the application sets a radio mark
constexpr UINT kResource = 500;

// Stores the offset from the first routed id: 40001 handled by the document becomes "doc:1".
void Record(const char* level, UINT id) {
  handled.push_back(std::string(level) + ":" + std::to_string(id - kFirstRouted));
}

// The range includes both ends, so a level also covers the commands of the levels before it. Level
// 2 takes 40000 to 40002, but only 40002 gets that far, because the view and the document stop the
// other two.
#define ROUTED_LEVEL(level) ON_COMMAND_RANGE(kFirstRouted, kFirstRouted + (level), OnRouted)

// Level 1 of the route. The template creates it through its runtime class, which is why it needs
// DYNCREATE.
class TestDoc : public CDocument {
  DECLARE_DYNCREATE(TestDoc)

 public:
  TestDoc() { ++live_documents; }
  ~TestDoc() override { --live_documents; }
  BOOL OnOpenDocument(LPCSTR) override { return TRUE; }  // page windows open by name
  void OnRouted(UINT id) { Record("doc", id); }
  void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
ROUTED_LEVEL(1)
ON_UPDATE_COMMAND_UI(kChecked, OnUpdateChecked)
END_MESSAGE_MAP()

class TestView : public CScrollView {
  DECLARE_DYNCREATE(TestView)

 public:
  TestView() { ++live_views; }
  ~TestView() override { --live_views; }
  void OnDraw(CDC*) override {}
  void OnInitialUpdate() override {
    CScrollView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, SIZE{2000, 3000}, SIZE{400, 500}, SIZE{10, 20});
    // Lets a test show that opening a window gives its view the first update exactly once.
    ++initial_updates;
  }
  void OnRouted(UINT id) { Record("view", id); }
  // Only the look of the command is handled here, not the command itself; the application holds
  // the handler that would run.
  void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
  int initial_updates = 0;
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestView, CScrollView)
BEGIN_MESSAGE_MAP(TestView, CScrollView)
ROUTED_LEVEL(0)
ON_UPDATE_COMMAND_UI(kDisabled, OnUpdateDisabled)
END_MESSAGE_MAP()

class TestChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(TestChild)

 public:
  void OnRouted(UINT id) { Record("child", id); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(TestChild, CMDIChildWnd)
ROUTED_LEVEL(2)
END_MESSAGE_MAP()

// The toolbar: a routed command, then buttons for the update-handler cases.
const UINT kToolbarButtons[] = {kFirstRouted, ID_SEPARATOR, kDisabled, kChecked, kNoHandler, kRadio};
// The 6 is the length of kToolbarButtons with the separator counted, and must change with that
// array.
const AFX_TOOLBAR_RESOURCE kToolbars[] = {{kResource, 16, 16, kToolbarButtons, 6}};
// The leading separator makes the pane for messages; the key indicators follow it.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};

class TestMain : public CMDIFrameWnd {
 public:
  CToolBar toolbar;
  CStatusBar status_bar;
  void OnRouted(UINT id) { Record("main", id); }

 protected:
  // The bars are made after the base class has done its part of the creation. Returning -1 makes
  // window creation fail, which shows up as a failed LoadFrame in SetUp.
  int OnCreate(LPCREATESTRUCTA cs) {
    if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
    if (!toolbar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP) || !toolbar.LoadToolBar(kResource) ||
        !status_bar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM) ||
        !status_bar.SetIndicators(kIndicators, 3)) {
      return -1;
    }
    toolbar.EnableToolTips(TRUE);
    // Lays the frame out again now that the bars exist, so that the MDI client gives up the space
    // they take.
    RecalcLayout();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestMain, CMDIFrameWnd)
ON_WM_CREATE()
ROUTED_LEVEL(3)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp("Routing test") {}
  void OnRouted(UINT id) { Record("app", id); }
  void OnDisabledCommand() { handled.push_back("app:disabled"); }
  void OnUpdateRadio(CCmdUI* ui) { ui->SetRadio(TRUE); }
  DECLARE_MESSAGE_MAP()
};
// There is a command handler for kDisabled but no update handler, so the application by itself
// leaves that command enabled.
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ROUTED_LEVEL(4)
ON_COMMAND(kDisabled, OnDisabledCommand)
ON_UPDATE_COMMAND_UI(kRadio, OnUpdateRadio)
END_MESSAGE_MAP()

const winres::Menu kMenu{{
    {MF_POPUP,
     0,
     "File",
     {{MF_STRING, kFirstRouted + 4, "Route"}, {MF_SEPARATOR}, {MF_STRING, ID_APP_EXIT, "Exit"}}},
    {MF_POPUP,
     0,
     "View",
     {{MF_STRING, ID_VIEW_TOOLBAR, "Toolbar"},
      {MF_STRING, ID_VIEW_STATUS_BAR, "Status bar"},
      {MF_STRING, kDisabled, "Disabled"},
      {MF_STRING, kChecked, "Checked"},
      {MF_STRING, kNoHandler, "Nobody"},
      {MF_STRING, kRadio, "Radio"}}},
}};
// The first entry matches a virtual key with Ctrl held and the second a plain character. One is
// therefore met by WM_KEYDOWN and the other by WM_CHAR.
const winres::Accelerators kAccelerators{
    {{FVIRTKEY | FCONTROL, 'O', kFirstRouted + 4}, {0, '+', kFirstRouted}}};

// Runs each test against a whole program with two open page windows. Tests act through menus,
// buttons, keys or posted commands, pump the queue, then read the handled list or the state of the
// windows.
class MdiProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    handled.clear();
    winplat::ResetKeyboardState();
    // The menu, accelerators and toolbar are registered before LoadFrame, because the frame and
    // its OnCreate look them up by kResource.
    winres::RegisterMenu(kResource, &kMenu);
    winres::RegisterAccelerators(kResource, &kAccelerators);
    AfxRegisterToolBarResources(kToolbars, 1);
    app_ = std::make_unique<TestApp>();
    app_->AddDocTemplate(new CMultiDocTemplate(kResource, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestChild),
                                               RUNTIME_CLASS(TestView)));
    // No delete matches this new: TearDown destroys the window, and the frame object goes with it.
    main_ = new TestMain;
    ASSERT_TRUE(main_->LoadFrame(kResource, WS_OVERLAPPEDWINDOW));
    app_->m_pMainWnd = main_;
    main_->MoveWindow(0, 0, 801, 651);
    main_->ShowWindow(SW_SHOW);
    // One name has directories and the other has none, which covers both forms of title. Window2
    // is opened last, so it is the active window when a test begins.
    doc1_ = app_->OpenDocumentFile("/pages/Window1");
    doc2_ = app_->OpenDocumentFile("Window2");
    ASSERT_NE(doc1_, nullptr);
    ASSERT_NE(doc2_, nullptr);
    ASSERT_TRUE(op_.RunUntilIdle());
  }

  void TearDown() override {
    // The pointer is already null when the test itself has made the program exit.
    if (app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
    MSG msg;
    // Empties the queue, including a WM_QUIT left by the main window, so that the next test's
    // message loop does not end at once.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    // The application goes only after its windows have been destroyed and their messages drained.
    app_.reset();
    winres::RegisterMenu(kResource, nullptr);
    winres::RegisterAccelerators(kResource, nullptr);
    winplat::ResetKeyboardState();
  }

  TestView* ViewOf(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    // The cast holds because the one template registered in SetUp names TestView as its view
    // class. Each document here has a single view, so the first is the one wanted.
    return static_cast<TestView*>(doc->GetNextView(pos));
  }

  // Posts a menu command and pumps until the queue is empty.
  void Post(UINT id) {
    // A zero high word and a zero lParam are what a menu choice sends, so this takes the same
    // route as a real one.
    main_->PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(op_.RunUntilIdle());
  }

  // Looking up by command also searches the popups, so the id is enough without knowing which menu
  // holds the item.
  UINT ItemState(UINT id) { return ::GetMenuState(::GetMenu(main_->m_hWnd), id, MF_BYCOMMAND); }

  automation::Operator op_;
  std::unique_ptr<TestApp> app_;
  // The main window's client area, in screen coordinates.
  RECT FrameClientOnScreen() const {
    // A client rectangle starts at 0,0, so its right and bottom are a width and a height. Adding
    // the screen position of that corner gives the screen edges: a corner at 10,30 and a width of
    // 780 give a right edge of 790.
    RECT area{};
    ::GetClientRect(main_->m_hWnd, &area);
    POINT corner{0, 0};
    ::ClientToScreen(main_->m_hWnd, &corner);
    return RECT{corner.x, corner.y, corner.x + area.right, corner.y + area.bottom};
  }
  TestMain* main_ = nullptr;
  CDocument* doc1_ = nullptr;
  CDocument* doc2_ = nullptr;
};

TEST_F(MdiProgram, TemplateMakesDocumentFrameAndViewPerWindow) {
  EXPECT_EQ(live_documents, 2);
  EXPECT_EQ(live_views, 2);
  EXPECT_STREQ(doc1_->GetTitle(), "Window1");  // the last part of the path
  EXPECT_STREQ(doc1_->GetPathName(), "/pages/Window1");
  EXPECT_STREQ(doc2_->GetTitle(), "Window2");
  // Follows the links both ways, from document to view and back, and then from the active child to
  // its document.
  TestView* view1 = ViewOf(doc1_);
  ASSERT_NE(view1, nullptr);
  EXPECT_EQ(view1->GetDocument(), doc1_);
  EXPECT_EQ(view1->initial_updates, 1);
  auto* child2 = main_->MDIGetActive();
  ASSERT_NE(child2, nullptr);
  EXPECT_EQ(child2->GetActiveDocument(), doc2_);  // the newest window is active
  EXPECT_EQ(main_->GetActiveDocument(), doc2_);
  char title[32];
  ::GetWindowTextA(child2->m_hWnd, title, sizeof title);
  EXPECT_STREQ(title, "Window2");
  // The bars take the top and bottom; the MDI client the rest.
  RECT client{}, toolbar{}, status{};
  ::GetWindowRect(main_->m_hWndMDIClient, &client);
  ::GetWindowRect(main_->toolbar, &toolbar);
  ::GetWindowRect(main_->status_bar, &status);
  // 26 pixels in all: 22 for the button and 4 more for the bar around it.
  EXPECT_EQ(toolbar.bottom - toolbar.top, 16 + 6 + 4) << "16-pixel images make 22-pixel buttons";
  EXPECT_EQ(client.top, toolbar.bottom);
  EXPECT_EQ(client.bottom, status.top);
  const RECT area = FrameClientOnScreen();
  EXPECT_EQ(status.bottom, area.bottom);
  EXPECT_EQ(client.right, area.right);
}

TEST_F(MdiProgram, CommandsGoViewDocumentChildMainApplicationInThatOrder) {
  // The queue is emptied after each post. One entry per command also shows that the first handler
  // stops the route, since 40000 is in the range of all five levels.
  for (UINT level = 0; level <= 4; ++level) Post(kFirstRouted + level);
  EXPECT_EQ(handled, (std::vector<std::string>{"view:0", "doc:1", "child:2", "main:3", "app:4"}));
}

TEST_F(MdiProgram, ACommandDisabledByItsUpdateHandlerDoesNotRun) {
  // The application does have a handler for this id, so an empty list shows that the update
  // handler was asked before the command ran.
  Post(kDisabled);
  EXPECT_TRUE(handled.empty());
  // Nor through the menu: the item is greyed and no command is sent.
  EXPECT_FALSE(winplat::ChooseMenuItem(main_->m_hWnd, kDisabled));
  ASSERT_TRUE(op_.RunUntilIdle());
  EXPECT_TRUE(handled.empty());
}

TEST_F(MdiProgram, MenuItemsFollowTheUpdateHandlersWhenTheirPopupOpens) {
  // The File popup is used first, to show that an item that is enabled does send its command, here
  // to the last level of the route.
  ASSERT_TRUE(winplat::ChooseMenuItem(main_->m_hWnd, kFirstRouted + 4));
  ASSERT_TRUE(op_.RunUntilIdle());
  EXPECT_EQ(handled, std::vector<std::string>{"app:4"});
  // Opening View ran the update handlers of its items.
  main_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(::GetSubMenu(::GetMenu(main_->m_hWnd), 1)),
                     1);
  // The view's handler greys this item although the application could run the command: the first
  // level to answer the update decides.
  EXPECT_TRUE(ItemState(kDisabled) & MF_GRAYED);
  EXPECT_TRUE(ItemState(kNoHandler) & MF_GRAYED);  // no handler anywhere
  EXPECT_FALSE(ItemState(kChecked) & MF_GRAYED);   // its own update handler leaves it enabled
  EXPECT_TRUE(ItemState(kChecked) & MF_CHECKED);
  // A radio mark is reported through the same MF_CHECKED flag as an ordinary check.
  EXPECT_TRUE(ItemState(kRadio) & MF_CHECKED);
  EXPECT_TRUE(ItemState(ID_VIEW_TOOLBAR) & MF_CHECKED);
  EXPECT_FALSE(ItemState(ID_APP_EXIT) & MF_GRAYED);
}

TEST_F(MdiProgram, TheToolbarItemHidesTheBarAndClearsItsCheck) {
  ASSERT_TRUE(winplat::ChooseMenuItem(main_->m_hWnd, ID_VIEW_TOOLBAR));
  ASSERT_TRUE(op_.RunUntilIdle());
  EXPECT_FALSE(main_->toolbar.IsWindowVisible());
  RECT client{};
  ::GetWindowRect(main_->m_hWndMDIClient, &client);
  EXPECT_EQ(client.top, FrameClientOnScreen().top);  // the client took the bar's place
  // Check marks are refreshed when a popup opens, so the View popup, at position 1, is opened
  // again before its items are read.
  main_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(::GetSubMenu(::GetMenu(main_->m_hWnd), 1)),
                     1);
  EXPECT_FALSE(ItemState(ID_VIEW_TOOLBAR) & MF_CHECKED);
  EXPECT_TRUE(ItemState(ID_VIEW_STATUS_BAR) & MF_CHECKED);
  // The same item toggles, so choosing it a second time shows the bar again.
  ASSERT_TRUE(winplat::ChooseMenuItem(main_->m_hWnd, ID_VIEW_TOOLBAR));
  ASSERT_TRUE(op_.RunUntilIdle());
  EXPECT_TRUE(main_->toolbar.IsWindowVisible());
  ::GetWindowRect(main_->m_hWndMDIClient, &client);
  RECT toolbar{};
  ::GetWindowRect(main_->toolbar, &toolbar);
  EXPECT_EQ(client.top, toolbar.bottom) << "the bar has its place back";

  // The status bar likewise, from the bottom.
  ASSERT_TRUE(winplat::ChooseMenuItem(main_->m_hWnd, ID_VIEW_STATUS_BAR));
  ASSERT_TRUE(op_.RunUntilIdle());
  EXPECT_FALSE(main_->status_bar.IsWindowVisible());
  ::GetWindowRect(main_->m_hWndMDIClient, &client);
  EXPECT_EQ(client.bottom, FrameClientOnScreen().bottom);
  main_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(::GetSubMenu(::GetMenu(main_->m_hWnd), 1)),
                     1);
  EXPECT_FALSE(ItemState(ID_VIEW_STATUS_BAR) & MF_CHECKED);
}

TEST_F(MdiProgram, ToolbarButtonsFollowTheUpdateHandlersAtIdle) {
  CToolBar& bar = main_->toolbar;
  // Buttons are looked up by id because the separator takes an index too: kDisabled is at index 2,
  // not 1.
  auto style = [&](UINT id) { return bar.GetButtonStyle(bar.CommandToIndex(id)); };
  auto press = [&](UINT id) {
    RECT r{};
    bar.GetItemRect(bar.CommandToIndex(id), &r);
    // Both mouse messages go to the middle of the button, since a click counts only if the button
    // is released where it was pressed.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    bar.SendMessage(WM_LBUTTONUP, 0, at);
    ASSERT_TRUE(op_.RunUntilIdle());
  };
  app_->OnIdle(0);  // what the message loop does once its queue is empty
  EXPECT_FALSE(style(kFirstRouted) & TBBS_DISABLED) << "the view handles it";
  EXPECT_TRUE(style(kDisabled) & TBBS_DISABLED) << "the view's update handler disables it";
  EXPECT_TRUE(style(kChecked) & TBBS_CHECKED) << "the document checks it";
  EXPECT_FALSE(style(kChecked) & TBBS_DISABLED) << "an update handler that only checks leaves it enabled";
  EXPECT_TRUE(style(kNoHandler) & TBBS_DISABLED) << "nobody handles it";
  EXPECT_TRUE(style(kRadio) & TBBS_CHECKED) << "the application's radio mark";

  // One of these has a handler in the application and the other has none; being disabled must stop
  // both.
  press(kDisabled);
  press(kNoHandler);
  EXPECT_TRUE(handled.empty()) << "a disabled button runs nothing, though the application has a handler";
  press(kFirstRouted);
  EXPECT_EQ(handled, std::vector<std::string>{"view:0"}) << "a button's command takes the menu's route";

  // Without page windows no view or document answers: the first button's
  // command reaches the main frame, the document's button is disabled.
  app_->CloseAllDocuments(FALSE);
  ASSERT_TRUE(op_.RunUntilIdle());
  app_->OnIdle(0);
  // Only the document had an entry for this id, so with no document open it is like a command that
  // nobody handles.
  EXPECT_TRUE(style(kChecked) & TBBS_DISABLED);
  EXPECT_FALSE(style(kDisabled) & TBBS_DISABLED) << "the application handles it once no view disables it";
  handled.clear();
  press(kDisabled);
  // The main frame's range starts at 40000 as well, so it is the first level left that handles
  // this command.
  press(kFirstRouted);
  EXPECT_EQ(handled, (std::vector<std::string>{"app:disabled", "main:0"}));
}

TEST_F(MdiProgram, CommandsFollowTheActiveWindowAndMdiNextCyclesThem) {
  auto* first_active = main_->MDIGetActive();
  main_->MDINext();
  auto* second_active = main_->MDIGetActive();
  EXPECT_NE(second_active, first_active);
  // Window2 was active, so one step leads to the other window and its document.
  EXPECT_EQ(main_->GetActiveDocument(), doc1_);
  main_->MDINext();
  EXPECT_EQ(main_->MDIGetActive(), first_active);  // two windows: back after two steps
  // Activating a window directly must move the active view too, not only the active child.
  main_->MDIActivate(second_active);
  EXPECT_EQ(main_->GetActiveView(), ViewOf(doc1_));
}

TEST_F(MdiProgram, AcceleratorsOfTheFrameTurnKeysIntoCommands) {
  HWND view = ViewOf(doc2_)->m_hWnd;
  // A posted key message does not change the keyboard state, so Ctrl is set by hand. It stays down
  // until the queue has been pumped, because the state is read when the message is translated.
  winplat::SetKeyDown(VK_CONTROL, true);
  ::PostMessageA(view, WM_KEYDOWN, 'O', 0);
  ASSERT_TRUE(op_.RunUntilIdle());
  winplat::SetKeyDown(VK_CONTROL, false);
  ::PostMessageA(view, WM_CHAR, '+', 0);
  ASSERT_TRUE(op_.RunUntilIdle());
  EXPECT_EQ(handled, (std::vector<std::string>{"app:4", "view:0"}));
}

TEST_F(MdiProgram, ClosingAWindowClosesItsDocumentAndExitClosesAll) {
  auto* child = main_->MDIGetActive();
  // Closing the child destroys its view, and the document closes because that was its last one.
  child->SendMessage(WM_CLOSE);
  EXPECT_EQ(live_documents, 1);
  EXPECT_EQ(live_views, 1);
  EXPECT_EQ(main_->GetActiveDocument(), doc1_);
  ASSERT_TRUE(winplat::ChooseMenuItem(main_->m_hWnd, ID_APP_EXIT));
  MSG msg;
  ASSERT_TRUE(op_.RunUntil([] { return live_documents == 0; }));
  EXPECT_EQ(live_views, 0);
  // TearDown relies on this being cleared, as it would otherwise destroy the window a second time.
  EXPECT_EQ(app_->m_pMainWnd, nullptr);
  // The loop reads the whole queue rather than stopping at the first message, as others may come
  // before WM_QUIT.
  bool quit = false;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) quit = quit || msg.message == WM_QUIT;
  EXPECT_TRUE(quit);  // the main window going ends the message loop
}

TEST_F(MdiProgram, WindowPlacementOfTheFrameRoundTrips) {
  WINDOWPLACEMENT wp{};
  // The length has to be filled in before the call, which uses it to check the structure.
  wp.length = sizeof wp;
  ASSERT_TRUE(main_->GetWindowPlacement(&wp));
  // This is the position for the restored window. It is kept apart from the maximized size, so it
  // must come back unchanged even though the window is then shown maximized.
  wp.rcNormalPosition = RECT{50, 60, 850, 660};
  wp.showCmd = SW_SHOWMAXIMIZED;
  ASSERT_TRUE(main_->SetWindowPlacement(&wp));
  WINDOWPLACEMENT back{};
  back.length = sizeof back;
  ASSERT_TRUE(main_->GetWindowPlacement(&back));
  EXPECT_EQ(back.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(back.rcNormalPosition.left, 50);
  EXPECT_EQ(back.rcNormalPosition.bottom, 660);
  EXPECT_TRUE(main_->IsZoomed());
}

}  // namespace
