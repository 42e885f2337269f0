// A scanner object that records what the program asks of it, for tests that
// look at the program's side of the driver calls.
#pragma once

#include "app/scanner/scanner.h"

#include <cstring>
#include <string>
#include <vector>

namespace app_testing {

// Open, Close and ParSet leave counts, state and a call list that tests read directly. The public
// result fields are set beforehand to choose success or failure; the remaining calls give fixed
// answers.
class FakeScanner : public CScanner {
 public:
  // When given, the flag is set on destruction, so a test can see that the program deleted the
  // object. It must outlive the scanner.
  explicit FakeScanner(bool* destroyed = nullptr) : destroyed_(destroyed) {}
  ~FakeScanner() override {
    if (destroyed_) *destroyed_ = true;
  }

  // The ParSet calls: number and, for texts, the text.
  struct Set {
    // The value is kept raw; for a text it is the caller's pointer, which may be stale later, so
    // tests should compare the copied text instead.
    std::int32_t number;
    std::intptr_t value;
    std::string text;
  };
  // In call order and never cleared here, so a test can check sequences.
  std::vector<Set> sets;
  int closes = 0;
  int opens = 0;
  int open = 0;
  // A nonzero result makes Open fail: the attempt is still counted, but the open state stays as it
  // was.
  KdxResult open_result = 0;
  KdxResult format_result = 0;
  std::string format_text = "driver text";

  KdxResult Open() override {
    ++opens;
    if (open_result == 0) open = 1;
    return open_result;
  }
  void Close() override {
    ++closes;
    open = 0;
  }
  KdxResult ParSet(std::int32_t number, std::intptr_t value) override {
    // Only these four numbers carry a pointer to a zero-terminated text. Other values may be plain
    // numbers and must not be dereferenced, so a new text parameter has to be added here to be
    // recorded as text.
    const bool is_text = number == KDX_PAR_LOG_LINE || number == KDX_PAR_LOG_FILE ||
                         number == KDX_PAR_LOAD_SETTINGS || number == KDX_PAR_SAVE_SETTINGS;
    sets.push_back(
        {number, value, is_text ? std::string(reinterpret_cast<const char*>(value)) : std::string()});
    return 0;
  }
  KdxResult FormatString(KdxResult, char* buffer, std::int32_t* size) override {
    if (format_result == 0) {
      // strncpy fills the rest with zeros, but adds no terminator when the text takes up the whole
      // size; keep format_text shorter than the caller's buffer.
      std::strncpy(buffer, format_text.c_str(), static_cast<std::size_t>(*size));
    } else {
      std::memset(buffer, 'Z', static_cast<std::size_t>(*size));  // a failed call leaves rubbish
    }
    return format_result;
  }
  // From here on, calls report success without writing to their output arguments, so callers see
  // whatever they had put there.
  KdxResult Probe() override { return 0; }
  KdxResult Probe2(const char*, std::int32_t) override { return 0; }
  KdxResult GetDeviceList(std::int32_t, std::int32_t*, DeviceListEntry**) override { return 0; }
  KdxResult ParGet(std::int32_t, void*) override { return 0; }
  KdxResult StartScan() override { return 0; }
  KdxResult ReadPage(PageRecord*) override { return 0; }
  KdxResult LoadImage(const char*, PageRecord*) override { return 0; }
  KdxResult SaveImage(const char*, const PageRecord*) override { return 0; }
  KdxResult CreateImage(PageRecord*) override { return 0; }
  KdxResult ReleaseImage(PageRecord*) override { return 0; }
  KdxResult DrvSetDialog(std::int32_t, HWND) override { return 0; }
  KdxResult StopScan() override { return 0; }
  KdxResult AbortScan() override { return 0; }
  KdxResult GetScannerName(char*, std::int32_t*) override { return 0; }
  int IsOpening() override { return 0; }
  BOOL GetCapability(ScannerCaps*) override { return TRUE; }
  int IsOpen() override { return open; }

 private:
  bool* destroyed_;
};

}  // namespace app_testing
