// Test support of the saving tests: pages with pixels of their own, the
// scanner object that allocates the driver's pages, and the shared helpers
// for running the oracle tools and reading what they write.
#pragma once

#include "app/testing/fake_scanner.h"
#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/pixel_compare.h"
#include "testing/pnm.h"

#include <kdx/driver_interface.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace output_testing {

using Bytes = std::vector<std::uint8_t>;

// A page in the driver's form with a buffer of its own: rows padded to 4
// bytes; 1 = black for bi-level, packed 4-bit grey, colour blue, green, red.
struct TestPage {
  TestPage(int width, int height, int bits, int samples, int dpi = 200);
  TestPage(const TestPage&) = delete;
  TestPage& operator=(const TestPage&) = delete;

  // Pixel value at x, y: 0/1 (1 black), 0..15, 0..255, or for colour the
  // sample s (0 red, 1 green, 2 blue).
  int Get(int x, int y, int sample = 0) const;
  void Set(int x, int y, int value, int sample = 0);
  // Fills the page with a deterministic pattern of its depth.
  void FillPattern();

  Bytes pixels;
  PageRecord record{};
};

using Pnm = test_support::PnmImage;
using test_support::ParsePnm;
using test_support::ReadFileText;
using test_support::RmsDifference;
using test_support::ShellQuote;
using test_support::ToolOutput;
using test_support::WriteFileText;

// The value after `key` on its line of a tool's report ("(no KEY)" when the
// report has no such line): InfoLine(tiffinfo, "Compression Scheme: ").
std::string InfoLine(const std::string& report, const std::string& key);
// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);

// A scanner object whose CreateImage allocates an 8-bit page and whose
// ReleaseImage frees it, counting both.
class AllocatingScanner : public app_testing::FakeScanner {
 public:
  ~AllocatingScanner() override;
  KdxResult CreateImage(PageRecord* record) override;
  KdxResult ReleaseImage(PageRecord* record) override;
  int created = 0;
  int released = 0;
  bool fail_create = false;
};

}  // namespace output_testing
