// The page document with the simulated driver: driver pages kept without a
// copy and handed back exactly once, widened 4-bit pages, colour order, file
// images and their size checks, quarter turns and their failures.
#include "app/document/test_doc.h"
#include "app/application/test_app.h"
#include "app/testing/app_test_environment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using app_testing::AppTestEnvironment;
using app_testing::DriverHooks;

// Compares the whole record byte for byte with a fresh one, so a leftover label, resolution or
// owner counts as not empty. Looking at hasImage alone would miss those.
bool IsEmpty(const ImageDesc& image) {
  const ImageDesc none{};
  return std::memcmp(&image, &none, sizeof image) == 0;
}

// Runs each test against an installed simulated driver with an opened scanner; hooks_ counts the
// driver pages still out and the failed hand-backs. Documents are locals of the test bodies, so
// they are destroyed before TearDown drops the application, and their last hand-back comes while
// the scanner is still there.
class Document : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hooks are loaded from the installed driver's path, so installing comes first. The
    // scanner is opened last, once the hooks are known to be loaded.
    env_.InstallDriver(app_testing::kDriver);
    hooks_ = std::make_unique<DriverHooks>(env_.InstalledDriverPath());
    ASSERT_TRUE(hooks_->loaded());
    app_ = std::make_unique<CTestApp>();
    app_->m_pScanner = CreateScanner();
    ASSERT_EQ(app_->m_pScanner->Open(), 0);
  }
  void TearDown() override {
    // The failure setting is not a member of the fixture. Resetting it here keeps a test that
    // stopped at a failed ASSERT from passing its failures on to the next one.
    FailImageBufferAllocationsAfter(-1);
    app_.reset();
  }

  // A zero-filled driver page.
  PageRecord DriverPage(int width, int height, int bits, int samples, int dpi = 0) {
    PageRecord record{};
    record.size = sizeof record;
    record.width = width;
    record.height = height;
    record.bitsPerSample = bits;
    record.samplesPerPixel = samples;
    EXPECT_EQ(app_->m_pScanner->CreateImage(&record), 0);
    // Written after CreateImage, so the page carries the test's value whatever the driver stored.
    // With 0 the document reports 200 instead.
    record.xResolution = record.yResolution = dpi;
    return record;
  }
  ImageDesc Info(const CTestDoc& document) const {
    ImageDesc image{};
    document.GetImageInfo(&image);
    return image;
  }
  void HandBack(PageRecord record) { EXPECT_EQ(app_->m_pScanner->ReleaseImage(&record), 0); }
  // A file reader's image: a buffer of height x stride bytes, all `fill`.
  static ImageDesc FileImage(int width, int height, int bits, int samples, int stride,
                             std::uint8_t fill = 0) {
    ImageDesc image{};
    image.width = width;
    image.height = height;
    image.bitsPerSample = bits;
    image.samplesPerPixel = samples;
    // Taken as given, without checking it against the width, which lets the refusal cases build
    // rows that are too short.
    image.bytesPerRow = stride;
    image.pixels = AllocImageBuffer(std::int64_t{stride} * height);
    if (image.pixels) std::memset(image.pixels, fill, static_cast<std::size_t>(stride) * height);
    return image;
  }

  AppTestEnvironment env_;
  std::unique_ptr<DriverHooks> hooks_;
  std::unique_ptr<CTestApp> app_;
};

TEST(CalcStride, RowLengthByLayout) {
  struct Case {
    int width, samples, bits, stride;
  };
  // Rows are rounded up to a multiple of 4 bytes: 1700 one-bit pixels need 213 bytes and get 216,
  // and 33 need 5 and get 8. Single-sample 4-bit grey counts a byte per pixel (9 gives 12), but
  // three 4-bit samples stay packed: 5 x 3 x 4 = 60 bits, 8 bytes.
  for (const Case& c :
       {Case{1700, 1, 1, 216}, Case{2200, 1, 1, 276}, Case{1, 1, 1, 4}, Case{32, 1, 1, 4}, Case{33, 1, 1, 8},
        Case{9, 1, 4, 12}, Case{9, 1, 8, 12}, Case{8, 1, 8, 8}, Case{5, 3, 8, 16}, Case{4, 3, 8, 12},
        Case{5, 3, 4, 8}, Case{3, 3, 4, 8}, Case{7, 2, 8, 99}, Case{7, 0, 1, 99}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.samples << " x " << c.bits);
    ImageDesc image{};
    image.width = c.width;
    image.samplesPerPixel = c.samples;
    image.bitsPerSample = c.bits;
    image.bytesPerRow = 99;  // stays for a layout without a rule
    CTestDoc::CalcStride(&image);
    EXPECT_EQ(image.bytesPerRow, c.stride);
  }
}

TEST_F(Document, BiLevelDriverPageIsKeptWithoutACopyAndTurnedIntoAnOwnBuffer) {
  CTestDoc document;
  PageRecord page = DriverPage(1700, 2200, 1, 1);
  ASSERT_EQ(page.bytesPerRow, 216);
  page.pixels[0] = 0x80;                 // pixel (0, 0)
  // 1696 / 8 = 212 with no remainder, so this pixel is the leftmost bit of byte 212.
  page.pixels[2199 * 216 + 212] = 0x80;  // pixel (1696, 2199)
  ASSERT_EQ(document.SetPageImage("Page 1", &page), 0);
  EXPECT_EQ(std::string(document.GetTitle()), "Page 1");
  ImageDesc image = Info(document);
  EXPECT_EQ(image.owner, kImageDriverPixels);
  EXPECT_EQ(image.pixels, page.pixels);
  EXPECT_EQ(image.bytesPerRow, 216);
  // The page was made with resolution 0, which the document replaces by 200.
  EXPECT_EQ(image.xResolution, 200);
  EXPECT_EQ(image.yResolution, 200);
  EXPECT_EQ(hooks_->OutstandingImages(), 1);

  document.SetLabel("A123");
  document.RotateLeft();  // (x, y) goes to (y, W - 1 - x)
  // The description must be fetched again after a turn: the earlier copy still points at the
  // driver's pixels, which have just been handed back.
  image = Info(document);
  EXPECT_EQ(hooks_->OutstandingImages(), 0);  // handed back at once
  EXPECT_EQ(image.owner, kImageOwnBuffer);
  EXPECT_EQ(image.width, 2200);
  EXPECT_EQ(image.height, 1700);
  EXPECT_EQ(image.bytesPerRow, 276);
  EXPECT_STREQ(image.label, "A123");  // the label survives
  auto black = [&](int x, int y) { return (image.pixels[y * image.bytesPerRow + x / 8] >> (7 - x % 8)) & 1; };
  // With W = 1700, (0, 0) goes to (0, 1699) and (1696, 2199) goes to (2199, 3).
  EXPECT_EQ(black(0, 1699), 1);
  EXPECT_EQ(black(2199, 3), 1);
  EXPECT_EQ(black(0, 0), 0);

  document.RotateRight();
  image = Info(document);
  EXPECT_EQ(image.width, 1700);
  EXPECT_EQ(image.bytesPerRow, 216);
  // The right turn undoes the left one, so the first marked pixel is back at (0, 0) and the row
  // length is that of 1700 pixels again.
  EXPECT_EQ(image.pixels[0], 0x80);
  EXPECT_EQ(hooks_->ReleaseErrors(), 0);
}

TEST_F(Document, FourBitPageIsWidenedAndLeftToTheCallerToHandBack) {
  CTestDoc document;
  PageRecord page = DriverPage(9, 2, 4, 1, 300);
  for (int y = 0; y < 2; ++y) {
    for (int i = 0; i < 5; ++i) {
      // Two pixels per byte, the left one in the high half, so pixel x has the value x: the bytes
      // are 0x01, 0x23 and so on to 0x89. The final 9 lies beyond the width of 9 and must not show
      // up in the widened row.
      page.pixels[y * page.bytesPerRow + i] = static_cast<std::uint8_t>(((2 * i) << 4) | (2 * i + 1));
    }
  }
  ASSERT_EQ(document.SetPageImage(nullptr, &page), 0);
  const ImageDesc image = Info(document);
  EXPECT_EQ(image.owner, kImageOwnBuffer);
  EXPECT_NE(image.pixels, page.pixels);
  EXPECT_EQ(image.bitsPerSample, 4);
  EXPECT_EQ(image.bytesPerRow, 12);
  EXPECT_EQ(image.xResolution, 300);
  for (int y = 0; y < 2; ++y) {
    // Multiplying by 17 spreads 0..15 over 0..255. Pixel 8 becomes 136, and a row of 9 bytes is
    // padded to 12.
    for (int x = 0; x < 9; ++x) EXPECT_EQ(image.pixels[y * 12 + x], x * 17) << x << "," << y;
  }
  EXPECT_EQ(page.pixels[0], 0x01);  // the driver's pixels are untouched

  document.RotateRight();
  document.ClearImage();
  // Both the turn and the clearing dropped only the document's own buffers, so the driver still
  // counts the page as out until the caller returns it.
  EXPECT_EQ(hooks_->OutstandingImages(), 1);  // never the document's to hand back
  HandBack(page);
  EXPECT_EQ(hooks_->OutstandingImages(), 0);
  EXPECT_EQ(hooks_->ReleaseErrors(), 0);
}

TEST_F(Document, ColourDriverPageIsSwappedInPlaceEachTimeItIsTaken) {
  CTestDoc document;
  PageRecord page = DriverPage(2, 1, 8, 3);
  const std::uint8_t rgb[6] = {10, 20, 30, 40, 50, 60};
  std::memcpy(page.pixels, rgb, sizeof rgb);
  ASSERT_EQ(document.SetPageImage(nullptr, &page), 0);
  const std::uint8_t bgr[6] = {30, 20, 10, 60, 50, 40};
  // Blue, green, red order is written into the driver's own memory, so the caller's record sees
  // the swapped bytes too.
  EXPECT_EQ(std::memcmp(page.pixels, bgr, 6), 0);
  EXPECT_EQ(Info(document).pixels, page.pixels);

  // Taking the same page again swaps it back and keeps it, still to be
  // handed back once.
  ASSERT_EQ(document.SetPageImage(nullptr, &page), 0);
  EXPECT_EQ(std::memcmp(page.pixels, rgb, 6), 0);
  // Had the document handed back its old page before noticing that the new one has the same
  // pixels, this count would be 0 and the document would hold released memory.
  EXPECT_EQ(hooks_->OutstandingImages(), 1);
  document.ClearImage();
  EXPECT_EQ(hooks_->OutstandingImages(), 0);
  EXPECT_EQ(hooks_->ReleaseErrors(), 0);
}

// Each case runs its steps on a new document and ends by destroying it. The odd page size, 37 by
// 11, makes one-bit rows end inside a byte whichever way the page is turned.
TEST_F(Document, DriverPixelsAreHandedBackExactlyOnce) {
  enum Step { kTake, kRetake, kRotateLeft, kRotateRight, kClear, kDestroy };
  struct Case {
    const char* name;
    int bits, samples;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"take, destroy", 1, 1, {kTake, kDestroy}},
      {"take, take another, destroy", 1, 1, {kTake, kTake, kDestroy}},
      {"take, retake the same, rotate, rotate, clear, destroy",
       1,
       1,
       {kTake, kRetake, kRotateLeft, kRotateRight, kClear, kDestroy}},
      {"take, rotate, rotate, clear, destroy", 1, 1, {kTake, kRotateLeft, kRotateRight, kClear, kDestroy}},
      {"take, clear, clear, take, destroy", 8, 1, {kTake, kClear, kClear, kTake, kDestroy}},
      {"colour: take, rotate, retake, rotate, destroy",
       8,
       3,
       {kTake, kRotateLeft, kTake, kRotateRight, kDestroy}},
      {"grey: take, rotate twice, clear", 8, 1, {kTake, kRotateRight, kRotateRight, kClear, kDestroy}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto document = std::make_unique<CTestDoc>();
    PageRecord page{};
    for (Step step : c.steps) {
      switch (step) {
        case kTake:
          // Each take makes a new driver page, so a second one must send the first back. The
          // record lives outside the step loop so that kRetake can offer the same pixels again.
          page = DriverPage(37, 11, c.bits, c.samples);
          ASSERT_EQ(document->SetPageImage(nullptr, &page), 0);
          break;
        case kRetake:
          ASSERT_EQ(document->SetPageImage(nullptr, &page), 0);
          break;
        case kRotateLeft:
          document->RotateLeft();
          break;
        case kRotateRight:
          document->RotateRight();
          break;
        case kClear:
          document->ClearImage();
          EXPECT_TRUE(IsEmpty(Info(*document)));
          break;
        case kDestroy:
          document.reset();
          break;
      }
    }
    // The two counts together prove "exactly once": a page never returned stays outstanding, and
    // one returned twice shows up as a release error.
    EXPECT_EQ(hooks_->OutstandingImages(), 0);
    EXPECT_EQ(hooks_->ReleaseErrors(), 0);
  }
}

TEST_F(Document, FailedAllocationsLeaveAConsistentDocument) {
  CTestDoc document;
  // Widening a 4-bit page: the document holds nothing, the page stays the caller's.
  PageRecord grey = DriverPage(9, 4, 4, 1);
  // Set only after the page exists; from here the next image buffer allocation fails, which is the
  // one for the widened copy.
  FailImageBufferAllocationsAfter(0);
  EXPECT_LT(document.SetPageImage(nullptr, &grey), 0);
  EXPECT_TRUE(IsEmpty(Info(document)));
  FailImageBufferAllocationsAfter(-1);
  HandBack(grey);

  // Turning a driver page: it stays as it was, still the driver's.
  PageRecord page = DriverPage(20, 10, 1, 1);
  ASSERT_EQ(document.SetPageImage(nullptr, &page), 0);
  FailImageBufferAllocationsAfter(0);
  document.RotateLeft();
  ImageDesc image = Info(document);
  // The turned buffer is obtained before anything is given up, so a failed turn leaves the old
  // pixels, owner and size in place.
  EXPECT_EQ(image.pixels, page.pixels);
  EXPECT_EQ(image.owner, kImageDriverPixels);
  EXPECT_EQ(image.width, 20);
  EXPECT_EQ(hooks_->OutstandingImages(), 1);

  // A file image whose 4-bit widening fails is freed with the document empty.
  FailImageBufferAllocationsAfter(-1);
  // Built while allocations still work, since FileImage uses the same allocator that is made to
  // fail next. The document still holds the driver page at this point.
  ImageDesc file = FileImage(9, 2, 4, 1, 8, 0x12);
  FailImageBufferAllocationsAfter(0);
  EXPECT_LT(document.SetImageInfo(nullptr, &file), 0);
  EXPECT_TRUE(IsEmpty(Info(document)));
  FailImageBufferAllocationsAfter(-1);
  EXPECT_EQ(hooks_->OutstandingImages(), 0);  // the driver page went back when the file image came
  EXPECT_EQ(hooks_->ReleaseErrors(), 0);
}

TEST_F(Document, FileImagesAreTakenOverWidenedAndSizeChecked) {
  CTestDoc document;
  ImageDesc file = FileImage(9, 2, 4, 1, 8, 0x3C);
  file.yResolution = 150;
  std::strcpy(file.label, "file label");
  ASSERT_EQ(document.SetImageInfo("scan.tif", &file), 0);
  ImageDesc image = Info(document);
  EXPECT_EQ(image.bytesPerRow, 12);
  // Byte 0x3C holds pixel 3 and then pixel 12, which widen to 51 and 204.
  EXPECT_EQ(image.pixels[0], 3 * 17);
  EXPECT_EQ(image.pixels[1], 12 * 17);
  // Each resolution is filled in separately: the unset horizontal one becomes 200 while the given
  // 150 stays.
  EXPECT_EQ(image.xResolution, 200);
  EXPECT_EQ(image.yResolution, 150);
  EXPECT_STREQ(image.label, "file label");
  EXPECT_EQ(std::string(document.GetTitle()), "scan.tif");

  // Refused descriptions leave the document empty; their buffers are freed
  // (the leak checker would see them otherwise).
  struct Case {
    const char* name;
    int width, height, bits, samples, stride;
  };
  for (const Case& c : {Case{"width 0", 0, 10, 8, 1, 4}, Case{"negative height", 4, -1, 8, 1, 4},
                        Case{"rows shorter than the width", 100, 2, 8, 1, 96},
                        Case{"colour rows too short", 10, 2, 8, 3, 28}}) {
    SCOPED_TRACE(c.name);
    // The buffer gets at least one row even for a negative height, so every refusal here has a
    // real buffer to free. The bad height is put in afterwards.
    ImageDesc bad = FileImage(c.width, std::max(c.height, 1), c.bits, c.samples, c.stride);
    bad.height = c.height;
    EXPECT_LT(document.SetImageInfo(nullptr, &bad), 0);
    EXPECT_TRUE(IsEmpty(Info(document)));
  }
  // Above 1 GiB: refused before anything reads the (small) buffer.
  ImageDesc huge = FileImage(8, 1, 8, 1, 8);
  // 60000 x 60000 is 3,600,000,000 bytes, which is also more than a signed 32-bit product can
  // hold, so the size check has to be done in wider arithmetic.
  huge.width = 60000;
  huge.height = 60000;
  huge.bytesPerRow = 60000;
  EXPECT_LT(document.SetImageInfo(nullptr, &huge), 0);
  ImageDesc no_pixels{};
  no_pixels.width = no_pixels.height = 8;
  no_pixels.bitsPerSample = no_pixels.samplesPerPixel = 1;
  // 4 bytes are enough for 8 one-bit pixels, so the missing buffer is the only reason left to
  // refuse.
  no_pixels.bytesPerRow = 4;
  EXPECT_LT(document.SetImageInfo(nullptr, &no_pixels), 0);
  EXPECT_TRUE(IsEmpty(Info(document)));
}

TEST_F(Document, ClearingForgetsTheWholeDescription) {
  CTestDoc document;
  PageRecord page = DriverPage(64, 64, 8, 1, 300);
  ASSERT_EQ(document.SetPageImage(nullptr, &page), 0);
  document.SetLabel(std::string(200, 'x').c_str());
  EXPECT_EQ(std::strlen(Info(document).label), 127u);
  document.ClearImage();
  EXPECT_TRUE(IsEmpty(Info(document)));
  EXPECT_FALSE(document.HasImage());
  document.RotateLeft();  // nothing to turn
  EXPECT_TRUE(IsEmpty(Info(document)));
  // A label can be set without an image. It then makes the description non-empty while hasImage
  // stays 0, and clearing must forget it all the same.
  document.SetLabel("only a label");
  EXPECT_STREQ(Info(document).label, "only a label");
  EXPECT_EQ(Info(document).hasImage, 0);
  document.ClearImage();
  EXPECT_TRUE(IsEmpty(Info(document)));
  EXPECT_EQ(hooks_->OutstandingImages(), 0);
}

TEST_F(Document, UnusableDriverPagesAreHandedBackAndNotHeld) {
  CTestDoc document;
  PageRecord page = DriverPage(16, 4, 8, 1);
  // The copy shares its pixels with page, so refusing it returns that very page. The test must not
  // hand page back again, as that would be a second release.
  PageRecord shortened = page;
  shortened.bytesPerRow = 8;  // rows too short for 16 pixels
  EXPECT_LT(document.SetPageImage(nullptr, &shortened), 0);
  EXPECT_TRUE(IsEmpty(Info(document)));
  EXPECT_EQ(hooks_->OutstandingImages(), 0);
  EXPECT_LT(document.SetPageImage(nullptr, nullptr), 0);
  EXPECT_EQ(hooks_->ReleaseErrors(), 0);
}

}  // namespace
