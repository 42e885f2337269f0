// The driver's functions besides scanning: connection, parameters, texts,
// settings file, log, and the accounting of images.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include <win/memory.h>

#include "driver_library.h"
#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

namespace kdx::test {
namespace {

// Passes a string's address as a parameter value. The string must outlive the use of the number; a
// temporary made in the call's own argument lives long enough for that call.
std::intptr_t text(const std::string& s) {
  return reinterpret_cast<std::intptr_t>(s.c_str());
}

using ApiTest = DriverTest;

TEST_F(ApiTest, ProbesConnectToTheScenariosScanners) {
  // The fixture's useScenario also leaves the driver connected, which is why the name can be read
  // without a probe here.
  useScenario("device usb QX-770k SER-1\ndevice network QX-770k SER-2 address 10.0.0.9\n");
  char name[64];
  std::int32_t size = sizeof name;
  ASSERT_EQ(d.GetScannerName(name, &size), kOk);
  EXPECT_STREQ(name, "QX-770k");
  // The reported size is the text's length without its terminator.
  EXPECT_EQ(size, 7);
  ASSERT_EQ(d.Terminate(), kOk);
  EXPECT_EQ(d.GetScannerName(name, &size), kErrNotConnected);

  // A serial number finds USB and network scanners alike, while an address finds the network one.
  // An unknown method or a null text is a wrong parameter, not a missing scanner.
  struct Case {
    const char* text;
    std::int32_t method;
    KdxResult expected;
  } cases[] = {
      {"10.0.0.9", KDX_PROBE_ADDRESS, kOk},
      {"10.0.0.8", KDX_PROBE_ADDRESS, kErrNoScanner},
      {"SER-1", KDX_PROBE_SERIAL, kOk},
      {"SER-2", KDX_PROBE_SERIAL, kOk},
      {"SER-3", KDX_PROBE_SERIAL, kErrNoScanner},
      {"SER-1", 3, kErrInvalidParameter},
      {nullptr, KDX_PROBE_SERIAL, kErrInvalidParameter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "null");
    EXPECT_EQ(d.Probe2(c.text, c.method), c.expected);
    // Disconnects whatever the result was, so that no case starts with the connection of the one
    // before.
    d.Terminate();
  }

  char error[128];
  ASSERT_EQ(d.LoadScenarioText("no-devices\n", error, sizeof error), kOk);
  EXPECT_EQ(d.Probe(), kErrNoScanner);
  // The scenario's "probe" line sets the result of probing, and it holds for both ways to probe,
  // even when the serial number asked for exists.
  ASSERT_EQ(d.LoadScenarioText("probe 18\n", error, sizeof error), kOk);
  EXPECT_EQ(d.Probe(), kErrCoverOpen);
  EXPECT_EQ(d.Probe2("QX770K-000101", KDX_PROBE_SERIAL), kErrCoverOpen);
}

TEST_F(ApiTest, TheDeviceListHoldsTheScannersOfTheAskedKindsInOneBlock) {
  // Starts at -1 so that a count the driver did not write would show.
  std::int32_t count = -1;
  DeviceListEntry* list = nullptr;
  ASSERT_EQ(d.GetDeviceList(KDX_DEVICES_ALL, &count, &list), kOk);  // before any probe
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(list[0].name, "QX-770k");
  EXPECT_STREQ(list[0].serialNumber, "QX770K-000101");
  // A USB scanner has no network address, so the field is null rather than an empty text.
  EXPECT_EQ(list[0].address, nullptr);
  EXPECT_EQ(list[0].kind, KDX_DEVICE_USB);
  EXPECT_STREQ(list[1].address, "192.168.0.77");
  EXPECT_EQ(list[1].kind, KDX_DEVICE_NETWORK);
  // LocalFree returns null on success. The one call is enough because the entries and their texts
  // share a block; the texts must not be used afterwards.
  EXPECT_EQ(LocalFree(list), nullptr);  // the program frees the list with LocalFree

  ASSERT_EQ(d.GetDeviceList(KDX_DEVICE_NETWORK, &count, &list), kOk);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(list[0].serialNumber, "QX770K-000102");
  EXPECT_EQ(LocalFree(list), nullptr);

  // The kinds are bits: 3 asks for both, while 0 asks for none and 4 is no known kind, so both are
  // refused.
  EXPECT_EQ(d.GetDeviceList(0, &count, &list), kErrInvalidParameter);
  EXPECT_EQ(d.GetDeviceList(4, &count, &list), kErrInvalidParameter);
  EXPECT_EQ(d.GetDeviceList(3, nullptr, &list), kErrInvalidParameter);
  char error[128];
  ASSERT_EQ(d.LoadScenarioText("no-devices\n", error, sizeof error), kOk);
  // Finding no scanner is a success with a count of 0 and a null list, so there is nothing to
  // free.
  ASSERT_EQ(d.GetDeviceList(3, &count, &list), kOk);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list, nullptr);
}

TEST_F(ApiTest, EveryParameterNumberHasItsUseAndOthersAreRefused) {
  useScenario("synthetic-sheets 1\n");
  // The values are bits, so Both (3) passes the tests for Get and for Set in the loop below.
  enum Access { Get = 1, Set = 2, Both = 3 };
  struct Case {
    std::int32_t number;
    Access access;
    std::intptr_t value;  // a value Set accepts
  };
  // The table keeps only the addresses of these strings, as integers, so they must live as long as
  // it is used.
  static const std::string path = "/dev/null";
  static const std::string line = "a program line";
  const Case cases[] = {
      {KDX_PAR_FEEDER, Both, 1},
      {KDX_PAR_8, Set, 0},
      {KDX_PAR_17, Set, 1},
      {KDX_PAR_19, Set, 0},
      {KDX_PAR_20, Get, 0},
      {KDX_PAR_MICR, Get, 0},
      {KDX_PAR_MICR_FLAG, Get, 0},
      {KDX_PAR_MICR_TEXT, Get, 0},
      {KDX_PAR_169, Get, 0},
      {KDX_PAR_172, Set, 0},
      {KDX_PAR_DBLFEED, Both, 1},
      {KDX_PAR_176, Set, 3},
      {KDX_PAR_IMAGES_A, Get, 0},
      {KDX_PAR_IMAGES_B, Get, 0},
      {KDX_PAR_OCR_TEXT, Get, 0},
      {KDX_PAR_OCR_LENGTH, Get, 0},
      {KDX_PAR_LOG_ENABLE, Set, 0},
      {KDX_PAR_LOG_FILE, Set, text(path)},
      {KDX_PAR_PREVIEW_END, Set, 0},
      {KDX_PAR_EVENT_CALLBACK, Set, 0},
      {KDX_PAR_POCKET_STATUS, Get, 0},
      {KDX_PAR_PANEL_CALLBACK, Set, 0},
      {KDX_PAR_354, Get, 0},
      {KDX_PAR_DBLFEED_CONTINUE, Set, 0},
      {KDX_PAR_DBLFEED_MODE, Set, 2},
      {KDX_PAR_LOG_LINE, Set, text(line)},
      {KDX_PAR_436, Both, 7},
  };
  // Each number is tried in both directions. A known number used in the direction it lacks gives
  // kErrParameterAccess, which is distinct from the kErrInvalidParameter of an unknown number.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // One buffer serves all the numbers, so it must have room for the longest text as well as for
    // an integer.
    char buffer[kMicrTextSize] = "";
    EXPECT_EQ(d.ParGet(c.number, buffer), (c.access & Get) ? kOk : kErrParameterAccess);
    EXPECT_EQ(d.ParSet(c.number, c.value), (c.access & Set) ? kOk : kErrParameterAccess);
  }
  // Reads back the 7 set in the loop, which shows that the value was stored and not merely
  // accepted.
  EXPECT_EQ(getInt(KDX_PAR_436), 7);
  for (std::int32_t unknown : {0, 1, 2, 100, 170, 999, -1}) {
    std::int32_t value;
    EXPECT_EQ(d.ParGet(unknown, &value), kErrInvalidParameter) << unknown;
    EXPECT_EQ(d.ParSet(unknown, 0), kErrInvalidParameter) << unknown;
  }
  // Values out of range.
  EXPECT_EQ(d.ParSet(KDX_PAR_FEEDER, 2), kErrInvalidParameter);
  EXPECT_EQ(d.ParSet(KDX_PAR_176, 4), kErrInvalidParameter);
  EXPECT_EQ(d.ParSet(KDX_PAR_DBLFEED_MODE, 3), kErrInvalidParameter);
  // The value does not fit in 32 bits. Cut to its low half it would be 0, so it has to be refused
  // before any narrowing.
  EXPECT_EQ(d.ParSet(KDX_PAR_436, std::intptr_t{1} << 40), kErrInvalidParameter);
  EXPECT_EQ(d.ParSet(KDX_PAR_LOAD_SETTINGS, 0), kErrInvalidParameter);
  PreviewWindowInfo info{12, nullptr, 0};  // the 32-bit size is not this record's
  EXPECT_EQ(d.ParSet(KDX_PAR_PREVIEW_WINDOW, reinterpret_cast<std::intptr_t>(&info)), kErrInvalidParameter);
  info.size = sizeof info;
  EXPECT_EQ(d.ParSet(KDX_PAR_PREVIEW_WINDOW, reinterpret_cast<std::intptr_t>(&info)), kOk);
  // An empty record that did not come from the driver: the preview takes only pages the driver
  // handed out.
  PageRecord notHandedOut = emptyRecord();
  EXPECT_EQ(d.ParSet(KDX_PAR_PREVIEW_PAGE, reinterpret_cast<std::intptr_t>(&notHandedOut)), kErrInvalidImage);

  // The log holds a line for each setting, the number and then the value: integers as they are,
  // texts in quotes and null pointers as "null".
  const std::string log = parameterLog();
  EXPECT_NE(log.find("3 1\n"), std::string::npos);
  EXPECT_NE(log.find("228 \"/dev/null\"\n"), std::string::npos);
  EXPECT_NE(log.find("436 7\n"), std::string::npos);
  EXPECT_NE(log.find("269 null\n"), std::string::npos);
}

TEST_F(ApiTest, TheImageKindProductAndCountsFollowTheScenario) {
  // `product` is the number of bits per pixel, from bits per sample times samples per pixel:
  // colour gives 8 * 3 = 24 and 16 grey levels give 4 * 1 = 4.
  struct Case {
    const char* scenario;
    std::int32_t product, imagesA, imagesB, micr, feeder;
  } cases[] = {
      {"image-kind bilevel\n", 1, 1, 1, 1, 1},
      {"image-kind gray4\nfront-images 2\nback-images 0\n", 4, 2, 0, 1, 1},
      {"image-kind gray8\nmicr-reading off\n", 8, 1, 1, 0, 1},
      {"image-kind color\nduplex off\n", 24, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    useScenario(c.scenario);
    EXPECT_EQ(getInt(KDX_PAR_20) * getInt(KDX_PAR_169), c.product);
    EXPECT_EQ(getInt(KDX_PAR_IMAGES_A), c.imagesA);
    EXPECT_EQ(getInt(KDX_PAR_IMAGES_B), c.imagesB);
    EXPECT_EQ(getInt(KDX_PAR_MICR), c.micr);
    EXPECT_EQ(getInt(KDX_PAR_FEEDER), c.feeder);
    d.Terminate();
  }
}

TEST_F(ApiTest, FormatStringGivesATextForEveryCode) {
  const KdxResult codes[] = {kErrGeneral,      kErrNoScanner,      kErrNotConnected,  kErrInvalidParameter,
                             kErrBusy,         kEndNoPaper,        kErrNotScanning,   kErrPaperJam,
                             kErrDoubleFeed,   kErrOutOfMemory,    kErrFile,          kErrScanStopped,
                             kErrScanAborted,  kErrBufferTooSmall, kErrInvalidImage,  kErrParameterAccess,
                             kErrNotAvailable, kErrCoverOpen,      kErrCancelled,     kErrNotSupported,
                             kEndPocketFull,   kErrDriverNotFound, kErrOpenInProgress};
  // A set drops duplicates, so its final size equals the number of codes only if no two share a
  // text.
  std::set<std::string> texts;
  for (KdxResult code : codes) {
    char buffer[kFormatStringSize];
    std::int32_t size = kFormatStringSize;
    EXPECT_EQ(d.FormatString(code, buffer, &size), kOk) << code;
    EXPECT_EQ(size, static_cast<std::int32_t>(std::strlen(buffer)));
    EXPECT_GT(size, 10) << code;
    texts.insert(buffer);
  }
  EXPECT_EQ(texts.size(), std::size(codes));  // each says something of its own

  char buffer[kFormatStringSize];
  std::int32_t size = kFormatStringSize;
  // An unknown code is reported as an error, yet the buffer still gets a text that can be shown.
  EXPECT_EQ(d.FormatString(4242, buffer, &size), kErrInvalidParameter);
  EXPECT_STREQ(buffer, "Unknown scanner error (code 4242).");
  // Room for seven characters and the terminator, so the text is cut to "Paper j".
  size = 8;
  EXPECT_EQ(d.FormatString(kErrPaperJam, buffer, &size), kErrBufferTooSmall);
  EXPECT_STREQ(buffer, "Paper j");
  // The call before left the full text length in `size`, so the null buffer is the only thing
  // wrong here.
  EXPECT_EQ(d.FormatString(kErrPaperJam, nullptr, &size), kErrInvalidParameter);
  // A size of 0 has no room even for the terminator.
  size = 0;
  EXPECT_EQ(d.FormatString(kErrPaperJam, buffer, &size), kErrInvalidParameter);
}

TEST_F(ApiTest, SettingsAreSavedToAndLoadedFromTheSettingsFile) {
  test_support::TempFolder folder;
  const std::string file = folder / "QX770k.ini";
  useScenario("image-kind gray8\nresolution 300\nduplex off\nmicr-reading off\ndouble-feed-detection on\n");
  EXPECT_EQ(d.ParSet(KDX_PAR_LOAD_SETTINGS, text(file)), kOk);  // nothing saved yet: kept
  EXPECT_EQ(getInt(KDX_PAR_20), 8);
  ASSERT_EQ(d.ParSet(KDX_PAR_SAVE_SETTINGS, text(file)), kOk);
  // Compares the whole file, so a change in the keys, their order or the heading shows up here.
  EXPECT_EQ(test_support::ReadFileText(file),
            "# QX-770k driver settings\nimage-kind=gray8\nresolution=300\nduplex=off\nmicr=off\n"
            "double-feed-detection=on\n");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // Readable and writable by the owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The reset drops the settings stated above. Without it the values read after the load could be
  // left over from before and would prove nothing.
  d.Reset();
  useScenario("");
  // Duplex is on by default, so the 0 expected after the load can come only from the file.
  EXPECT_EQ(getInt(KDX_PAR_FEEDER), 1);
  ASSERT_EQ(d.ParSet(KDX_PAR_LOAD_SETTINGS, text(file)), kOk);
  EXPECT_EQ(getInt(KDX_PAR_20) * getInt(KDX_PAR_169), 8);
  EXPECT_EQ(getInt(KDX_PAR_FEEDER), 0);
  EXPECT_EQ(getInt(KDX_PAR_MICR), 0);
  EXPECT_EQ(getInt(KDX_PAR_DBLFEED), 1);

  // A line that does not fit is reported; the others are taken.
  std::ofstream(file) << "image-kind=color\nresolution=7\nwhatever\n";
  // Two lines do not fit: 7 is below the smallest resolution of 50, and "whatever" has no '='. The
  // colour line before them still takes effect.
  EXPECT_EQ(d.ParSet(KDX_PAR_LOAD_SETTINGS, text(file)), kErrFile);
  // Three samples per pixel: the image kind is now colour.
  EXPECT_EQ(getInt(KDX_PAR_169), 3);
  // The folder does not exist, so the temporary file cannot be created.
  EXPECT_EQ(d.ParSet(KDX_PAR_SAVE_SETTINGS, text(folder / "missing/QX770k.ini")), kErrFile);
}

// The program has the driver load its saved settings at every open: what the
// scenario states itself still holds afterwards, the rest comes from the file.
TEST_F(ApiTest, TheScenariosOwnSettingsWinOverTheSavedSettingsAtOpen) {
  test_support::TempFolder folder;
  const std::string file = folder / "QX770k.ini";
  // The file contradicts both settings the scenario states, double-feed detection and image kind,
  // so the checks below can tell which side won.
  std::ofstream(file)
      << "image-kind=color\nresolution=300\nduplex=off\nmicr=off\ndouble-feed-detection=off\n";
  useScenario("double-feed-detection on\nimage-kind gray8\n");
  ASSERT_EQ(d.ParSet(KDX_PAR_LOAD_SETTINGS, text(file)), kOk);
  EXPECT_EQ(getInt(KDX_PAR_DBLFEED), 1);
  EXPECT_EQ(getInt(KDX_PAR_20) * getInt(KDX_PAR_169), 8);
  EXPECT_EQ(getInt(KDX_PAR_MICR), 0) << "not stated: the file's";
  EXPECT_EQ(getInt(KDX_PAR_FEEDER), 0) << "not stated: the file's";
}

TEST_F(ApiTest, TheLogAppendsWholeLinesOnlyWhileOn) {
  test_support::TempFolder folder;
  const std::string file = folder / "driver.log";
  useScenario("");
  ASSERT_EQ(d.ParSet(KDX_PAR_LOG_FILE, text(file)), kOk);
  // Succeeds while the log is off, but the line is dropped rather than kept for later.
  ASSERT_EQ(d.ParSet(KDX_PAR_LOG_LINE, text("not logged")), kOk);
  ASSERT_EQ(d.ParSet(KDX_PAR_LOG_ENABLE, 1), kOk);
  ASSERT_EQ(d.ParSet(KDX_PAR_LOG_LINE, text("first\n")), kOk);
  // A line break inside a text becomes a space, while the one at the end of "first\n" is dropped,
  // so one call gives one line in the file.
  ASSERT_EQ(d.ParSet(KDX_PAR_LOG_LINE, text("two\nparts")), kOk);
  // Longer than a log line may be; it is cut to kMaxLogLine characters and not carried over to a
  // second line.
  const std::string longLine(1500, 'x');
  ASSERT_EQ(d.ParSet(KDX_PAR_LOG_LINE, text(longLine)), kOk);
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);  // the driver's own line
  ASSERT_EQ(d.ParSet(KDX_PAR_LOG_ENABLE, 0), kOk);
  ASSERT_EQ(d.ParSet(KDX_PAR_LOG_LINE, text("off again")), kOk);

  std::istringstream lines(test_support::ReadFileText(file));
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  // Four lines: the three texts given while the log was on and the driver's own. "not logged" and
  // "off again" are absent.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], "first");
  EXPECT_EQ(got[1], "two parts");
  EXPECT_EQ(got[2], std::string(kMaxLogLine, 'x'));
  // Searched for rather than compared whole, since the driver puts text of its own before this
  // part.
  EXPECT_NE(got[3].find(" KDX scan started"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A link planted at the log's name is not followed.
  const std::string target = folder / "target";
  std::ofstream(target) << "";
  const std::string link = folder / "link.log";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(d.ParSet(KDX_PAR_LOG_FILE, text(link)), kOk);
  // Setting the name succeeds even for a link; the refusal comes when the log is turned on.
  EXPECT_EQ(d.ParSet(KDX_PAR_LOG_ENABLE, 1), kErrFile);
  EXPECT_EQ(test_support::ReadFileText(target), "");
}

TEST_F(ApiTest, EveryImageIsAccountedForAndBadHandBacksAreCountedNotFatal) {
  useScenario("synthetic-sheets 1\n");
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  // Duplex is on by default, so the single sheet gives two pages, read with one call each.
  PageRecord front = emptyRecord(), back = emptyRecord();
  ASSERT_EQ(d.ReadPage(&front), kOk);
  ASSERT_EQ(d.ReadPage(&back), kOk);
  PageRecord created = emptyRecord();
  created.width = 33;
  created.height = 5;
  created.bitsPerSample = 4;
  created.samplesPerPixel = 1;
  ASSERT_EQ(d.CreateImage(&created), kOk);
  // 33 pixels of 4 bits are 132 bits, which need 17 bytes; padded to a multiple of 4 that makes
  // 20, and five rows make 100.
  EXPECT_EQ(created.bytesPerRow, 20);  // 17 bytes padded to 4
  EXPECT_EQ(created.imageSize, 100);
  // Two pages and the created image: images from either source count until they are released.
  EXPECT_EQ(d.OutstandingImages(), 3);

  // Taken before the release, because ReleaseImage clears the pixel pointer in the record it is
  // given. The copy keeps the old address and so tests that the driver knows it is no longer
  // handed out.
  PageRecord copyOfFront = front;
  EXPECT_EQ(d.ReleaseImage(&front), kOk);
  EXPECT_EQ(front.pixels, nullptr);
  EXPECT_EQ(d.ReleaseImage(&front), kErrInvalidImage);        // the same record again
  EXPECT_EQ(d.ReleaseImage(&copyOfFront), kErrInvalidImage);  // a copy of a released one
  std::uint8_t stranger[16];
  PageRecord unknown = emptyRecord();
  // Memory the driver never gave out; it has to be refused without being freed.
  unknown.pixels = stranger;
  EXPECT_EQ(d.ReleaseImage(&unknown), kErrInvalidImage);
  EXPECT_EQ(d.ReleaseImage(nullptr), kErrInvalidImage);
  // The four refusals above: the record released twice, the stale copy, the unknown pixels and the
  // null record.
  EXPECT_EQ(d.ReleaseErrors(), 4);
  // Only the first release counted: the back page and the created image remain.
  EXPECT_EQ(d.OutstandingImages(), 2);
  EXPECT_EQ(d.ReleaseImage(&back), kOk);
  EXPECT_EQ(d.ReleaseImage(&created), kOk);
  EXPECT_EQ(d.OutstandingImages(), 0);
  // Correct releases leave the error count as it was.
  EXPECT_EQ(d.ReleaseErrors(), 4);
}

TEST_F(ApiTest, CreateImageRefusesLayoutsAndSizesItCannotHold) {
  // The accepted rows are 1 bit with one sample and 8 bits with three. Each refused row breaks one
  // rule: the layout, a zero or negative side, or the total size.
  struct Case {
    std::int32_t width, height, bits, samples;
    KdxResult expected;
  } cases[] = {
      {8, 8, 1, 1, kOk},
      {8, 8, 8, 3, kOk},
      {8, 8, 4, 3, kErrInvalidParameter},
      {8, 8, 2, 1, kErrInvalidParameter},
      {0, 8, 8, 1, kErrInvalidParameter},
      {8, -1, 8, 1, kErrInvalidParameter},
      {30000, 30000, 8, 3, kErrInvalidParameter},  // too many pixels: refused before allocating
  };
  for (const Case& c : cases) {
    // A new record for each case, so no pixel pointer or size is carried over from the last one.
    PageRecord r = emptyRecord();
    r.width = c.width;
    r.height = c.height;
    r.bitsPerSample = c.bits;
    r.samplesPerPixel = c.samples;
    EXPECT_EQ(d.CreateImage(&r), c.expected)
        << c.width << "x" << c.height << " " << c.bits << "x" << c.samples;
    // Only a successful call hands out an image that has to be given back.
    if (c.expected == kOk) {
      EXPECT_EQ(d.ReleaseImage(&r), kOk);
    }
  }
  // Would be above 0 if a refused call had still registered an image.
  EXPECT_EQ(d.OutstandingImages(), 0);
}

TEST_F(ApiTest, SavedImagesReadBackWithNetpbmAndLoadAgain) {
  test_support::TempFolder folder;
  // The low resolution keeps the pixel loop below short: a page is 300 by 137.
  useScenario("image-kind gray4\nresolution 50\nsynthetic-sheets 1\n");
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  PageRecord page = emptyRecord();
  ASSERT_EQ(d.ReadPage(&page), kOk);
  const std::string file = folder / "page.pgm";
  ASSERT_EQ(d.SaveImage(file.c_str(), &page), kOk);
  // An outside tool reads the file first, so an error shared by the driver's own writer and reader
  // cannot hide.
  ASSERT_EQ(test_support::RunToolIn(folder.path(), "pamfile page.pgm > info"), 0);
  EXPECT_NE(test_support::ReadFileText(folder / "info").find("300 by 137"), std::string::npos)
      << test_support::ReadFileText(folder / "info");

  PageRecord loaded = emptyRecord();
  ASSERT_EQ(d.LoadImage(file.c_str(), &loaded), kOk);
  // The 4-bit page comes back with 8 bits per sample, so the two images are compared by value and
  // not byte by byte.
  EXPECT_EQ(loaded.bitsPerSample, 8);
  ASSERT_EQ(loaded.width, page.width);
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      // Two pixels share a byte, the left one in the high half: x = 0 shifts by 4 and x = 1 by 0.
      // The shift binds tighter than the mask, so the mask applies to the shifted byte.
      const std::uint8_t nibble = page.pixels[y * page.bytesPerRow + x / 2] >> (x % 2 ? 0 : 4) & 0x0F;
      // Multiplying by 17 spreads 0 to 15 evenly over 0 to 255: 10 becomes 170 and 15 becomes 255.
      ASSERT_EQ(loaded.pixels[y * loaded.bytesPerRow + x], nibble * 17) << x << "," << y;
    }
  }
  // The failed load leaves the record as it was, so the image it already holds can still be
  // released.
  EXPECT_EQ(d.LoadImage((folder / "none.pgm").c_str(), &loaded), kErrFile);
  EXPECT_EQ(d.ReleaseImage(&loaded), kOk);
  EXPECT_EQ(d.ReleaseImage(&page), kOk);
  // The record no longer refers to an image the driver has handed out, so saving it is refused.
  EXPECT_EQ(d.SaveImage(file.c_str(), &page), kErrInvalidImage);  // released
}

TEST_F(ApiTest, ScenarioErrorsNameTheLine) {
  char error[256] = "";
  // Lines are counted from 1, and the good first line does not hide the error in the second.
  EXPECT_EQ(d.LoadScenarioText("resolution 200\nbogus 1\n", error, sizeof error), kErrFile);
  EXPECT_STREQ(error, "line 2: unknown word 'bogus'");
  EXPECT_EQ(d.LoadScenario("/nonexistent/scenario.txt", error, sizeof error), kErrFile);
  // A file that cannot be opened has no line to name, so only part of the message is checked.
  EXPECT_NE(std::string(error).find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace kdx::test
