/*
 * Checks how scenario text becomes devices, settings and numbered sheets, and how bad text is
 * refused with a message naming its line. Images reach the parser through a loader callback that
 * gives only a header, so these tests supply a fake one and need no picture files. Good text goes
 * through parseOk, which reports a parse error and hands back the scenario for closer checks. Bad
 * text goes straight to parseScenario, so that the message and the untouched output can both be
 * compared.
 */
#include <gtest/gtest.h>

#include "scenario.h"

namespace kdx {
namespace {

// A loader that gives the header of a 2 x 1 grey image for any path (of
// 10000 x 10000 for a path with "big" in it) and remembers it.
struct FakeLoader {
  // Paths are kept in the order the parser asks for them, after it has resolved them, so a test
  // can check both the joining and the number of loads.
  std::vector<std::string> paths;
  ImageLoader loader() {
    // The callback captures this object, so the FakeLoader must live as long as the callback is in
    // use.
    return [this](const std::string& path, ImageInfo& out, std::string& error) {
      paths.push_back(path);
      if (path.find("missing") != std::string::npos) {
        error = "cannot open " + path;
        return false;
      }
      // At one byte per pixel a "big" image counts as 100,000,000 bytes: two fit within 256 MiB
      // (268,435,456 bytes) and three do not.
      out = path.find("big") != std::string::npos ? ImageInfo{10000, 10000, 1, false}
                                                  : ImageInfo{2, 1, 1, false};
      return true;
    };
  }
};

Scenario parseOk(const std::string& text, FakeLoader* files = nullptr) {
  FakeLoader own;
  // Without a loader from the caller, a local one serves; it lives until the function returns,
  // which is after the parse has ended.
  FakeLoader& loader = files ? *files : own;
  Scenario s;
  std::string error;
  EXPECT_TRUE(parseScenario(text, "/scenes", loader.loader(), s, error)) << error;
  return s;
}

TEST(ScenarioParser, EmptyTextGivesTheBuiltInSetUpWithoutSheets) {
  const Scenario s = parseOk("# nothing but a comment\n\n");
  EXPECT_EQ(s.devices.size(), 2u);
  EXPECT_EQ(s.imageKind, ImageKind::Bilevel);
  EXPECT_EQ(s.resolution, 200);
  EXPECT_TRUE(s.duplex);
  EXPECT_EQ(s.endCode, 6);
  EXPECT_EQ(s.callbacks, CallbackThread::Caller);
  EXPECT_TRUE(s.sheets.empty());
}

TEST(ScenarioParser, ReadsEverySetting) {
  FakeLoader files;
  const Scenario s = parseOk(
      "device network \"QX-770k front desk\" SN-9 address 10.1.2.3 detail \"second floor\"  # a comment\n"
      "device usb QX-770k SN-1\n"
      "probe 0\nimage-kind color\nresolution 0\nduplex off\nfront-images 2\nback-images 0\nmicr-reading off\n"
      "double-feed-detection on\njoined-pockets on\ncallbacks driver\nfeed-delay 250\nend-code 0x22\n"
      "sheet\n"
      "  front file pictures/a.pgm\n  front2 endorsement\n  back file /abs/b.png\n"
      "  micr \"T12\\\"3T #4\"\n  ocr \"PAY \\\\ ME\"\n  double-feed\n  imprinter-warning 6\n"
      "  pocket-full 0x30\n  fail 8\n"
      "synthetic-sheets 2\n"
      "sheet\n  pocket-full 0x40 250\n",
      &files);
  // The built-in set-up also has two devices, so a count of 2 here means the text's device lines
  // replaced them and were not added to them.
  ASSERT_EQ(s.devices.size(), 2u);
  EXPECT_EQ(s.devices[0].name, "QX-770k front desk");
  EXPECT_EQ(s.devices[0].address, "10.1.2.3");
  EXPECT_EQ(s.devices[0].detail, "second floor");
  EXPECT_EQ(s.devices[0].kind, 2);
  EXPECT_EQ(s.devices[1].serial, "SN-1");
  EXPECT_EQ(s.probeResult, 0);
  EXPECT_EQ(s.imageKind, ImageKind::Color);
  EXPECT_EQ(s.resolution, 0);
  EXPECT_FALSE(s.duplex);
  EXPECT_EQ(s.frontImages, 2);
  EXPECT_EQ(s.backImages, 0);
  EXPECT_FALSE(s.micr);
  EXPECT_TRUE(s.doubleFeedDetection);
  EXPECT_TRUE(s.joinedPockets);
  EXPECT_EQ(s.callbacks, CallbackThread::Driver);
  EXPECT_EQ(s.feedDelayMs, 250);
  // Numbers may be written in hex: 0x22 is 34.
  EXPECT_EQ(s.endCode, 34);
  // One written sheet, two synthetic ones and one more written sheet make 4, numbered from 1 in a
  // single run.
  ASSERT_EQ(s.sheets.size(), 4u);
  const Sheet& first = s.sheets[0];
  EXPECT_EQ(first.front.type, ImageSource::Type::File);
  // A relative path is joined to the scenario's folder, while /abs/b.png is used as it stands.
  EXPECT_EQ(first.front.fullPath, "/scenes/pictures/a.pgm");
  EXPECT_EQ(first.front.info.width, 2);
  EXPECT_EQ(first.front2.type, ImageSource::Type::Endorsement);
  // Just the two file images reach the loader; the endorsement on front2 asks for nothing.
  EXPECT_EQ(files.paths, (std::vector<std::string>{"/scenes/pictures/a.pgm", "/abs/b.png"}));
  // Inside quotes a backslash keeps the next quote or backslash as text, and # does not start a
  // comment.
  EXPECT_EQ(first.codeLine, "T12\"3T #4");
  EXPECT_EQ(first.ocrText, "PAY \\ ME");
  EXPECT_TRUE(first.doubleFeed);
  EXPECT_EQ(first.imprinterWarning, 6);
  EXPECT_EQ(first.pocketFullAfter, 0x30);
  EXPECT_EQ(first.pocketEmptyAfterMs, 3000) << "a person empties the pockets within seconds";
  // The optional second value of pocket-full replaces the default delay of 3000 ms.
  EXPECT_EQ(s.sheets[3].pocketEmptyAfterMs, 250);
  EXPECT_EQ(first.failCode, 8);
  EXPECT_EQ(s.sheets[1].number, 2);
  // This is the second synthetic sheet but the third sheet overall, and its code line ends in
  // 0003.
  EXPECT_EQ(s.sheets[2].codeLine, "T021000021T 0004455051O 0003");
  EXPECT_EQ(s.sheets[3].number, 4);
  // A written sheet without a micr line has no code line at all, unlike a synthetic one.
  EXPECT_FALSE(s.sheets[3].codeLine.has_value());
}

TEST(ScenarioParser, TheDefaultScenarioIsTwelveChequesWithCodeLines) {
  const Scenario s = defaultScenario();
  ASSERT_EQ(s.sheets.size(), 12u);
  for (const Sheet& sheet : s.sheets) {
    ASSERT_TRUE(sheet.codeLine.has_value());
    EXPECT_EQ(sheet.front.type, ImageSource::Type::Cheque);
    EXPECT_EQ(sheet.back.type, ImageSource::Type::Endorsement);
  }
  EXPECT_NE(s.sheets[0].codeLine, s.sheets[1].codeLine);
  EXPECT_TRUE(s.duplex);
  EXPECT_TRUE(s.micr);
}

// A file's header is read once however many sheets name it, and what one
// fed sheet's images take together is bounded.
TEST(ScenarioParser, ImageFilesAreReadOnceAndOneSheetsImagesAreBounded) {
  FakeLoader files;
  std::string text;
  // Each of these sheets takes 200,000,000 bytes of images and is accepted. The limit applies to
  // one sheet, so 500 of them do not add up to a refusal.
  for (int i = 0; i < 500; ++i) text += "sheet\n front file big.pgm\n back file big.pgm\n";
  const Scenario s = parseOk(text + "sheet\n front file big.pgm\n front2 file big2.pgm\n", &files);
  // The 501 sheets name 1002 images, yet the loader is asked once for each distinct path.
  EXPECT_EQ(files.paths, (std::vector<std::string>{"/scenes/big.pgm", "/scenes/big2.pgm"}));
  EXPECT_EQ(s.sheets.size(), 501u);

  Scenario out;
  std::string error;
  EXPECT_FALSE(parseScenario("sheet\n front file big.pgm\n front2 file big2.pgm\n back file big3.pgm\n",
                             "/scenes", FakeLoader().loader(), out, error));
  EXPECT_EQ(error, "line 4: the sheet's images take more than 256 MiB");
}

TEST(ScenarioParser, RejectsWhatItCannotUseAndNamesTheLine) {
  const struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"resolution", "line 1: 'resolution' takes 1 value(s)"},
      {"\nresolution 49", "line 2: resolution below 50 dpi"},
      {"resolution 601", "line 1: '601' is outside 0 to 600"},
      {"resolution 2x", "line 1: '2x' is not a number"},
      {"resolution 99999999999999999999", "line 1: '99999999999999999999' is not a number"},
      {"image-kind sepia", "line 1: unknown image kind 'sepia'"},
      {"duplex yes", "line 1: 'yes' is neither on nor off"},
      {"front-images 3", "line 1: '3' is outside 1 to 2"},
      {"back-images 3", "line 1: '3' is outside 0 to 2"},
      {"micr \"T1T\"", "line 1: 'micr' outside a sheet"},
      {"micr-reading maybe", "line 1: 'maybe' is neither on nor off"},
      {"ocr text", "line 1: 'ocr' outside a sheet"},
      {"sheet\nfront photo.png", "line 2: 'front' takes cheque, endorsement or file PATH"},
      {"sheet\nfront file missing.pgm", "line 2: image file: cannot open /scenes/missing.pgm"},
      {"sheet\nmicr \"unterminated", "line 2: unterminated quoted text"},
      {"sheet\nmicr \"" + std::string(128, '1') + "\"", "line 2: code line longer than 127 characters"},
      {"sheet\nmicr \"a\tb\"", "line 2: code line holds a control character"},
      {"sheet\npocket-full 0x18", "line 2: pocket-full bits are 0x10, 0x20 and 0x40"},
      {"sheet\npocket-full 0x10 600001", "line 2: '600001' is outside 0 to 600000"},
      {"sheet\npocket-full 0x10 1 2", "line 2: 'pocket-full' takes bits and an optional delay"},
      {"sheet\nimprinter-warning 8", "line 2: '8' is outside 1 to 7"},
      {"sheet\nfail 6", "line 2: a failure code is not a normal end (6, 34): use end-code"},
      {"sheet extra", "line 1: 'sheet' takes 0 value(s)"},
      {"synthetic-sheets 10001", "line 1: '10001' is outside 1 to 10000"},
      {"synthetic-sheets 10000\nsheet", "line 2: more than 10000 sheets"},
      {"device usb name", "line 1: device takes a kind, a name, a serial and options"},
      {"device network n s", "line 1: a network device needs an address"},
      {"device network n s address 1.2.3", "line 1: '1.2.3' is not a dotted IPv4 address"},
      {"device serial n s", "line 1: a device is 'usb' or 'network'"},
      {"callbacks elsewhere", "line 1: callbacks are 'caller' or 'driver'"},
      {"end-code 0", "line 1: '0' is outside 1 to 1000000"},
      {"frobnicate", "line 1: unknown word 'frobnicate'"},
  };
  for (const Case& c : cases) {
    FakeLoader files;
    Scenario s;
    // 99 is neither the default end code nor a value in the cases, so it survives only if the
    // parser leaves its output untouched on failure.
    s.endCode = 99;
    std::string error;
    EXPECT_FALSE(parseScenario(c.text, "/scenes", files.loader(), s, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(s.endCode, 99) << "a failed parse leaves the scenario alone";
  }
}

}  // namespace
}  // namespace kdx
