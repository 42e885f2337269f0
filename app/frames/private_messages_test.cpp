// The main window's private messages: which way each one takes (its handler or
// the pre-translation) and what reaches the application object, with a double
// of the application's handlers.
#include "app/application/app_messages.h"
#include "app/application/test_app.h"
#include "app/frames/main_frame.h"
#include "app/testing/app_test_environment.h"

#include <afx/dialog.h>
#include <operator/operator.h>
#include <win/dialog_template.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using app_testing::AppTestEnvironment;

// The application object with its message handlers noting every call: the
// handler's name and its arguments.
class RecordingApp : public CTestApp {
 public:
  struct Call {
    std::string handler;
    const void* pointer = nullptr;
    long long number = 0;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  // Set while a batch page is handled: was the worker's event still unset?
  HANDLE page_event = nullptr;
  bool event_unset_during_handler = false;

  void OnPageScanned(PageMessage* message, int status) override {
    calls.push_back({"OnPageScanned", message, status});
  }
  void OnBatchPage(PageMessage* message, int status) override {
    calls.push_back({"OnBatchPage", message, status});
    if (page_event) event_unset_during_handler = WaitForSingleObject(page_event, 0) == WAIT_TIMEOUT;
    // The page is dropped here: its blocks go, as a failing page's do.
    if (message) {
      delete message->micr;
      delete message->record;
      delete message;
    }
  }
  void OnMicrCorrected(const char* text, WPARAM wparam) override {
    calls.push_back(
        {"OnMicrCorrected:" + std::string(text ? text : ""), nullptr, static_cast<long long>(wparam)});
  }
  void OnMicrNext() override { calls.push_back({"OnMicrNext"}); }
  void OnMicrPrev() override { calls.push_back({"OnMicrPrev"}); }
  void OnPanelStart(BOOL held) override { calls.push_back({"OnPanelStart", nullptr, held}); }
  void OnPanelStop(BOOL held) override { calls.push_back({"OnPanelStop", nullptr, held}); }
  void OnPanelDoubleFeed(BOOL held) override { calls.push_back({"OnPanelDoubleFeed", nullptr, held}); }
};

using Call = RecordingApp::Call;

constexpr UINT kPopupTemplate = 9201;

// A modeless dialog owned by the main window that notes the panel buttons it
// is given, as the scanner's dialogs take them.
class PanelDialog : public CDialog {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> received;

 protected:
  LRESULT OnPanel(WPARAM action, LPARAM button) {
    received.emplace_back(action, button);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PanelDialog, CDialog)
ON_MESSAGE(WM_APP_PANELEVENT, OnPanel)
END_MESSAGE_MAP()

class PrivateMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.InstallDriver(app_testing::kDriver);
    op_.SetStrict(true);
    app_ = std::make_unique<RecordingApp>();
    ASSERT_TRUE(app_->InitInstance());
    frame_ = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
    ASSERT_NE(frame_, nullptr);
    ASSERT_TRUE(op_.RunUntilIdle());
    app_->calls.clear();
  }
  void TearDown() override {
    if (app_ && app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    app_.reset();
  }
  HWND main() const { return frame_->m_hWnd; }
  // Pumps the user-interface thread, pre-translation included, until the
  // handlers have been called `count` times.
  void PumpUntilCalls(std::size_t count) {
    ASSERT_TRUE(op_.RunUntil([&] { return app_->calls.size() >= count; }, 5000));
    ASSERT_TRUE(op_.RunUntilIdle());
  }

  AppTestEnvironment env_;
  automation::Operator op_;
  std::unique_ptr<RecordingApp> app_;
  CMainFrame* frame_ = nullptr;
};

TEST_F(PrivateMessages, SentScanBatchEndAndCorrectionReachTheirHandlersFromAWorker) {
  PageMessage message{};
  char corrected[] = "T021000021T 0012345678O";
  LRESULT results[3] = {-1, -1, -1};
  std::thread worker([&] {
    results[0] = SendMessageA(main(), WM_APP_SCANPAGE, 7, reinterpret_cast<LPARAM>(&message));
    results[1] = SendMessageA(main(), WM_APP_BATCHEND, 12, 0);
    results[2] = SendMessageA(main(), WM_APP_MICRCORRECTED, 3, reinterpret_cast<LPARAM>(corrected));
  });
  // The worker's sends run while this thread pumps.
  PumpUntilCalls(3);
  worker.join();
  EXPECT_EQ(app_->calls, (std::vector<Call>{{"OnPageScanned", &message, 7},
                                            {"OnBatchPage", nullptr, 12},
                                            {"OnMicrCorrected:T021000021T 0012345678O", nullptr, 3}}));
  for (LRESULT result : results) EXPECT_EQ(result, 0);
}

TEST_F(PrivateMessages, PostedMessagesUpToPreviousAreHandledByPreTranslationOnly) {
  PageMessage message{};
  char corrected[] = "123";
  // Posted, each is handled once, by the pre-translation.
  ASSERT_TRUE(PostMessageA(main(), WM_APP_MICRNEXT, 0, 0));
  ASSERT_TRUE(PostMessageA(main(), WM_APP_MICRPREV, 0, 0));
  ASSERT_TRUE(PostMessageA(main(), WM_APP_SCANPAGE, 0, reinterpret_cast<LPARAM>(&message)));
  ASSERT_TRUE(PostMessageA(main(), WM_APP_BATCHEND, 6, 0));
  ASSERT_TRUE(PostMessageA(main(), WM_APP_MICRCORRECTED, 0, reinterpret_cast<LPARAM>(corrected)));
  PumpUntilCalls(5);
  EXPECT_EQ(app_->calls, (std::vector<Call>{{"OnMicrNext"},
                                            {"OnMicrPrev"},
                                            {"OnPageScanned", &message, 0},
                                            {"OnBatchPage", nullptr, 6},
                                            {"OnMicrCorrected:123", nullptr, 0}}));

  // Next and Previous have no window-procedure handler: sent straight to the
  // window they reach nobody.
  app_->calls.clear();
  EXPECT_EQ(SendMessageA(main(), WM_APP_MICRNEXT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(main(), WM_APP_MICRPREV, 0, 0), 0);
  EXPECT_TRUE(app_->calls.empty());

  // The pre-translation consumes exactly WM_APP+1 to WM_APP+5.
  for (UINT message_id = WM_APP; message_id <= WM_APP + 8; ++message_id) {
    MSG msg{main(), message_id, 0, 0, 0, {}};
    app_->calls.clear();
    const bool consumed = frame_->PreTranslateMessage(&msg) != FALSE;
    EXPECT_EQ(consumed, message_id >= WM_APP + 1 && message_id <= WM_APP + 5) << message_id - WM_APP;
    if (message_id == WM_APP_SCANPAGE || message_id == WM_APP_BATCHEND ||
        message_id == WM_APP_MICRCORRECTED) {
      EXPECT_EQ(app_->calls.size(), 1u);
    }
  }
}

TEST_F(PrivateMessages, PanelButtonsGoToAnOpenDialogOrElseToTheApplication) {
  struct Case {
    WPARAM action;
    LPARAM button;
    std::vector<Call> expected;
  };
  const Case cases[] = {
      {1, 1, {{"OnPanelStart", nullptr, FALSE}}},
      {2, 1, {{"OnPanelStart", nullptr, TRUE}}},
      {1, 2, {{"OnPanelStop", nullptr, FALSE}}},
      {2, 2, {{"OnPanelStop", nullptr, TRUE}}},
      {3, 4, {{"OnPanelDoubleFeed", nullptr, FALSE}}},
      {2, 4, {{"OnPanelDoubleFeed", nullptr, TRUE}}},
      {1, 3, {}},
      {2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << " button " << c.button);
    app_->calls.clear();
    ASSERT_TRUE(PostMessageA(main(), WM_APP_PANELEVENT, c.action, c.button));
    ASSERT_TRUE(op_.RunUntilIdle());
    EXPECT_EQ(app_->calls, c.expected);
  }

  // With a dialog of the program open, the dialog has the button, unchanged.
  DialogTemplate popup{kPopupTemplate,
                       nullptr,
                       "Panel",
                       WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME,
                       0,
                       {0, 0, 120, 60},
                       "MS Shell Dlg",
                       8,
                       {{IDCANCEL, "Button", WS_TABSTOP, {10, 10, 50, 14}, "Cancel"}}};
  winres::RegisterDialogTemplate(popup);
  PanelDialog dialog;
  ASSERT_TRUE(dialog.Create(kPopupTemplate, frame_));
  ASSERT_EQ(GetLastActivePopup(main()), dialog.m_hWnd);
  app_->calls.clear();
  ASSERT_TRUE(PostMessageA(main(), WM_APP_PANELEVENT, 2, 1));
  ASSERT_TRUE(PostMessageA(main(), WM_APP_PANELEVENT, 1, 4));
  ASSERT_TRUE(op_.RunUntil([&] { return dialog.received.size() >= 2; }, 5000));
  EXPECT_EQ(dialog.received, (std::vector<std::pair<WPARAM, LPARAM>>{{2, 1}, {1, 4}}));
  EXPECT_TRUE(app_->calls.empty());

  // Once it is gone, the application has the buttons again.
  dialog.DestroyWindow();
  ASSERT_TRUE(PostMessageA(main(), WM_APP_PANELEVENT, 1, 2));
  PumpUntilCalls(1);
  EXPECT_EQ(app_->calls, (std::vector<Call>{{"OnPanelStop", nullptr, FALSE}}));
  winres::UnregisterDialogTemplate(kPopupTemplate);
}

TEST_F(PrivateMessages, ABatchPageReleasesItsWorkerOnlyAfterTheHandlerReturned) {
  // A page and a page the handler drops: the worker is let go either way.
  for (int status : {0, 19}) {
    SCOPED_TRACE(status);
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    BatchPageWait wait{status, event};
    auto* message = new PageMessage{new PageRecord{}, status ? new MicrText{"T1T"} : nullptr};
    app_->calls.clear();
    app_->page_event = event;
    app_->event_unset_during_handler = false;
    DWORD waited = WAIT_FAILED;
    std::thread worker([&] {
      if (!PostMessageA(main(), WM_APP_BATCHPAGE, reinterpret_cast<WPARAM>(&wait),
                        reinterpret_cast<LPARAM>(message)))
        return;
      waited = WaitForSingleObject(event, 5000);
    });
    PumpUntilCalls(1);
    worker.join();
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_EQ(app_->calls, (std::vector<Call>{{"OnBatchPage", message, status}}));
    EXPECT_TRUE(app_->event_unset_during_handler);
    app_->page_event = nullptr;
    CloseHandle(event);
  }
}

}  // namespace
