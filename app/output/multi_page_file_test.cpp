// Multi-page files grow page by page; the temporary pages may live on another
// file system; a page that cannot be added costs none of the earlier ones,
// and a failed one-page save leaves no file under its name.
#include "app/output/multi_page_file.h"

#include "app/output/page_writers.h"
#include "app/testing/app_test_environment.h"
#include "app/testing/output_test_support.h"

#include "image/tiff/tiff_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace output_testing;

dev_t DeviceOf(const fs::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

class MultiPageFileTest : public ::testing::Test {
 protected:
  MultiPageFileTest() : out_(env_.root() / "out") {
    fs::create_directories(out_);
    pages_[0].FillPattern();
    pages_[1].FillPattern();
    pages_[2].FillPattern();
  }
  int Add(int number, const TestPage& page, int compression) {
    return AddPageToMultiPageFile(path_.c_str(), number, [&](const char* file) {
      return WriteTiffPageFile(page.record, file, compression, 75, "code line");
    });
  }
  // Page n (from 1) through libtiff.
  Pnm LibtiffPage(int n) {
    return ParsePnm(ToolOutput(
        "tiffcp batch.tif," + std::to_string(n - 1) + " one.tif && tifftopnm one.tif; rm -f one.tif", out_));
  }
  int LibtiffPageCount() {
    return std::atoi(ToolOutput("tiffinfo batch.tif 2>/dev/null | grep -c 'TIFF Directory'", out_).c_str());
  }

  app_testing::AppTestEnvironment env_;
  fs::path out_;
  std::string path_ = (out_ / "batch.tif").string();
  TestPage pages_[3] = {TestPage(300, 200, 8, 1), TestPage(120, 80, 1, 1), TestPage(40, 30, 8, 3)};
};

TEST_F(MultiPageFileTest, PagesAreAddedWithTheTemporaryFolderOnAnotherFileSystem) {
  // The temporary folder on a memory file system, the output on the disk.
  const fs::path shm = "/dev/shm";
  if (fs::is_directory(shm) && DeviceOf(shm) != DeviceOf(out_)) {
    const fs::path runtime = shm / ("scandesk-multipage-" + std::to_string(getpid()));
    fs::create_directories(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  } else {
    ADD_FAILURE() << "no second file system for the temporary folder";
  }
  WriteFileText(path_, "an earlier file of this name");
  ASSERT_EQ(Add(1, pages_[0], 1), 0);
  ASSERT_EQ(Add(2, pages_[1], 4), 0);
  ASSERT_EQ(Add(3, pages_[2], 1), 0);
  EXPECT_EQ(LibtiffPageCount(), 3);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const TestPage& page = pages_[n - 1];
    const Pnm read = LibtiffPage(n);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.width, page.record.width);
    bool same = true;
    for (int y = 0; y < read.height && same; ++y)
      for (int x = 0; x < read.width && same; ++x)
        for (int c = 0; c < read.channels(); ++c) same = same && read.At(x, y, c) == page.Get(x, y, c);
    EXPECT_TRUE(same);
  }
  EXPECT_EQ(FolderNames(out_), std::vector<std::string>{"batch.tif"}) << "no scratch file beside it";
  const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  fs::path temp_folder = fs::path(runtime) / "scandesk";
  EXPECT_TRUE(!fs::exists(temp_folder) || fs::is_empty(temp_folder)) << "the temporary pages are gone";
  if (runtime.rfind("/dev/shm/", 0) == 0) fs::remove_all(runtime);
}

TEST_F(MultiPageFileTest, APageThatCannotBeAddedKeepsTheEarlierPages) {
  ASSERT_EQ(Add(1, pages_[0], 1), 0);
  const std::string first = ReadFileText(path_);
  const Pnm page_one = LibtiffPage(1);
  ASSERT_TRUE(page_one.ok());

  // A page that cannot be written at all.
  TestPage odd(16, 4, 2, 1);
  EXPECT_NE(Add(2, odd, 1), 0);
  EXPECT_EQ(ReadFileText(path_), first);

  // The disk fills up while the second page is appended: its one-page file
  // (a few hundred bytes) is written, the append is cut short.
  {
    FileSizeLimit full(first.size() + 100);
    EXPECT_NE(Add(2, pages_[1], 4), 0);
  }
  EXPECT_EQ(LibtiffPageCount(), 1);
  const Pnm after = LibtiffPage(1);
  EXPECT_TRUE(after.ok() && after.samples == page_one.samples) << "page 1 is readable and unchanged";
  EXPECT_EQ(ReadFileText(path_).substr(0, first.size()), first);

  // The batch can go on after room was made.
  EXPECT_EQ(Add(2, pages_[1], 4), 0);
  EXPECT_EQ(LibtiffPageCount(), 2);
}

TEST_F(MultiPageFileTest, AOnePageSaveCutShortLeavesNoFileUnderItsName) {
  const std::string single = (out_ / "page.tif").string();
  {
    FileSizeLimit full(4096);
    EXPECT_EQ(WriteTiffPageFile(pages_[0].record, single.c_str(), 1, 75, nullptr), -1);
  }
  EXPECT_FALSE(fs::exists(single));
  EXPECT_TRUE(fs::is_empty(out_)) << "no scratch file stays either";

  // The same for the first page of a multi-page file: the earlier file stays.
  WriteFileText(path_, "an earlier file of this name");
  {
    FileSizeLimit full(4096);
    EXPECT_NE(Add(1, pages_[0], 1), 0);
  }
  EXPECT_EQ(ReadFileText(path_), "an earlier file of this name");
  EXPECT_EQ(FolderNames(out_), std::vector<std::string>{"batch.tif"});
}

}  // namespace
