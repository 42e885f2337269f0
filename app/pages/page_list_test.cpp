// The page list in the running program: File Open with the operator answering
// the open dialog and the boxes, the page loaders on files written by
// netpbm, libtiff's tools and libjpeg's cjpeg and on crafted bad files, and
// paging through the windows.
#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/frames/main_frame.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/command_ids.h"
#include "app/testing/app_test_environment.h"

#include <afx/file_dialog.h>
#include <operator/operator.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "testing/files.h"

namespace {

namespace fs = std::filesystem;
using app_testing::AppTestEnvironment;
using test_support::ReadFileText;
using test_support::WriteFileText;

// A picture in the document's layout: rows top-down, padded to 4 bytes.
struct Picture {
  int width = 0, height = 0, samples = 1, bits = 8;
  std::vector<std::uint8_t> rows;
  int stride() const { return ((width * samples * bits + 7) / 8 + 3) / 4 * 4; }
};

// Pixels of a test picture: distinct per position, so a shifted or swapped row
// shows up.
std::uint8_t PatternByte(int x, int y, int seed) {
  return static_cast<std::uint8_t>(x * 7 + y * 13 + seed * 29);
}

// A netpbm file of the pattern: PBM (bits 1), PGM (grey) or PPM (colour,
// red, green, blue).
std::string PatternPnm(int width, int height, int samples, int bits, int seed) {
  std::string pnm = (bits == 1      ? "P4\n"
                     : samples == 3 ? "P6\n"
                                    : "P5\n") +
                    std::to_string(width) + " " + std::to_string(height) + "\n" + (bits == 1 ? "" : "255\n");
  for (int y = 0; y < height; ++y) {
    if (bits == 1) {
      for (int x = 0; x < (width + 7) / 8; ++x) pnm += static_cast<char>(PatternByte(x, y, seed));
      if (width % 8) pnm.back() = static_cast<char>(pnm.back() & (0xFF << (8 - width % 8)));
      continue;
    }
    for (int x = 0; x < width * samples; ++x) pnm += static_cast<char>(PatternByte(x, y, seed));
  }
  return pnm;
}

// The rows a page window holds for a netpbm file: colour in blue, green, red
// order, padding zero.
Picture HeldRows(const std::string& pnm) {
  Picture p;
  const char kind = pnm[1];
  std::size_t pos = 3;
  auto number = [&] {
    while (pnm[pos] == ' ' || pnm[pos] == '\n') ++pos;
    int value = 0;
    while (pnm[pos] >= '0' && pnm[pos] <= '9') value = value * 10 + (pnm[pos++] - '0');
    return value;
  };
  p.width = number();
  p.height = number();
  if (kind != '4') number();
  ++pos;
  p.samples = kind == '6' ? 3 : 1;
  p.bits = kind == '4' ? 1 : 8;
  p.rows.assign(static_cast<std::size_t>(p.stride()) * p.height, 0);
  const int row_bytes = kind == '4' ? (p.width + 7) / 8 : p.width * p.samples;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < row_bytes; ++x) {
      p.rows[static_cast<std::size_t>(y) * p.stride() + x] =
          static_cast<std::uint8_t>(pnm[pos + static_cast<std::size_t>(y) * row_bytes + x]);
    }
    if (p.samples == 3) {
      for (int x = 0; x < p.width; ++x) {
        std::uint8_t* pixel = &p.rows[static_cast<std::size_t>(y) * p.stride() + 3 * x];
        std::swap(pixel[0], pixel[2]);
      }
    }
  }
  return p;
}

// The picture a document holds (padding cleared), or an empty one.
Picture HeldBy(const CTestDoc* document) {
  ImageDesc image{};
  document->GetImageInfo(&image);
  Picture p;
  if (!image.hasImage) return p;
  p.width = image.width;
  p.height = image.height;
  p.samples = image.samplesPerPixel;
  p.bits = image.bitsPerSample;
  const int used_bits = p.width * p.samples * p.bits;
  p.rows.assign(static_cast<std::size_t>(p.stride()) * p.height, 0);
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* from = image.pixels + static_cast<std::size_t>(y) * image.bytesPerRow;
    std::uint8_t* to = &p.rows[static_cast<std::size_t>(y) * p.stride()];
    for (int x = 0; x < used_bits / 8; ++x) to[x] = from[x];
    if (used_bits % 8)
      to[used_bits / 8] = static_cast<std::uint8_t>(from[used_bits / 8] & (0xFF << (8 - used_bits % 8)));
  }
  return p;
}

void ExpectSamePicture(const Picture& held, const Picture& expected) {
  ASSERT_EQ(held.width, expected.width);
  ASSERT_EQ(held.height, expected.height);
  ASSERT_EQ(held.samples, expected.samples);
  ASSERT_EQ(held.bits, expected.bits);
  EXPECT_TRUE(held.rows == expected.rows) << "pixels differ";
}

// A little-endian TIFF file of one uncompressed page, built byte by byte so
// that any field can be wrong: the entries given, then the strip.
struct TiffField {
  std::uint16_t tag, type;
  std::uint32_t count, value;
};
std::string CraftTiff(int width, int height, int samples, int bits, int photometric, std::size_t strip_bytes,
                      std::vector<TiffField> extra = {}) {
  std::vector<TiffField> fields = {
      {256, 4, 1, static_cast<std::uint32_t>(width)},       {257, 4, 1, static_cast<std::uint32_t>(height)},
      {258, 3, 1, static_cast<std::uint32_t>(bits)},        {259, 3, 1, 1},
      {262, 3, 1, static_cast<std::uint32_t>(photometric)}, {273, 4, 1, 0},
      {277, 3, 1, static_cast<std::uint32_t>(samples)},     {278, 4, 1, static_cast<std::uint32_t>(height)},
      {279, 4, 1, static_cast<std::uint32_t>(strip_bytes)}, {282, 5, 1, 0}};
  // (entries stay in ascending tag order)
  for (const TiffField& f : extra) {
    auto at = fields.begin();
    while (at != fields.end() && at->tag < f.tag) ++at;
    fields.insert(at, f);
  }
  const std::uint32_t strip_offset = 8 + 2 + 12 * static_cast<std::uint32_t>(fields.size()) + 4;
  const std::uint32_t resolution_offset = strip_offset + static_cast<std::uint32_t>(strip_bytes);
  for (TiffField& f : fields) {
    if (f.tag == 273) f.value = strip_offset;
    if (f.tag == 282) f.value = resolution_offset;
  }
  std::string bytes = "II";
  auto put16 = [&](std::uint32_t v) {
    bytes += static_cast<char>(v & 0xFF), bytes += static_cast<char>(v >> 8 & 0xFF);
  };
  auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  put16(42);
  put32(8);
  put16(static_cast<std::uint32_t>(fields.size()));
  for (const TiffField& f : fields) {
    put16(f.tag), put16(f.type), put32(f.count), put32(f.value);
  }
  put32(0);
  for (std::size_t i = 0; i < strip_bytes; ++i) bytes += static_cast<char>(i * 31);
  put32(200), put32(1);
  return bytes;
}

// A BMP file header and information header with the given sizes and no
// pixels.
std::string CraftBmpHeader(int width, int height, int bits) {
  std::string bytes = "BM";
  auto put16 = [&](std::uint32_t v) {
    bytes += static_cast<char>(v & 0xFF), bytes += static_cast<char>(v >> 8 & 0xFF);
  };
  auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  put32(54), put32(0), put32(54);
  put32(40), put32(static_cast<std::uint32_t>(width)), put32(static_cast<std::uint32_t>(height));
  put16(1), put16(static_cast<std::uint32_t>(bits)), put32(0), put32(0), put32(7874), put32(7874), put32(0),
      put32(0);
  return bytes;
}

class PageList : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.InstallDriver(app_testing::kDriver);
    folder_ = env_.root() / "images";
    fs::create_directories(folder_);
    op_.SetStrict(true);
  }
  void TearDown() override {
    if (app_ && app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    app_.reset();
  }

  void Start(int windows) {
    ASSERT_NE(CTestApp::WriteSetting("General Settings", "View_Number", std::to_string(windows).c_str()), 0);
    ASSERT_NE(CTestApp::WriteSetting("General Settings", "OpenDirectory", folder_.c_str()), 0);
    app_ = std::make_unique<CTestApp>();
    ASSERT_TRUE(app_->InitInstance());
    frame_ = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
    ASSERT_NE(frame_, nullptr);
    LoadLanguageTableFrom(SCANDESK_BINARY_DIR "/share/scandesk", "English", 16);
    for (int text : {kTextCannotShowPage, kTextUnreadableImage, kTextUnsupportedFileType, kTextOutOfMemory}) {
      op_.AnswerMessageBox(GetLangString(text), IDOK);
    }
  }

  std::string Pnm(const std::string& name, int width, int height, int samples, int bits, int seed) {
    const std::string pnm = PatternPnm(width, height, samples, bits, seed);
    WriteFileText(folder_ / name, pnm);
    return pnm;
  }
  static void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }
  std::string In(const std::string& name) const { return (folder_ / name).string(); }
  static std::string Quoted(const std::string& path) { return "'" + path + "'"; }

  // File Open with the names typed into the open dialog (in the folder it
  // starts in).
  void Open(const std::string& typed) {
    op_.OnDialog(AFX_IDD_FILEOPEN, [typed](automation::Dialog& d) {
      d.SetText(AFX_IDC_FILE_NAME, typed);
      d.Click(IDOK);
    });
    app_->OnFileOpen();
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    for (int i = 0; i < app_->m_Scan.FileArray.GetSize(); ++i)
      entries.push_back(app_->m_Scan.FileArray[i].str());
    return entries;
  }
  std::string TitleOf(int window) const { return app_->m_Windows.m_pPageDocs[window]->GetTitle().str(); }
  bool Holds(int window) const { return app_->m_Windows.m_pPageDocs[window]->HasImage() != FALSE; }
  // The texts of the boxes shown so far, as language text numbers.
  std::vector<int> Boxes() const {
    std::vector<int> numbers;
    for (const auto& shown : op_.Shown()) {
      if (!shown.is_message_box) continue;
      int number = 0;
      for (int text : {kTextCannotShowPage, kTextUnreadableImage, kTextUnsupportedFileType, kTextOutOfMemory,
                       kTextTooManyFiles}) {
        if (shown.text == GetLangString(text)) number = text;
      }
      numbers.push_back(number);
    }
    return numbers;
  }

  AppTestEnvironment env_;
  automation::Operator op_;
  fs::path folder_;
  std::unique_ptr<CTestApp> app_;
  CMainFrame* frame_ = nullptr;
};

// A folder named to write settings of its author's choice into config.ini:
// the files open, the folder is not remembered and no setting appears.
TEST_F(PageList, AFolderWithLineBreaksInItsNameOpensButIsNotRemembered) {
  const fs::path hostile = env_.root() / "x\nMICRLOG=TRUE\nMICRLOGFILE=/some/path";
  fs::create_directories(hostile);
  Pnm("page.ppm", 8, 4, 3, 8, 5);
  const std::string page = (hostile / "page.bmp").string();
  Run("ppmtobmp -bpp 24 " + Quoted(In("page.ppm")) + " > " + Quoted(page) + " 2>/dev/null");
  Start(1);
  Open(page);
  EXPECT_EQ(Entries(), std::vector<std::string>{page});
  EXPECT_TRUE(Holds(0));
  EXPECT_TRUE(Boxes().empty());
  char stored[MAX_PATH] = {};
  CTestApp::ReadSetting("General Settings", "OpenDirectory", "FALSE", stored, sizeof stored);
  EXPECT_EQ(std::string(stored), folder_.string());
  for (const char* key : {"MICRLOG", "MICRLOGFILE"}) {
    CTestApp::ReadSetting("General Settings", key, "unset", stored, sizeof stored);
    EXPECT_STREQ(stored, "unset") << key;
  }
}

TEST_F(PageList, OpenListsEveryPageSortedAndShowsThePixelsTheToolsWrote) {
  const std::string grey = Pnm("grey.pgm", 13, 7, 1, 8, 1);
  const std::string bilevel = Pnm("bilevel.pbm", 21, 5, 1, 1, 2);
  const std::string colour = Pnm("colour.ppm", 9, 4, 3, 8, 3);
  const std::string photo = Pnm("photo.pgm", 16, 8, 1, 8, 4);
  for (const char* name : {"grey", "bilevel", "colour"}) {
    const std::string pnm = In(std::string(name) + (name[0] == 'g'   ? ".pgm"
                                                    : name[0] == 'b' ? ".pbm"
                                                                     : ".ppm"));
    // (a few colours would make a palette page, which a page window does not take)
    Run("pnmtotiff -none -truecolor " + Quoted(pnm) + " > " + Quoted(In(std::string(name) + ".tif")) +
        " 2>/dev/null");
  }
  Run("tiffcp -L " + Quoted(In("grey.tif")) + " " + Quoted(In("bilevel.tif")) + " " +
      Quoted(In("colour.tif")) + " " + Quoted(In("Three.tif")));
  Run("ppmtobmp -bpp 24 " + Quoted(In("colour.ppm")) + " > " + Quoted(In("b.bmp")) + " 2>/dev/null");
  Run("cjpeg -quality 95 -grayscale " + Quoted(In("photo.pgm")) + " > " + Quoted(In("c.jpg")));
  Run("djpeg -pnm " + Quoted(In("c.jpg")) + " > " + Quoted(In("c-decoded.pgm")));

  Start(4);
  Open("\"c.jpg\" \"Three.tif\" \"grey.tif\" \"b.bmp\"");
  // Sorted ignoring case; one entry per page of the three-page file.
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{In("b.bmp"), In("c.jpg"), In("grey.tif"), In("Three.tif") + "(1)",
                                      In("Three.tif") + "(2)", In("Three.tif") + "(3)"}));
  EXPECT_EQ(app_->m_Scan.m_nPageCount, 6);
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 0);
  EXPECT_EQ(app_->m_Scan.MicrList.GetSize(), 0);
  EXPECT_TRUE(Boxes().empty());
  char stored[MAX_PATH] = {};
  CTestApp::ReadSetting("General Settings", "OpenDirectory", "FALSE", stored, sizeof stored);
  EXPECT_EQ(std::string(stored), folder_.string());

  // The first group: BMP and JPEG titled by their path, TIFF pages by their
  // entry.
  EXPECT_EQ(TitleOf(0), In("b.bmp"));
  EXPECT_EQ(TitleOf(1), In("c.jpg"));
  EXPECT_EQ(TitleOf(2), In("grey.tif"));
  EXPECT_EQ(TitleOf(3), In("Three.tif") + "(1)");
  ExpectSamePicture(HeldBy(app_->m_Windows.m_pPageDocs[0]), HeldRows(colour));
  ExpectSamePicture(HeldBy(app_->m_Windows.m_pPageDocs[1]), HeldRows(ReadFileText(In("c-decoded.pgm"))));
  ExpectSamePicture(HeldBy(app_->m_Windows.m_pPageDocs[2]), HeldRows(grey));
  ExpectSamePicture(HeldBy(app_->m_Windows.m_pPageDocs[3]), HeldRows(grey));

  app_->OnNextPage();
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 4);
  EXPECT_EQ(TitleOf(0), In("Three.tif") + "(2)");
  EXPECT_EQ(TitleOf(1), In("Three.tif") + "(3)");
  ExpectSamePicture(HeldBy(app_->m_Windows.m_pPageDocs[0]), HeldRows(bilevel));
  ExpectSamePicture(HeldBy(app_->m_Windows.m_pPageDocs[1]), HeldRows(colour));
  EXPECT_FALSE(Holds(2));
  EXPECT_FALSE(Holds(3));
  EXPECT_TRUE(Boxes().empty());
}

// A JPEG page with a stray byte before its end marker (djpeg warns, and
// decodes it whole) shows djpeg's pixels; cut inside its scan, its header
// reads but its pixels do not, and the page is not shown.
TEST_F(PageList, AJpegWithAStrayByteOpensAndACutOneIsRefused) {
  Pnm("photo.pgm", 24, 16, 1, 8, 5);
  Run("cjpeg -quality 90 -grayscale " + Quoted(In("photo.pgm")) + " > " + Quoted(In("whole.jpg")));
  Run("djpeg -pnm " + Quoted(In("whole.jpg")) + " > " + Quoted(In("whole.pgm")));
  const std::string whole = ReadFileText(In("whole.jpg"));
  WriteFileText(In("stray.jpg"), whole.substr(0, whole.size() - 2) + "Z\xFF\xD9");
  WriteFileText(In("cut.jpg"), whole.substr(0, whole.size() * 2 / 3));

  Start(1);
  Open("\"stray.jpg\"");
  EXPECT_TRUE(Boxes().empty());
  ASSERT_TRUE(Holds(0));
  ExpectSamePicture(HeldBy(app_->m_Windows.m_pPageDocs[0]), HeldRows(ReadFileText(In("whole.pgm"))));

  Open("\"cut.jpg\"");
  EXPECT_EQ(Boxes(), (std::vector<int>{kTextCannotShowPage}));
  EXPECT_TRUE(Entries().empty());
  EXPECT_FALSE(Holds(0));
}

TEST_F(PageList, AFourBitGreyTiffPageIsHeldAByteAPixel) {
  Pnm("grey.pgm", 13, 7, 1, 8, 5);
  Run("convert " + Quoted(In("grey.pgm")) + " -depth 4 -compress none " + Quoted(In("grey4.tif")));
  // libtiff's reading of it, in steps 0 to 15.
  Run("tifftopnm " + Quoted(In("grey4.tif")) + " > " + Quoted(In("grey4.pgm")) + " 2>/dev/null");
  const Picture steps = HeldRows(ReadFileText(In("grey4.pgm")));
  Start(1);
  Open("\"grey4.tif\"");
  ImageDesc held{};
  app_->m_Windows.m_pPageDocs[0]->GetImageInfo(&held);
  ASSERT_TRUE(held.hasImage);
  EXPECT_EQ(held.bitsPerSample, 4);
  ASSERT_EQ(held.width, 13);
  ASSERT_EQ(held.height, 7);
  int differing = 0;
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 13; ++x) {
      const int expected = steps.rows[static_cast<std::size_t>(y) * steps.stride() + x] * 17;
      if (held.pixels[static_cast<std::size_t>(y) * held.bytesPerRow + x] != expected) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(PageList, FourLetterExtensionsAreListedButNotShownAndMissingFilesAreDropped) {
  Pnm("grey.pgm", 8, 4, 1, 8, 1);
  Run("pnmtotiff -none " + Quoted(In("grey.pgm")) + " > " + Quoted(In("a.tiff")) + " 2>/dev/null");
  fs::copy_file(In("a.tiff"), In("b.tif"));
  fs::copy_file(In("a.tiff"), In("c.tif"));
  fs::copy_file(In("a.tiff"), In("d.tif"));
  Start(2);
  // b.tif goes between the open and the showing of its group.
  fs::remove(In("c.tif"));
  Open("\"a.tiff\" \"b.tif\" \"d.tif\"");
  // The ".tiff" file: text 48 from the loader (one box for the file), and it
  // leaves the list; b.tif moves into the first window.
  EXPECT_EQ(Boxes(), (std::vector<int>{kTextUnsupportedFileType}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{In("b.tif"), In("d.tif")}));
  EXPECT_EQ(app_->m_Scan.m_nPageCount, 2);
  EXPECT_EQ(TitleOf(0), In("b.tif"));
  EXPECT_EQ(TitleOf(1), In("d.tif"));

  // A listed file deleted behind the program's back: no loader text, text 65
  // when its group is shown, and it is dropped.
  fs::remove(In("b.tif"));
  app_->ShowPages(0);
  EXPECT_EQ(Boxes(), (std::vector<int>{kTextUnsupportedFileType, kTextCannotShowPage}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{In("d.tif")}));
  EXPECT_EQ(TitleOf(0), In("d.tif"));
  EXPECT_FALSE(Holds(1));
}

// A small TIFF file of 4,000 pages that are all empty (directories without
// a single field) costs the user one box, not one or two per page, and its
// pages leave the list together; the good file after it is shown.
TEST_F(PageList, AFileOfThousandsOfEmptyPagesCostsOneBox) {
  constexpr int kPages = 4000;
  std::string tiff("II*\0\x08\0\0\0", 8);
  for (int page = 0; page < kPages; ++page) {
    const std::uint32_t next = page + 1 < kPages ? static_cast<std::uint32_t>(tiff.size() + 6) : 0;
    tiff.append(2, '\0');  // no fields
    for (int shift = 0; shift < 32; shift += 8) tiff.push_back(static_cast<char>((next >> shift) & 0xFF));
  }
  WriteFileText(folder_ / "empty.tif", tiff);
  Pnm("grey.pgm", 8, 4, 1, 8, 1);
  Run("pnmtotiff -none " + Quoted(In("grey.pgm")) + " > " + Quoted(In("good.tif")) + " 2>/dev/null");
  Start(2);
  Open("\"empty.tif\" \"good.tif\"");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], kTextUnreadableImage) << "the loader's reason";
  EXPECT_EQ(Entries(), std::vector<std::string>{In("good.tif")});
  EXPECT_EQ(app_->m_Scan.m_nPageCount, 1);
  EXPECT_EQ(TitleOf(0), In("good.tif"));
  EXPECT_FALSE(Holds(1));
}

TEST_F(PageList, AnUnreadableTiffFileStopsTheOpenAndLeavesEverythingAsItWas) {
  Pnm("grey.pgm", 8, 4, 1, 8, 1);
  Run("pnmtotiff -none " + Quoted(In("grey.pgm")) + " > " + Quoted(In("good.tif")) + " 2>/dev/null");
  WriteFileText(folder_ / "bad.tif", "not a TIFF file");
  // A folder of 250 characters: "/long.tif" in it makes 259, the page
  // entries of "/two.tif" pass 259.
  fs::path deep = folder_;
  while (deep.string().size() < 200) deep /= std::string(40, 'd');
  deep /= std::string(249 - deep.string().size(), 'e');
  ASSERT_EQ(deep.string().size(), 250u);
  fs::create_directories(deep);
  fs::copy_file(In("good.tif"), deep / "long.tif");
  Run("tiffcp -L " + Quoted(In("good.tif")) + " " + Quoted(In("good.tif")) + " " +
      Quoted((deep / "two.tif").string()));

  Start(1);
  Open("\"good.tif\"");
  ASSERT_EQ(Entries(), std::vector<std::string>{In("good.tif")});
  ASSERT_TRUE(Holds(0));

  struct Case {
    std::string typed;
    const char* why;
  };
  const Case cases[] = {
      {"\"bad.tif\" \"good.tif\"", "not a TIFF file"},
      {"\"" + (deep / "two.tif").string() + "\"", "a page entry longer than 259 characters"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::size_t boxes_before = Boxes().size();
    Open(c.typed);
    ASSERT_EQ(Boxes().size(), boxes_before + 1);
    EXPECT_EQ(Boxes().back(), kTextCannotShowPage);
    EXPECT_EQ(Entries(), std::vector<std::string>{In("good.tif")});
    EXPECT_EQ(app_->m_Scan.m_nPageCount, 1);
    EXPECT_EQ(TitleOf(0), In("good.tif"));
    EXPECT_TRUE(Holds(0));
  }
  // A single page of the long path fits and is listed whole.
  Open("\"" + (deep / "long.tif").string() + "\"");
  EXPECT_EQ(Entries(), std::vector<std::string>{(deep / "long.tif").string()});
}

TEST_F(PageList, CancelOrTooManyNamesChangeNothing) {
  Pnm("grey.pgm", 8, 4, 1, 8, 1);
  Run("pnmtotiff -none " + Quoted(In("grey.pgm")) + " > " + Quoted(In("good.tif")) + " 2>/dev/null");
  Start(1);
  Open("\"good.tif\"");
  ASSERT_TRUE(Holds(0));

  op_.OnDialog(AFX_IDD_FILEOPEN, [](automation::Dialog& d) { d.Click(IDCANCEL); });
  app_->OnFileOpen();
  EXPECT_TRUE(Boxes().empty());

  // More names than the name buffer holds.
  std::string typed;
  for (int i = 0; typed.size() < 270000; ++i)
    typed += "\"" + std::string(200, 'n') + std::to_string(i) + ".tif\" ";
  op_.AnswerMessageBox(GetLangString(kTextTooManyFiles), IDOK);
  Open(typed);
  EXPECT_EQ(Boxes(), std::vector<int>{kTextTooManyFiles});
  EXPECT_EQ(Entries(), std::vector<std::string>{In("good.tif")});
  EXPECT_TRUE(Holds(0));
}

TEST_F(PageList, CraftedFilesAreRefusedWithTheLoadersText) {
  struct Case {
    const char* name;
    std::string bytes;
    int text;
  };
  const Case cases[] = {
      {"width0.tif", CraftTiff(0, 10, 1, 8, 1, 40), kTextUnreadableImage},
      {"grey16.tif", CraftTiff(10, 10, 1, 16, 1, 200), kTextUnreadableImage},
      {"two-samples.tif", CraftTiff(10, 10, 2, 8, 1, 200), kTextUnreadableImage},
      {"colour4.tif", CraftTiff(10, 10, 3, 4, 2, 200), kTextUnreadableImage},
      {"palette.tif", CraftTiff(10, 10, 1, 8, 3, 100), kTextUnreadableImage},
      {"planar.tif", CraftTiff(10, 10, 3, 8, 2, 300, {{284, 3, 1, 2}}), kTextUnreadableImage},
      {"tiled.tif", CraftTiff(16, 16, 1, 8, 1, 256, {{322, 3, 1, 16}, {323, 3, 1, 16}}),
       kTextUnreadableImage},
      {"huge.tif", CraftTiff(65536, 65536, 1, 8, 1, 64), kTextUnreadableImage},
      {"huge-bilevel.tif", CraftTiff(70000, 70000, 1, 1, 0, 64), kTextUnreadableImage},
      {"truncated.tif", CraftTiff(100, 100, 1, 8, 1, 50), kTextUnreadableImage},
      {"width0.bmp", CraftBmpHeader(0, 10, 24), kTextUnreadableImage},
      {"rgb32.bmp", CraftBmpHeader(10, 10, 32), kTextUnreadableImage},
      {"huge.bmp", CraftBmpHeader(40000, 40000, 24), kTextUnreadableImage},  // beyond what the reader takes
      {"large.bmp", CraftBmpHeader(25000, 20000, 24), kTextOutOfMemory},     // 1.5 GB of pixels
      {"empty.jpg", std::string(), kTextUnreadableImage},
  };
  Start(1);
  // The same crafting with sound fields gives files that open.
  WriteFileText(folder_ / "sound.tif", CraftTiff(10, 10, 1, 8, 1, 100));
  WriteFileText(folder_ / "sound-planar.tif", CraftTiff(10, 10, 3, 8, 2, 300, {{284, 3, 1, 1}}));
  for (const char* sound : {"sound.tif", "sound-planar.tif"}) {
    Open("\"" + std::string(sound) + "\"");
    EXPECT_TRUE(Holds(0)) << sound;
  }
  ASSERT_TRUE(Boxes().empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileText(folder_ / c.name, c.bytes);
    const std::size_t boxes_before = Boxes().size();
    Open("\"" + std::string(c.name) + "\"");
    const std::vector<int> boxes = Boxes();
    ASSERT_EQ(boxes.size(), boxes_before + 1) << "one box for the file: the loader's reason";
    EXPECT_EQ(boxes[boxes_before], c.text);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(app_->m_Scan.m_nPageCount, 0);
    EXPECT_FALSE(Holds(0));
  }
}

// Seven one-page files named p0.tif .. p6.tif.
class PagingThroughWindows : public PageList {
 protected:
  void SevenPages(int windows) {
    Pnm("grey.pgm", 4, 2, 1, 8, 1);
    Run("pnmtotiff -none " + Quoted(In("grey.pgm")) + " > " + Quoted(In("p0.tif")) + " 2>/dev/null");
    std::string typed;
    for (int i = 0; i < 7; ++i) {
      if (i) fs::copy_file(In("p0.tif"), In("p" + std::to_string(i) + ".tif"));
      typed += "\"p" + std::to_string(i) + ".tif\" ";
    }
    Start(windows);
    Open(typed);
    ASSERT_EQ(Entries().size(), 7u);
  }
  // The enabled and checked state an update handler gives a command.
  struct State {
    bool enabled = false;
    int checked = -1;
  };
  State Update(UINT id) const {
    struct Probe : CCmdUI {
      State* state;
      explicit Probe(State* s) : state(s) {}
      void Enable(BOOL on) override { state->enabled = on != FALSE; }
      void SetCheck(int check) override { state->checked = check; }
    };
    State state;
    Probe probe(&state);
    probe.m_nID = id;
    probe.DoUpdate(app_.get(), FALSE);
    return state;
  }
  std::string Shown(int window) const {
    const std::string title = TitleOf(window);
    return Holds(window) ? fs::path(title).filename().string() : "";
  }
};

TEST_F(PagingThroughWindows, GroupsOfFourStepForwardAndBackAndStopAtTheEnds) {
  SevenPages(4);
  EXPECT_EQ(Shown(0) + Shown(1) + Shown(2) + Shown(3), "p0.tifp1.tifp2.tifp3.tif");
  EXPECT_TRUE(Update(ID_NEXT_PAGE).enabled);
  EXPECT_FALSE(Update(ID_PREV_PAGE).enabled);
  app_->OnPrevPage();  // nothing before the first group
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 0);

  app_->OnNextPage();
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 4);
  EXPECT_EQ(Shown(0) + Shown(1) + Shown(2) + "|" + Shown(3), "p4.tifp5.tifp6.tif|");
  EXPECT_FALSE(Update(ID_NEXT_PAGE).enabled);
  EXPECT_TRUE(Update(ID_PREV_PAGE).enabled);
  app_->OnNextPage();  // nothing after the last group
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 4);
  EXPECT_EQ(Shown(0), "p4.tif");

  app_->OnPrevPage();
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 0);
  EXPECT_EQ(Shown(0), "p0.tif");

  // Pages with a code line beside them carry it as their label.
  app_->m_Scan.MicrList.Add("T021000021T 0012345678O");
  app_->m_Scan.MicrList.Add("");
  app_->m_Scan.MicrList.Add(std::string(130, '7').c_str());
  app_->ShowPages(1);
  const std::string labels[] = {"T021000021T 0012345678O", "", std::string(127, '7'), ""};
  for (int i = 0; i < 4; ++i) {
    ImageDesc held{};
    app_->m_Windows.m_pPageDocs[i]->GetImageInfo(&held);
    EXPECT_EQ(std::string(held.label), labels[i]) << i;
  }

  // While a scan runs the commands are off.
  app_->m_Scan.m_bScanning = 1;
  EXPECT_FALSE(Update(ID_NEXT_PAGE).enabled);
  EXPECT_FALSE(Update(ID_VIEW_ONE).enabled);
  app_->m_Scan.m_bScanning = 0;
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PagingThroughWindows, ShowingAnIndexActivatesItsWindowAndTheCountCommandsKeepTheActivePage) {
  SevenPages(2);
  app_->ShowPages(5);
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 4);
  EXPECT_EQ(Shown(0) + Shown(1), "p4.tifp5.tif");
  EXPECT_EQ(frame_->GetActiveChildIndex(), 1);
  EXPECT_EQ(Update(ID_VIEW_TWO).checked, 1);
  EXPECT_EQ(Update(ID_VIEW_FOUR).checked, 0);

  // Two to four windows with the second active (page 5): the group from 4.
  app_->OnViewFour();
  EXPECT_EQ(app_->m_Windows.m_nViewCount, 4);
  EXPECT_EQ(Shown(0) + Shown(1) + Shown(2) + "|" + Shown(3), "p4.tifp5.tifp6.tif|");
  EXPECT_EQ(Update(ID_VIEW_FOUR).checked, 1);
  EXPECT_EQ(Update(ID_VIEW_TWO).checked, 0);

  // Four to one window with the third active (page 6): page 6 alone.
  frame_->ActivateChild(2);
  app_->OnViewOne();
  EXPECT_EQ(app_->m_Windows.m_nViewCount, 1);
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 6);
  EXPECT_EQ(Shown(0), "p6.tif");
  for (int i = 1; i < 4; ++i) EXPECT_EQ(app_->m_Windows.m_pPageDocs[i], nullptr);
  EXPECT_EQ(Update(ID_VIEW_ONE).checked, 1);
  EXPECT_EQ(Update(ID_VIEW_FOUR).checked, 0);
  char stored[16] = {};
  CTestApp::ReadSetting("General Settings", "View_Number", "", stored, sizeof stored);
  EXPECT_EQ(std::string(stored), "1");

  // The commands reach the application through the framework's routing.
  frame_->SendMessage(WM_COMMAND, ID_VIEW_TWO, 0);
  ASSERT_TRUE(op_.RunUntilIdle());
  EXPECT_EQ(app_->m_Windows.m_nViewCount, 2);
  EXPECT_EQ(Shown(0) + Shown(1), "p6.tif");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PageList, AScannedPageGoesToTheWindowWhoseTurnItIsWithItsLabel) {
  Start(2);
  CScanner* scanner = app_->m_pScanner;
  ASSERT_NE(scanner, nullptr);
  PageRecord record{};
  record.size = sizeof record;
  record.width = 40;
  record.height = 10;
  record.bitsPerSample = 8;
  record.samplesPerPixel = 1;
  ASSERT_EQ(scanner->CreateImage(&record), 0);

  app_->m_Output.m_OutputName.m_nWindowCounter = 3;
  EXPECT_EQ(app_->ShowPageInNextView(&record, "scan.tmp"), 0);
  EXPECT_EQ(frame_->GetActiveChildIndex(), 1);
  EXPECT_EQ(TitleOf(1), "scan.tmp");
  EXPECT_TRUE(Holds(1));
  EXPECT_FALSE(Holds(0));
  MicrText code{"T021000021T 0012345678O"};
  app_->SetPageTitle(&code);
  app_->SetPageTitle(nullptr);  // a page without a code line keeps its label
  ImageDesc held{};
  app_->m_Windows.m_pPageDocs[1]->GetImageInfo(&held);
  EXPECT_STREQ(held.label, "T021000021T 0012345678O");
  // The window hands the driver's page back when it drops it.
  app_->ResetAllViews();
  EXPECT_FALSE(Holds(1));
}

}  // namespace
