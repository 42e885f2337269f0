// A test fixture that starts the program as the framework does, with the
// simulated driver installed in a private world and the operator answering in
// strict mode, and ends it afterwards.
#pragma once

#include "app/application/test_app.h"
#include "app/frames/main_frame.h"
#include "app/testing/app_test_environment.h"

#include <operator/operator.h>

#include <gtest/gtest.h>

#include <memory>

namespace app_testing {

class RunningProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.InstallDriver(kDriver);
    hooks_ = std::make_unique<DriverHooks>(env_.InstalledDriverPath());
    ASSERT_TRUE(hooks_->loaded());
    op_.SetStrict(true);
  }
  void TearDown() override { End(); }

  // Start-up with "View_Number" as given (null: absent).
  void Start(const char* view_number = nullptr) {
    if (view_number) {
      ASSERT_NE(CTestApp::WriteSetting("General Settings", "View_Number", view_number), 0);
    }
    app_ = std::make_unique<CTestApp>();
    ASSERT_TRUE(app_->InitInstance());
    frame_ = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
    ASSERT_NE(frame_, nullptr);
  }
  // Closes what is still open, drops the quit its end posts, ends the program.
  void End() {
    if (app_ && app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    app_.reset();
    frame_ = nullptr;
  }

  AppTestEnvironment env_;
  std::unique_ptr<DriverHooks> hooks_;
  automation::Operator op_;
  std::unique_ptr<CTestApp> app_;
  CMainFrame* frame_ = nullptr;
};

}  // namespace app_testing
