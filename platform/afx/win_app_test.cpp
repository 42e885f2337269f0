/*
 * Checks the application object from outside: profile values written to the registry and read
 * back, and the path through AfxWinMain for a start that succeeds and one that fails. The two
 * application classes create a real frame window in InitInstance, and the frame's log shows which
 * messages were consumed before dispatch and which reached a handler.
 */
#include <afx/afx.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class ScratchRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so this must be a writable array.
    char base[] = "/tmp/scandesk-afx-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    folder_ = base;
    setenv("SCANDESK_REGISTRY_USER", (folder_ + "/user.reg").c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
};

TEST_F(ScratchRegistry, ProfileValuesRoundTrip) {
  CWinApp app("Pagedesk for QX-335k/770k");
  EXPECT_EQ(app.GetProfileInt("", "WriteLog", 7), 7u) << "no registry key set yet";
  app.SetRegistryKey("Tarsk Electronics Inc.");
  EXPECT_EQ(app.GetProfileInt("Connection", "Method", 1), 1u);
  EXPECT_STREQ(app.GetProfileString("Settings", "WindowPos", "none"), "none");
  ASSERT_TRUE(app.WriteProfileInt("Connection", "Method", 4));
  ASSERT_TRUE(app.WriteProfileString("Connection", "Serial", "QX-0042"));
  ASSERT_TRUE(app.WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,-1,-1,10,20,810,620"));
  EXPECT_EQ(app.GetProfileInt("Connection", "Method", 1), 4u);
  EXPECT_STREQ(app.GetProfileString("Connection", "Serial"), "QX-0042");
  EXPECT_STREQ(app.GetProfileString("Settings", "WindowPos"), "0,1,-1,-1,-1,-1,10,20,810,620");
  EXPECT_EQ(app.GetProfileInt("Connection", "Serial", 9), 9u) << "a text is not an int";
  EXPECT_EQ(AfxGetApp(), &app);
}

enum : UINT { ID_PING = 500 };

class Frame : public CWnd {
 public:
  std::vector<std::string> log;
  UINT swallow = 0;  // a message the frame consumes in pre-translation

  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == swallow) {
      log.push_back("swallowed");
      return TRUE;
    }
    return FALSE;
  }

 protected:
  // The quit code given here travels through WM_QUIT and Run to become AfxWinMain's result.
  void OnPing() {
    log.push_back("ping");
    ::PostQuitMessage(3);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Frame, CWnd)
ON_COMMAND(ID_PING, OnPing)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
 public:
  Frame frame;
  int idles = 0;
  BOOL InitInstance() override {
    if (!frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr))
      return FALSE;
    m_pMainWnd = &frame;
    // Both messages wait in the queue until Run starts. Pre-translation swallows the first; the
    // second is dispatched to OnPing, which fixes the order of the log.
    frame.swallow = WM_APP + 1;
    frame.PostMessage(WM_APP + 1);
    frame.PostMessage(WM_COMMAND, ID_PING);
    return TRUE;
  }
  BOOL OnIdle(LONG count) override {
    ++idles;
    // TRUE for counts 0 and 1 and FALSE for 2, so an undisturbed idle period has three calls
    // before Run blocks.
    return count < 2;
  }
};

TEST(WinApp, RunDispatchesUntilQuitAndReturnsItsCode) {
  TestApp app;
  EXPECT_EQ(AfxWinMain(&app), 3);
  EXPECT_EQ(app.frame.log, (std::vector<std::string>{"swallowed", "ping"}));
  EXPECT_EQ(AfxGetMainWnd(), &app.frame);
  // Run returns without destroying the main window, so the frame still has its handle here.
  app.frame.DestroyWindow();
}

class FailingApp : public CWinApp {
 public:
  Frame frame;
  BOOL InitInstance() override {
    frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr);
    // The main window must be recorded before the failure is reported, because AfxWinMain destroys
    // only what m_pMainWnd points to.
    m_pMainWnd = &frame;
    return FALSE;
  }
};

TEST(WinApp, FailedInitInstanceDestroysTheMainWindow) {
  FailingApp app;
  AfxWinMain(&app);
  EXPECT_EQ(app.frame.m_hWnd, nullptr);
}

}  // namespace
