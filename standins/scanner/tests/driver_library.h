// The driver as the program sees it: libTarsDrova.so loaded with dlopen from
// the build tree and its functions bound by name.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "kdx/driver_interface.h"
#include "kdx/driver_test_hooks.h"

namespace kdx::test {

// Loads the driver once for the whole test process and gives each test a fixture that calls it
// through function pointers. driver() builds the DriverLibrary on first use, and its constructor
// opens the library and binds the exports. Because that one instance outlives the tests,
// DriverTest resets the driver before and after each of them. A test then calls useScenario, which
// loads the script and connects, before it scans or reads parameters.
inline std::string driverPath() {
  return SCANDESK_BINARY_DIR "/lib/scandesk/Tarsk Electronics/QX770k/libTarsDrova.so";
}

// The member names drop the Kdx or KdxTest prefix of the exports. There is no dlclose, so the
// pointers hold until the process ends.
struct DriverLibrary {
  void* handle = nullptr;
  KdxProbeFn Probe;
  KdxProbe2Fn Probe2;
  KdxTerminateFn Terminate;
  KdxGetDeviceListFn GetDeviceList;
  KdxParGetFn ParGet;
  KdxParSetFn ParSet;
  KdxStartScanFn StartScan;
  KdxReadPageFn ReadPage;
  KdxCreateImageFn CreateImage;
  KdxReleaseImageFn ReleaseImage;
  KdxFormatStringFn FormatString;
  KdxDrvSetDialogFn DrvSetDialog;
  KdxStopScanFn StopScan;
  KdxAbortScanFn AbortScan;
  KdxLoadImageFn LoadImage;
  KdxSaveImageFn SaveImage;
  KdxGetScannerNameFn GetScannerName;
  KdxTestLoadScenarioFn LoadScenario;
  KdxTestLoadScenarioTextFn LoadScenarioText;
  KdxTestOutstandingImagesFn OutstandingImages;
  KdxTestReleaseErrorsFn ReleaseErrors;
  KdxTestReadsWaitingForFeederFn ReadsWaitingForFeeder;
  KdxTestReadParameterLogFn ReadParameterLog;
  KdxTestPressPanelButtonFn PressPanelButton;
  KdxTestEmptyPocketFn EmptyPocket;
  KdxTestResetFn Reset;

  template <class F>
  F bind(const char* name) {
    void* symbol = dlsym(handle, name);
    // ADD_FAILURE does not stop the constructor, so one run names all the missing exports. The
    // pointer for a missing one is null.
    if (!symbol) ADD_FAILURE() << "missing export " << name;
    return reinterpret_cast<F>(symbol);
  }

  DriverLibrary() {
    // RTLD_NOW makes unresolved functions fail here rather than at a first call; RTLD_LOCAL keeps
    // the driver's symbols from serving libraries loaded later.
    handle = dlopen(driverPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      ADD_FAILURE() << dlerror();
      return;
    }
    Probe = bind<KdxProbeFn>("KdxProbe");
    Probe2 = bind<KdxProbe2Fn>("KdxProbe2");
    Terminate = bind<KdxTerminateFn>("KdxTerminate");
    GetDeviceList = bind<KdxGetDeviceListFn>("KdxGetDeviceList");
    ParGet = bind<KdxParGetFn>("KdxParGet");
    ParSet = bind<KdxParSetFn>("KdxParSet");
    StartScan = bind<KdxStartScanFn>("KdxStartScan");
    ReadPage = bind<KdxReadPageFn>("KdxReadPage");
    CreateImage = bind<KdxCreateImageFn>("KdxCreateImage");
    ReleaseImage = bind<KdxReleaseImageFn>("KdxReleaseImage");
    FormatString = bind<KdxFormatStringFn>("KdxFormatString");
    DrvSetDialog = bind<KdxDrvSetDialogFn>("KdxDrvSetDialog");
    StopScan = bind<KdxStopScanFn>("KdxStopScan");
    AbortScan = bind<KdxAbortScanFn>("KdxAbortScan");
    LoadImage = bind<KdxLoadImageFn>("KdxLoadImage");
    SaveImage = bind<KdxSaveImageFn>("KdxSaveImage");
    GetScannerName = bind<KdxGetScannerNameFn>("KdxGetScannerName");
    LoadScenario = bind<KdxTestLoadScenarioFn>("KdxTestLoadScenario");
    LoadScenarioText = bind<KdxTestLoadScenarioTextFn>("KdxTestLoadScenarioText");
    OutstandingImages = bind<KdxTestOutstandingImagesFn>("KdxTestOutstandingImages");
    ReleaseErrors = bind<KdxTestReleaseErrorsFn>("KdxTestReleaseErrors");
    ReadsWaitingForFeeder = bind<KdxTestReadsWaitingForFeederFn>("KdxTestReadsWaitingForFeeder");
    ReadParameterLog = bind<KdxTestReadParameterLogFn>("KdxTestReadParameterLog");
    PressPanelButton = bind<KdxTestPressPanelButtonFn>("KdxTestPressPanelButton");
    EmptyPocket = bind<KdxTestEmptyPocketFn>("KdxTestEmptyPocket");
    Reset = bind<KdxTestResetFn>("KdxTestReset");
  }
};

// The one driver of the test process (the driver is process-wide state).
inline DriverLibrary& driver() {
  static DriverLibrary library;
  return library;
}

inline PageRecord emptyRecord() {
  PageRecord record{};
  // The driver checks this field against its own record size: ReadPage answers
  // kErrInvalidParameter for a record that says 52.
  record.size = sizeof(PageRecord);
  return record;
}

// Polls `done` until it holds or the time is up; every wait in the tests ends.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so it is tried at least once, and one that came true
  // during the last sleep still counts.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Each test starts from a fresh driver with the scenario it loads, connected.
class DriverTest : public ::testing::Test {
 protected:
  DriverLibrary& d = driver();

  void SetUp() override {
    // A fatal failure here keeps the test body from running without a library.
    ASSERT_NE(d.handle, nullptr);
    d.Reset();
  }
  void TearDown() override { d.Reset(); }

  // Loading comes first because the script describes the scanner that Probe then connects to. A
  // failed ASSERT leaves this helper, not the test that called it.
  void useScenario(const std::string& text) {
    char error[256] = "";
    ASSERT_EQ(d.LoadScenarioText(text.c_str(), error, sizeof error), kOk) << error;
    ASSERT_EQ(d.Probe(), kOk);
  }

  std::int32_t getInt(std::int32_t number) {
    // An unlikely start value, so a ParGet that reports success without writing does not pass for
    // a plausible 0 or 1.
    std::int32_t value = -12345;
    EXPECT_EQ(d.ParGet(number, &value), kOk) << "parameter " << number;
    return value;
  }

  std::string parameterLog() {
    char buffer[8192];
    std::int32_t size = sizeof buffer;
    EXPECT_EQ(d.ReadParameterLog(buffer, &size), kOk);
    return buffer;
  }
};

}  // namespace kdx::test
