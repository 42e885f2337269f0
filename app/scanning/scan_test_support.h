// The program started with the simulated scanner for the scanning tests: an
// application object whose page handler can run a step of the test while the
// worker waits for it, a scanner object that can fail chosen calls, and the
// check that the driver got every page back exactly once.
#pragma once

#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/language/language_table.h"
#include "app/testing/running_program.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace scan_testing {

// The program's own application object, with hooks for the tests.
class ScanApp : public CTestApp {
 public:
  // Runs once, right after the first page of a scan was handled, while the
  // worker still waits in its send.
  std::function<void()> after_first_page;
  std::atomic<int> panel_starts{0};

  void OnPageScanned(PageMessage* message, int status) override {
    CTestApp::OnPageScanned(message, status);
    if (message && after_first_page) {
      auto step = std::move(after_first_page);
      after_first_page = nullptr;
      step();
    }
  }
  // Runs after every batch page was handled (not after the end message).
  std::function<void()> after_batch_page;
  // Runs after every end message of a batch worker was handled.
  std::function<void()> on_batch_end;
  void OnBatchPage(PageMessage* message, int status) override {
    CTestApp::OnBatchPage(message, status);
    if (message && after_batch_page) after_batch_page();
    if (!message && on_batch_end) on_batch_end();
  }
  void OnPanelStart(BOOL held) override {
    CTestApp::OnPanelStart(held);
    ++panel_starts;
  }
};

// Forwards every call to the real scanner object, except the ones a test
// makes fail: the MICR switch query, the OCR-length query, or a read made
// from inside a scanner event (the double-fed sheet); and it can give pages
// whose rows are too short for their width, which no window takes.
class FailingScanner : public CScanner {
 public:
  explicit FailingScanner(CScanner* real) : real_(real) {}
  ~FailingScanner() override { delete real_; }

  std::atomic<KdxResult> micr_query_result{0};
  std::atomic<KdxResult> ocr_length_result{0};
  std::atomic<KdxResult> nested_read_result{0};
  std::atomic<KdxResult> start_result{0};
  std::atomic<bool> unusable_pages{false};

  KdxResult Open() override { return real_->Open(); }
  void Close() override { real_->Close(); }
  KdxResult Probe() override { return real_->Probe(); }
  KdxResult Probe2(const char* text, std::int32_t method) override { return real_->Probe2(text, method); }
  KdxResult GetDeviceList(std::int32_t kinds, std::int32_t* count, DeviceListEntry** list) override {
    return real_->GetDeviceList(kinds, count, list);
  }
  KdxResult ParGet(std::int32_t number, void* buffer) override {
    if (number == KDX_PAR_MICR && micr_query_result != 0) return micr_query_result;
    if (number == KDX_PAR_OCR_LENGTH && ocr_length_result != 0) return ocr_length_result;
    return real_->ParGet(number, buffer);
  }
  KdxResult ParSet(std::int32_t number, std::intptr_t value) override { return real_->ParSet(number, value); }
  KdxResult StartScan() override { return start_result != 0 ? start_result.load() : real_->StartScan(); }
  KdxResult ReadPage(PageRecord* record) override {
    // Reads nest only when an event callback reads inside the outer read.
    if (reads_.fetch_add(1) > 0 && nested_read_result != 0) {
      --reads_;
      return nested_read_result;
    }
    const KdxResult result = real_->ReadPage(record);
    --reads_;
    if (result == 0 && unusable_pages) record->bytesPerRow = 1;
    return result;
  }
  KdxResult LoadImage(const char* path, PageRecord* record) override {
    return real_->LoadImage(path, record);
  }
  KdxResult SaveImage(const char* path, const PageRecord* record) override {
    return real_->SaveImage(path, record);
  }
  KdxResult CreateImage(PageRecord* record) override { return real_->CreateImage(record); }
  KdxResult ReleaseImage(PageRecord* record) override { return real_->ReleaseImage(record); }
  KdxResult FormatString(KdxResult code, char* buffer, std::int32_t* size) override {
    return real_->FormatString(code, buffer, size);
  }
  KdxResult DrvSetDialog(std::int32_t reserved, HWND owner) override {
    return real_->DrvSetDialog(reserved, owner);
  }
  KdxResult StopScan() override { return real_->StopScan(); }
  KdxResult AbortScan() override { return real_->AbortScan(); }
  KdxResult GetScannerName(char* buffer, std::int32_t* size) override {
    return real_->GetScannerName(buffer, size);
  }
  int IsOpening() override { return real_->IsOpening(); }
  BOOL GetCapability(ScannerCaps* caps) override { return real_->GetCapability(caps); }
  int IsOpen() override { return real_->IsOpen(); }

 private:
  CScanner* real_;
  std::atomic<int> reads_{0};
};

// A page block that cannot be had (FailPageAllocationAfter), and how many
// pages the scan kept before it.
struct AllocationFailure {
  const char* what;
  int blocks_before_failure;  // per page: record, message, code line
  int kept;
};
inline constexpr AllocationFailure kAllocationFailures[] = {
    {"the first page's record", 0, 0},
    {"the first page's message", 1, 0},
    {"the first page's code line", 2, 0},
    {"the second page's record", 3, 1},
};

class ScanningProgram : public app_testing::RunningProgram {
 protected:
  void TearDown() override {
    if (app_) {
      // Tests end with the scan over; a worker left would be a fault.
      EXPECT_TRUE(op_.RunUntil([&] { return !app_->m_Scan.m_bScanning; }, 10000));
    }
    End();
    EXPECT_EQ(hooks_->OutstandingImages(), 0) << "every page the driver gave goes back";
    EXPECT_EQ(hooks_->ReleaseErrors(), 0) << "no page goes back twice";
    EXPECT_TRUE(op_.Failures().empty());
  }

  // Starts the program with the scenario loaded first (empty: the simulated
  // scanner's own stack of twelve cheques).
  void StartWith(const std::string& scenario, const char* view_number = "1") {
    if (!scenario.empty()) hooks_->LoadScenario(scenario);
    ASSERT_NE(CTestApp::WriteSetting("General Settings", "View_Number", view_number), 0);
    auto app = std::make_unique<ScanApp>();
    scan_app_ = app.get();
    app_ = std::move(app);
    ASSERT_TRUE(app_->InitInstance());
    frame_ = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
    ASSERT_NE(frame_, nullptr);
  }
  // Puts a FailingScanner around the program's scanner object.
  FailingScanner* WrapScanner() {
    auto* wrapper = new FailingScanner(app_->m_pScanner);
    app_->m_pScanner = wrapper;
    return wrapper;
  }
  void PostCommand(UINT id) { ::PostMessageA(frame_->m_hWnd, WM_COMMAND, id, 0); }
  // Runs the program until the scan is over.
  bool RunScan(DWORD timeout_ms = 20000) {
    return op_.RunUntil([&] { return !app_->m_Scan.m_bScanning; }, timeout_ms);
  }
  bool Scan(UINT command = 32775, DWORD timeout_ms = 20000) {
    PostCommand(command);
    return op_.RunUntil([&] { return app_->m_Scan.m_bScanning != 0; }, 10000) && RunScan(timeout_ms);
  }
  // How often the driver was told a value, from its parameter log.
  int TimesSet(const std::string& line) const {
    const std::string log = hooks_->ParameterLog();
    int count = 0;
    for (std::size_t at = log.find(line + "\n"); at != std::string::npos;
         at = log.find(line + "\n", at + 1)) {
      if (at == 0 || log[at - 1] == '\n') ++count;
    }
    return count;
  }
  std::string Label(int window) const {
    ImageDesc image{};
    app_->m_Windows.m_pPageDocs[window]->GetImageInfo(&image);
    return image.label;
  }

  ScanApp* scan_app_ = nullptr;
};

}  // namespace scan_testing
