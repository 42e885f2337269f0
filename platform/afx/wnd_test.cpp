/*
 * Follows CWnd objects and their windows through creation, message routing and destruction.
 * TestWnd logs each handler that runs, so the tests can compare the exact sequence a message
 * caused. The later tests cover windows made without CWnd: first a temporary wrapper stands for
 * them, then an attached object takes over, and either way the link must end with the window.
 */
#include <afx/afx.h>
#include <afx/wnd.h>
#include <afx/wnd_messages.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum : UINT { ID_ENABLED = 100, ID_DISABLED = 101, ID_BUTTON = 200, ID_UNHANDLED = 300 };

class TestWnd : public CWnd {
 public:
  std::vector<std::string> log;
  // Makes OnCreate return -1, which fails the creation.
  bool refuse_create = false;
  // Set by PostNcDestroy; the flag it points to must outlive the window.
  bool* deleted = nullptr;

 protected:
  int OnCreate(LPCREATESTRUCTA cs) {
    log.push_back(std::string("create ") + (cs->lpszName ? cs->lpszName : ""));
    return refuse_create ? -1 : CWnd::OnCreate(cs);
  }
  void OnSize(UINT kind, int cx, int cy) {
    log.push_back("size " + std::to_string(kind) + " " + std::to_string(cx) + "x" + std::to_string(cy));
  }
  void OnDestroy() {
    log.push_back("destroy");
    CWnd::OnDestroy();
  }
  void OnClose() {
    log.push_back("close");
    CWnd::OnClose();  // the default destroys the window
  }
  // The sum shows that both parameters reach the handler and that its result gets back: 40 and 2
  // give 42.
  LRESULT OnAppMessage(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
  void OnEnabled() { log.push_back("enabled"); }
  void OnDisabled() { log.push_back("disabled ran"); }
  void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
  void OnButton() { log.push_back("button"); }
  void OnCustomDraw(NMHDR* header, LRESULT* result) {
    log.push_back("notify " + std::to_string(header->idFrom));
    *result = 42;
  }
  // The last call after the window is gone. These objects live on the stack, so it records the
  // call and must not delete the object.
  void PostNcDestroy() override {
    if (deleted) *deleted = true;
  }
  DECLARE_MESSAGE_MAP()
};

// ID_DISABLED has both a command handler and an update handler; ID_UNHANDLED has no entry.
BEGIN_MESSAGE_MAP(TestWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_MESSAGE(WM_APP + 7, OnAppMessage)
ON_COMMAND(ID_ENABLED, OnEnabled)
ON_COMMAND(ID_DISABLED, OnDisabled)
ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
ON_CONTROL(BN_CLICKED, ID_BUTTON, OnButton)
ON_NOTIFY(static_cast<UINT>(-12), ID_BUTTON, OnCustomDraw)
END_MESSAGE_MAP()

TEST(Wnd, CreationMessagesReachTheObject) {
  TestWnd wnd;
  // The null class name makes PreCreateWindow fill in the framework's class, whose procedure
  // attaches the object at the first message. That is why WM_CREATE already reaches TestWnd.
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
  ASSERT_NE(wnd.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  ASSERT_GE(wnd.log.size(), 2u);
  EXPECT_EQ(wnd.log[0], "create main");
  // Of the 200 by 100 window, 8 pixels of width and 26 of height go to the frame and caption.
  EXPECT_EQ(wnd.log[1], "size 0 192x74") << "the client area inside the frame and caption";
  CString text;
  wnd.GetWindowText(text);
  EXPECT_STREQ(text, "main");
  EXPECT_EQ(wnd.SendMessage(WM_APP + 7, 40, 2), 42);
}

TEST(Wnd, RefusedCreateLeavesNoWindow) {
  TestWnd wnd;
  wnd.refuse_create = true;
  EXPECT_FALSE(wnd.CreateEx(0, nullptr, "x", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
}

TEST(Wnd, CommandsAndNotificationsFollowTheMap) {
  TestWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
  // Drops the entries logged during creation, so the comparison at the end sees only the messages
  // sent below.
  wnd.log.clear();
  wnd.SendMessage(WM_COMMAND, ID_ENABLED, 0);
  wnd.SendMessage(WM_COMMAND, ID_DISABLED, 0);  // its update handler disables it
  // A non-zero lParam marks the message as coming from a control, so OnCommand routes it by its
  // notification code and skips the update handler. The window's own handle serves as the sender.
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_BUTTON, BN_CLICKED), reinterpret_cast<LPARAM>(wnd.m_hWnd));
  wnd.SendMessage(WM_COMMAND, ID_UNHANDLED, 0);
  NMHDR header{wnd.m_hWnd, ID_BUTTON, static_cast<UINT>(-12)};
  // The 42 is written by OnCustomDraw through the result pointer that OnNotify passes along.
  EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, ID_BUTTON, reinterpret_cast<LPARAM>(&header)), 42);
  EXPECT_EQ(wnd.log, (std::vector<std::string>{"enabled", "button", "notify 200"}));
}

TEST(Wnd, CloseDestroysAndDetaches) {
  bool deleted = false;
  TestWnd wnd;
  wnd.deleted = &deleted;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
  // Kept separately because m_hWnd is null once the window has closed.
  HWND hwnd = wnd.m_hWnd;
  wnd.log.clear();
  // SendMessage returns only after the whole chain has run: OnClose, the base's destruction,
  // OnDestroy, then detaching and PostNcDestroy.
  wnd.SendMessage(WM_CLOSE);
  EXPECT_EQ(wnd.log, (std::vector<std::string>{"close", "destroy"}));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST(Wnd, WrapperForForeignWindowGoesWithIt) {
  TestWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
  // Created directly, with no CreateEx under way, so no object claims the window and its messages
  // go to DefWindowProcA. For a child window the menu argument carries the control id, here 7.
  HWND child = CreateWindowExA(0, CWnd::FrameworkClassName(), "child", WS_CHILD, 0, 0, 5, 5, parent.m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(7)), nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  CWnd* item = parent.GetDlgItem(7);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->m_hWnd, child);
  EXPECT_EQ(parent.GetDlgItem(7), item) << "one wrapper per window";
  EXPECT_EQ(item->GetParent(), &parent);
  CString text;
  parent.GetDlgItemText(7, text);
  EXPECT_STREQ(text, "child");
  parent.DestroyWindow();  // destroys the child and its wrapper (ASan checks the wrapper is freed)
  // Only the raw handle may be used now, as item points to a freed wrapper.
  EXPECT_FALSE(IsWindow(child));
}

TEST(Wnd, MemberTakesOverFromTemporaryWrapperAndLosesWindowWithIt) {
  // A window of a class that is not the framework's: only the window layer
  // sees its destruction.
  HWND hwnd =
      CreateWindowExA(0, "STATIC", "s", WS_OVERLAPPED, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  CWnd* temporary = CWnd::FromHandle(hwnd);
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr) << "a wrapper is not attached";

  CWnd member;
  ASSERT_TRUE(member.Attach(hwnd)) << "the wrapper does not stand in the way";
  // The permanent object takes precedence over the wrapper, which still exists beside it.
  EXPECT_EQ(CWnd::FromHandle(hwnd), &member);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &member);
  EXPECT_EQ(temporary->m_hWnd, hwnd) << "whoever holds the wrapper may still use it";
  CWnd other;
  EXPECT_FALSE(other.Attach(hwnd)) << "one permanent object per window";

  EXPECT_EQ(member.Detach(), hwnd);
  // With no permanent object left, the lookup finds the same wrapper again and makes no new one.
  EXPECT_EQ(CWnd::FromHandle(hwnd), temporary);
  ASSERT_TRUE(member.Attach(hwnd));
  // This class does not use AfxWndProc, so WndAttachment clears the member's handle and frees the
  // wrapper; temporary must not be used after this.
  ASSERT_TRUE(DestroyWindow(hwnd));
  EXPECT_EQ(member.m_hWnd, nullptr) << "the member hears of its window's end";
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
  // FromHandle checks IsWindow first and makes no wrapper for a dead handle.
  EXPECT_EQ(CWnd::FromHandle(hwnd), nullptr);
}

}  // namespace
