// Scenario files: the examples shipped beside the driver load, and images
// that ImageMagick and netpbm wrote come out of the scanner as they were drawn.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "driver_library.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

namespace kdx::test {
namespace {

using ScenarioFileTest = DriverTest;

TEST_F(ScenarioFileTest, TheExampleScenariosLoad) {
  const std::filesystem::path folder = SCANDESK_SOURCE_DIR "/standins/scanner/scenarios";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    char error[256] = "";
    EXPECT_EQ(d.LoadScenario(entry.path().c_str(), error, sizeof error), kOk) << error;
    ++count;
  }
  EXPECT_GE(count, 1);
}

TEST_F(ScenarioFileTest, ImagesDrawnByOutsideToolsComeOutAsDrawn) {
  test_support::TempFolder folder;
  // A 40 x 20 page, black in its left ten columns; a grey ramp.
  ASSERT_EQ(test_support::RunToolIn(
                folder.path(),
                "convert -size 40x20 xc:white -fill black -draw 'rectangle 0,0 9,19' bar.png && "
                "mkdir pictures && pgmramp -lr 16 2 > pictures/ramp.pgm"),
            0);
  std::ofstream(folder / "scenario.txt") << "duplex off\nresolution 300\n"
                                            "sheet\n front file bar.png\n micr none\n"
                                            "sheet\n front file pictures/ramp.pgm\n";
  char error[256] = "";
  ASSERT_EQ(d.LoadScenario((folder / "scenario.txt").c_str(), error, sizeof error), kOk) << error;
  ASSERT_EQ(d.Probe(), kOk);
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);

  PageRecord bar = emptyRecord();
  ASSERT_EQ(d.ReadPage(&bar), kOk);
  ASSERT_EQ(bar.width, 40);
  ASSERT_EQ(bar.height, 20);
  EXPECT_EQ(bar.bitsPerSample, 1);
  EXPECT_EQ(bar.xResolution, 300);
  for (int y = 0; y < 20; ++y) {
    const std::uint8_t* row = bar.pixels + y * bar.bytesPerRow;
    EXPECT_EQ(row[0], 0xFF);  // 1 = black
    EXPECT_EQ(row[1], 0xC0);
    EXPECT_EQ(row[2] | row[3] | row[4], 0);
  }
  PageRecord ramp = emptyRecord();
  ASSERT_EQ(d.ReadPage(&ramp), kOk);
  ASSERT_EQ(ramp.width, 16);
  // Bi-level by the threshold: the dark half of the ramp is black.
  EXPECT_EQ(ramp.pixels[0], 0xFF);
  EXPECT_EQ(ramp.pixels[1], 0x00);
  EXPECT_EQ(d.ReleaseImage(&bar), kOk);
  EXPECT_EQ(d.ReleaseImage(&ramp), kOk);
}

// An image file is read when the first sheet naming it is fed, not when the
// scenario is loaded, and that one picture serves every later sheet: the file
// changed before the scan shows, changed after the first feed does not.
TEST_F(ScenarioFileTest, ImageFilesAreReadWhenFedAndSharedByTheSheets) {
  test_support::TempFolder folder;
  const auto grey = [&](char value) {
    std::ofstream(folder / "page.pgm", std::ios::binary) << "P5 4 2 255\n" << std::string(8, value);
  };
  grey('\x10');
  std::ofstream(folder / "scenario.txt") << "duplex off\nimage-kind gray8\n"
                                            "sheet\n front file page.pgm\n"
                                            "sheet\n front file page.pgm\n"
                                            "sheet\n front file page.pgm\n";
  char error[256] = "";
  ASSERT_EQ(d.LoadScenario((folder / "scenario.txt").c_str(), error, sizeof error), kOk) << error;
  ASSERT_EQ(d.Probe(), kOk);
  grey('\x20');
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  for (const int expected : {0x20, 0x20, 0x20}) {
    PageRecord page = emptyRecord();
    ASSERT_EQ(d.ReadPage(&page), kOk);
    EXPECT_EQ(page.pixels[0], expected);
    EXPECT_EQ(d.ReleaseImage(&page), kOk);
    grey('\x30');
  }
  PageRecord end = emptyRecord();
  EXPECT_EQ(d.ReadPage(&end), kEndNoPaper);
  // A file gone by the time its sheet is fed fails that feed with the file error.
  std::filesystem::remove(folder / "page.pgm");
  ASSERT_EQ(d.LoadScenario((folder / "scenario.txt").c_str(), error, sizeof error), kErrFile);
  grey('\x40');
  ASSERT_EQ(d.LoadScenario((folder / "scenario.txt").c_str(), error, sizeof error), kOk) << error;
  std::filesystem::remove(folder / "page.pgm");
  ASSERT_EQ(d.Probe(), kOk);
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  PageRecord page = emptyRecord();
  EXPECT_EQ(d.ReadPage(&page), kErrFile);
}

// What one sheet's images would take decoded is checked from their headers
// when the scenario is loaded: the driver's file error and the reason.
TEST_F(ScenarioFileTest, SheetsWhoseImagesWouldTakeTooMuchAreRefused) {
  test_support::TempFolder folder;
  for (const char* name : {"a.pgm", "b.pgm", "c.pgm"})  // 100 MB each once decoded; headers only
    std::ofstream(folder / name, std::ios::binary) << "P5 10000 10000 255\n";
  std::ofstream(folder / "two.txt") << "sheet\n front file a.pgm\n back file b.pgm\n"
                                       "sheet\n front file c.pgm\n back file c.pgm\n";
  std::ofstream(folder / "three.txt") << "sheet\n front file a.pgm\n front2 file b.pgm\n back file c.pgm\n";
  char error[256] = "";
  EXPECT_EQ(d.LoadScenario((folder / "two.txt").c_str(), error, sizeof error), kOk) << error;
  EXPECT_EQ(d.LoadScenario((folder / "three.txt").c_str(), error, sizeof error), kErrFile);
  EXPECT_EQ(std::string(error), folder / "three.txt" + ": line 4: the sheet's images take more than 256 MiB");
}

TEST_F(ScenarioFileTest, WhatIsNoScenarioFileFailsWithTheFileError) {
  test_support::TempFolder folder;
  std::filesystem::create_directory(folder / "folder");
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  // A scenario just over the limit: comments only, so that only its size is wrong.
  {
    std::ofstream big(folder / "big.txt");
    const std::string comment = "# " + std::string(1021, '-') + "\n";
    for (int i = 0; i < 16 * 1024 + 1; ++i) big << comment;
  }
  std::ofstream(folder / "good.txt") << "duplex off\nsynthetic-sheets 1\n";
  // The reason is the system's own.
  struct Case {
    std::string name, path, why;
  };
  const Case cases[] = {
      {"a directory", folder / "folder", "not a regular file"},
      {"a device that never ends", "/dev/zero", "not a regular file"},
      {"a pipe without a writer", folder / "pipe", "not a regular file"},
      {"a file above the size limit", folder / "big.txt", "larger than"},
      {"a missing file", folder / "missing.txt",
       "cannot open " + folder / "missing.txt" + ": No such file or directory"},
      {"a file where a folder should be", folder / "good.txt/s.txt",
       "cannot open " + folder / "good.txt/s.txt" + ": Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char error[512] = "";
    EXPECT_EQ(d.LoadScenario(c.path.c_str(), error, sizeof error), kErrFile);
    EXPECT_NE(std::string(error).find(c.why), std::string::npos) << error;
  }
  char error[256] = "";
  EXPECT_EQ(d.LoadScenario((folder / "good.txt").c_str(), error, sizeof error), kOk) << error;
}

}  // namespace
}  // namespace kdx::test
