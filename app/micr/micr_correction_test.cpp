// Correcting a page's code line renames a customer's cheque image and rewrites
// its records, so these tests look at the files themselves: names, contents,
// the description tag as libtiff's tiffinfo reads it, and the MICR log.
#include "app/application/test_app.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/micr/micr_names.h"
#include "app/micr/micr_test_settings.h"
#include "app/micr/micrlog.h"
#include "app/output/page_writers.h"
#include "app/res/dialog_templates.h"
#include "app/res/program_resources.h"
#include "app/testing/app_test_environment.h"
#include "app/testing/output_test_support.h"
#include "image/tifftools/tiff_tools.h"
#include "testing/small_file_system.h"

#include <operator/operator.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace output_testing;
using micr_testing::Setting;
using micr_testing::Switches;

// Gives each test its own folder, log file and application with all three switches on. A test puts
// files into the folder, names one as the current page, calls the application directly and then
// looks at the disk, the page list and the log.
class MicrCorrectionTest : public ::testing::Test {
 protected:
  // The folder's name holds a '.' and a '$', the marks that file names are split at, so a split
  // that strayed into the folder would show in the resulting paths.
  MicrCorrectionTest() : folder_(env_.root() / "scans.2$b") {
    fs::create_directories(folder_);
    LoadLanguageTableFrom(SCANDESK_SOURCE_DIR "/app/language/files", "English", 16);
    RegisterProgramResources();
    op_.SetStrict(true);
    log_ = (env_.root() / "micr.csv").string();
    Setting("MICRLOGFILE", log_.c_str());
    Switches(true, true, true);
    page_.FillPattern();
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  // Makes entry the one page of the list and the current one.
  void Current(const std::string& entry) {
    app_.m_Scan.FileArray.RemoveAll();
    app_.m_Scan.FileArray.Add(entry.c_str());
    // RenameFileByMicr and ApplyMicrCorrection give up when this index lies outside the list, so
    // it is set together with the entry.
    app_.m_Scan.m_nCurrentPage = 0;
  }
  std::string Entry() const { return static_cast<const char*>(app_.m_Scan.FileArray[0]); }
  void WriteTiff(const std::string& path, const char* description) {
    // A failed ASSERT leaves only this helper, not the test that called it. A null description
    // writes the page without the tag.
    ASSERT_EQ(WriteTiffPageFile(page_.record, path.c_str(), 4, 75, description), 0) << path;
  }
  std::string Find() {
    // The preset text tells a lookup that wrote nothing from one that answered with an empty code
    // line.
    char buffer[128] = "stale";
    app_.FindMicrOfCurrentFile(buffer);
    return buffer;
  }
  std::string Info(const std::string& path) {
    // The quoting is needed because the paths contain '$', which the shell would otherwise expand.
    return ToolOutput("tiffinfo " + ShellQuote(path) + " 2>&1", folder_);
  }
  std::string LogLookup(const std::string& key) {
    char buffer[128] = "";
    // The result is not looked at: a key that is missing from the log shows as the empty text.
    CMicrlog::LookupEntry(log_.c_str(), key.c_str(), buffer, sizeof buffer);
    return buffer;
  }
  // tiffinfo's report without its description line, to see that nothing
  // else of the page changed.
  static std::string WithoutDescription(const std::string& report) {
    std::string kept;
    std::size_t start = 0;
    while (start < report.size()) {
      std::size_t end = report.find('\n', start);
      // A last line without a newline runs to the end of the report; start then passes the size
      // and the loop ends.
      if (end == std::string::npos) end = report.size();
      const std::string line = report.substr(start, end - start);
      // The directory's offset is left out as well, since rewriting the tag may move the directory
      // within the file while the page stays the same.
      if (line.find("ImageDescription") == std::string::npos &&
          line.find("TIFF Directory at offset") == std::string::npos)
        kept += line + "\n";
      start = end + 1;
    }
    return kept;
  }

  // Stands before folder_, whose initialiser calls env_.root(): members are built in the order of
  // declaration. It is also destroyed last, after the application.
  app_testing::AppTestEnvironment env_;
  CTestApp app_;
  automation::Operator op_;
  fs::path folder_;
  std::string log_;
  TestPage page_{40, 16, 1, 1};
};

TEST(MicrNames, TheCorrectedNameKeepsFolderPrefixSideAndExtension) {
  struct Case {
    const char* old_name;
    const char* code;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"C:\\scans\\pre$123$_B.tif", "45_6", "C:\\scans\\pre$45_6$_B.tif"},
      {"/scans/Scan0001_A.tif", "789", "/scans/$789$_A.tif"},
      {"/scans/Scan0002.tif", "789", "/scans/$789$.tif"},
      {"/scans/Scan0001_A2.tif", "789", "/scans/$789$.tif"},
      {"/scans/abc$.tif", "1", "/scans/abc$1$.tif"},
      {"/scans/a$b$c$d.jpg", "9", "/scans/a$b$9$d.jpg"},
      // Folders with '$' or '.' are never read as part of the name.
      {"/x$1$/v1.2/Scan0003_B", "5", "/x$1$/v1.2/$5$_B"},
      {"/x$1$/Scan7.bmp", "5", "/x$1$/$5$.bmp"},
      {"C:\\a$b\\$.tif", "3", "C:\\a$b\\$3$.tif"},
      {"/s/A", "3", "/s/$3$"},
  };
  for (const Case& c : cases) EXPECT_EQ(MicrCorrectedFileName(c.old_name, c.code), c.expected) << c.old_name;
}

// Between two '$' stands the code line, and a single '$' ends it, so 123$_A.tif gives 123. A name
// without '$' empties the buffer, while a single '$' with nothing before it leaves the buffer
// alone.
TEST(MicrNames, TheCodeLineIsTakenFromTheFileNameOnly) {
  struct Case {
    const char* name;
    const char* expected;  // "stale": the buffer stays as it was
  };
  const std::vector<Case> cases = {
      {"/s/pre$123$_B.tif", "123"}, {"/s/pre$123$.tif(4)", "123"}, {"/s/123$_A.tif", "123"},
      {"/s/$_A.tif", "stale"},      {"/s/Scan0001.tif", ""},       {"/a$77$/Scan0001.tif", ""},
      {"/a$77$/$5$.tif", "5"},      {"C:\\a$b\\x$y$z.tif", "y"},   {"$", "stale"},
  };
  for (const Case& c : cases) {
    char buffer[128] = "stale";
    CTestApp::GetMicrFromFileName(c.name, buffer);
    EXPECT_EQ(std::string(buffer), c.expected) << c.name;
  }
  // A run of 300 characters between the marks is cut to the buffer.
  const std::string name = "/s/p$" + std::string(300, '7') + "$.tif";
  char buffer[128];
  CTestApp::GetMicrFromFileName(name.c_str(), buffer);
  // The call passes no size, so the caller has to bring 128 bytes: 127 digits and the terminating
  // null fill them.
  EXPECT_EQ(std::string(buffer), std::string(127, '7'));
}

// RenameFileByMicr is called on its own here. It touches neither tag nor log, so plain text files
// can stand in for pages. The code is made fit for a file name first, which is why 45/6 arrives as
// 45_6.
TEST_F(MicrCorrectionTest, RenamingMovesOnlyThePageFileWithinItsFolder) {
  struct Case {
    std::string old_name, code, new_name;
  };
  const std::vector<Case> cases = {
      {"pre$123$_B.tif", "45/6", "pre$45_6$_B.tif"},
      {"Scan0001_A.tif", "789", "$789$_A.tif"},
      {"Scan0001_A2.tif", "789", "$789$.tif"},
      {"abc$.tif", "1", "abc$1$.tif"},
      // The correction gives the name the file already has: kept, not lost.
      {"pre$45_6$.tif", "45:6", "pre$45_6$.tif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old_name);
    // Starting each case with an empty folder lets FolderNames demand exactly one file, so an old
    // copy left behind would fail the test.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The text carries the old name, so finding it under the new name shows that this very file
    // was moved.
    WriteFileText(Path(c.old_name), "cheque " + c.old_name);
    Current(Path(c.old_name));
    char new_name[MAX_PATH] = "";
    EXPECT_EQ(app_.RenameFileByMicr(c.code.c_str(), new_name), 0);
    EXPECT_EQ(std::string(new_name), Path(c.new_name));
    EXPECT_EQ(Entry(), Path(c.new_name));
    EXPECT_EQ(FolderNames(folder_), std::vector<std::string>{c.new_name});
    EXPECT_EQ(ReadFileText(Path(c.new_name)), "cheque " + c.old_name);
  }
  EXPECT_TRUE(fs::is_directory(folder_)) << "the folder keeps its name";
  // No question came up: none of the new names was taken, and the case that keeps its name returns
  // before ConfirmOverwrite.
  EXPECT_TRUE(op_.Shown().empty());

  // A page of a multi-page file keeps its file's name.
  WriteFileText(Path("batch.tif"), "pages");
  Current(Path("batch.tif") + "(2)");
  // The preset must be gone afterwards: result 0 with an empty name is how ApplyMicrCorrection
  // learns that nothing was renamed.
  char new_name[MAX_PATH] = "x";
  EXPECT_EQ(app_.RenameFileByMicr("789", new_name), 0);
  EXPECT_EQ(std::string(new_name), "");
  EXPECT_EQ(Entry(), Path("batch.tif") + "(2)");
  EXPECT_EQ(ReadFileText(Path("batch.tif")), "pages");
}

TEST_F(MicrCorrectionTest, AnExistingTargetIsReplacedOnlyWithConsent) {
  WriteFileText(Path("pre$1$.tif"), "first");
  WriteFileText(Path("pre$2$.tif"), "second");
  Current(Path("pre$1$.tif"));
  app_.m_Output.m_bAskOverwrite = 1;
  char new_name[MAX_PATH] = "";

  // The answer is registered before the call, because the call returns only once the dialog has
  // been answered.
  op_.OnDialog(IDD_OVERWRITE, [](automation::Dialog& d) { d.Click(IDCANCEL); });
  EXPECT_EQ(app_.RenameFileByMicr("2", new_name), -1) << "No";
  // The new name is filled in before the question is asked, so after a refusal it names a file the
  // page did not move to. Callers must test the result before using it.
  EXPECT_EQ(std::string(new_name), Path("pre$2$.tif"));
  EXPECT_EQ(Entry(), Path("pre$1$.tif"));
  EXPECT_EQ(ReadFileText(Path("pre$1$.tif")), "first");
  EXPECT_EQ(ReadFileText(Path("pre$2$.tif")), "second");

  op_.OnDialog(IDD_OVERWRITE, [](automation::Dialog& d) { d.Click(IDOK); });
  EXPECT_EQ(app_.RenameFileByMicr("2", new_name), 0) << "Yes";
  EXPECT_EQ(Entry(), Path("pre$2$.tif"));
  EXPECT_EQ(FolderNames(folder_), std::vector<std::string>{"pre$2$.tif"});
  EXPECT_EQ(ReadFileText(Path("pre$2$.tif")), "first");
  EXPECT_EQ(op_.Shown().size(), 2u);
}

TEST_F(MicrCorrectionTest, ANewNameLongerThanAPathMayBeIsRefusedNotCut) {
  // The long folder brings the path near the limit, so that a code of fewer than 128 characters
  // can cross it. RenameFileByMicr cleans the code into a 128-byte buffer, and a longer code would
  // meet that limit first.
  const fs::path deep = folder_ / std::string(130, 'd');
  fs::create_directories(deep);
  const std::string old_path = (deep / "pre$1$.tif").string();
  ASSERT_LT(old_path.size(), 200u);
  WriteFileText(old_path, "cheque");
  Current(old_path);
  // The code replaces the single character 1, so the new name has old size - 1 + code size
  // characters. With MAX_PATH 260 and an old path of 180, the code gets 81 digits and the name 180
  // - 1 + 81 = 260.
  const std::string code(MAX_PATH + 1 - old_path.size(), '9');  // a name of MAX_PATH characters
  ASSERT_LT(code.size(), 128u);
  // The user is told why, in the system's words, as for a refused move.
  op_.OnMessageBox("The filename or extension is too long.", [](automation::Dialog& d) { d.Click(IDOK); });
  char new_name[MAX_PATH] = "";
  EXPECT_EQ(app_.RenameFileByMicr(code.c_str(), new_name), -1);
  EXPECT_EQ(Entry(), old_path);
  EXPECT_EQ(FolderNames(deep), std::vector<std::string>{"pre$1$.tif"});
  EXPECT_EQ(op_.Shown().size(), 1u);

  // One character less fits.
  EXPECT_EQ(app_.RenameFileByMicr(code.substr(1).c_str(), new_name), 0);
  // MAX_PATH - 1 characters and the terminating null fill new_name exactly, which makes this the
  // longest name that is accepted.
  EXPECT_EQ(std::string(new_name).size(), MAX_PATH - 1u);
  EXPECT_EQ(Entry(), new_name);
  EXPECT_EQ(ReadFileText(new_name), "cheque");
}

// Tag, log and name each carry a different text, so the answer tells which source it came from.
// The sources are then taken away one after another.
TEST_F(MicrCorrectionTest, TheLookupTriesTagThenLogThenName) {
  const std::string path = Path("pre$fromname$_A.tif");
  WriteTiff(path, "fromtag");
  CMicrlog log;
  ASSERT_TRUE(log.AppendEntry(log_.c_str(), path.c_str(), "fromlog"));
  Current(path);
  EXPECT_EQ(Find(), "fromtag");
  // The third switch governs the tag and the first the file name. The tag is still in the file
  // here; it is just not consulted.
  Switches(true, true, false);
  EXPECT_EQ(Find(), "fromlog") << "the tag is read only with MICR2TAG";
  Switches(true, true, true);
  WriteTiff(path, nullptr);
  EXPECT_EQ(Find(), "fromlog") << "no tag";
  fs::remove(log_);
  EXPECT_EQ(Find(), "fromname") << "no log";
  Switches(false, true, true);
  EXPECT_EQ(Find(), "") << "the name is read only with MICR2FILENAME";

  // A JPEG page's tag is never looked for; the log's key carries the marker.
  Switches(true, true, true);
  // The log was deleted above, so this call also has to start a new file.
  ASSERT_TRUE(log.AppendEntry(log_.c_str(), (Path("batch.tif") + "(2)").c_str(), "second page"));
  WriteTiff(Path("batch.tif"), "first page");
  WriteTiff(Path("page2.tif"), "second page's tag");
  // The appended page becomes the second one in batch.tif, the page that the marker (2) stands
  // for.
  ASSERT_EQ(TiffAppendFile(Path("batch.tif").c_str(), Path("page2.tif").c_str()), 0);
  Current(Path("batch.tif") + "(2)");
  EXPECT_EQ(Find(), "second page's tag");
  Switches(true, true, false);
  EXPECT_EQ(Find(), "second page");

  // A description of 300 characters gives the first 127.
  Switches(false, false, true);
  const std::string long_text(300, '4');
  WriteTiff(Path("long.tif"), long_text.c_str());
  Current(Path("long.tif"));
  EXPECT_EQ(Find(), std::string(127, '4'));
}

// Follows one correction through all its steps: the log line is updated under the old path, the
// file is moved, the log's key is changed to the new path, and last the tag is written into the
// file under its new name.
TEST_F(MicrCorrectionTest, ACorrectionReachesNameTagAndLog) {
  const std::string old_path = Path("pre$123$_B.tif");
  WriteTiff(old_path, "123");
  const std::string before = Info(old_path);
  const std::string pixels_before = ToolOutput("tifftopnm " + ShellQuote(old_path) + " 2>/dev/null", folder_);
  // If the tool gave no output, the comparison after the correction would find two empty texts
  // equal and prove nothing.
  ASSERT_FALSE(pixels_before.empty());
  CMicrlog log;
  ASSERT_TRUE(log.AppendEntry(log_.c_str(), old_path.c_str(), "123"));
  Current(old_path);

  app_.ApplyMicrCorrection("45/6");
  const std::string new_path = Path("pre$45_6$_B.tif");
  EXPECT_EQ(Entry(), new_path);
  EXPECT_EQ(FolderNames(folder_), std::vector<std::string>{"pre$45_6$_B.tif"});
  const std::string after = Info(new_path);
  // Only the file name gets the cleaned form 45_6; tag and log keep the code line as it was
  // entered.
  EXPECT_EQ(InfoLine(after, "ImageDescription: "), "45/6") << after;
  EXPECT_EQ(WithoutDescription(after), WithoutDescription(before));
  // Decoded pixels are compared, not file bytes, because the new tag changes the bytes.
  EXPECT_EQ(ToolOutput("tifftopnm " + ShellQuote(new_path) + " 2>/dev/null", folder_), pixels_before);
  EXPECT_EQ(LogLookup(new_path), "45/6");
  // The log's line was moved to the new key, not copied.
  EXPECT_EQ(LogLookup(old_path), "");
  EXPECT_EQ(Find(), "45/6");
  EXPECT_TRUE(op_.Shown().empty());
}

TEST_F(MicrCorrectionTest, APageThatKeepsItsNameStillGetsTagAndLogLine) {
  // A page of a multi-page file.
  WriteTiff(Path("batch.tif"), "one");
  WriteTiff(Path("page2.tif"), "two");
  ASSERT_EQ(TiffAppendFile(Path("batch.tif").c_str(), Path("page2.tif").c_str()), 0);
  const std::string entry = Path("batch.tif") + "(2)";
  Current(entry);
  app_.ApplyMicrCorrection("22");
  EXPECT_EQ(Entry(), entry);
  // No line was appended for this page beforehand, so the update has to add one when the key is
  // not in the log.
  EXPECT_EQ(LogLookup(entry), "22");
  const std::string report = Info(Path("batch.tif"));
  // Searches from just behind the first heading, so that the report can be split into one part for
  // each page.
  const std::size_t second = report.find("TIFF Directory", report.find("TIFF Directory") + 1);
  ASSERT_NE(second, std::string::npos) << report;
  EXPECT_EQ(InfoLine(report.substr(0, second), "ImageDescription: "), "one");
  EXPECT_EQ(InfoLine(report.substr(second), "ImageDescription: "), "22");

  // A refused rename leaves the file under its old name, tag rewritten.
  WriteTiff(Path("pre$1$.tif"), "1");
  WriteFileText(Path("pre$2$.tif"), "another cheque");
  Current(Path("pre$1$.tif"));
  app_.m_Output.m_bAskOverwrite = 1;
  op_.OnDialog(IDD_OVERWRITE, [](automation::Dialog& d) { d.Click(IDCANCEL); });
  // The refusal makes RenameFileByMicr return -1, which does not end the correction: the page's
  // path simply stays the old one and the tag is written there.
  app_.ApplyMicrCorrection("2");
  EXPECT_EQ(Entry(), Path("pre$1$.tif"));
  EXPECT_EQ(ReadFileText(Path("pre$2$.tif")), "another cheque");
  EXPECT_EQ(InfoLine(Info(Path("pre$1$.tif")), "ImageDescription: "), "2");
  EXPECT_EQ(LogLookup(Path("pre$1$.tif")), "2");
}

// Updating the log is the first step, and its failure returns before the rename and the tag, so
// the page file is left as it was.
TEST_F(MicrCorrectionTest, AFailedLogUpdateTouchesNeitherNameNorTag) {
  const std::string path = Path("pre$1$.tif");
  WriteTiff(path, "1");
  fs::create_directories(log_);  // a folder where the log should be: unreadable as a log
  Current(path);
  op_.OnMessageBox("", [](automation::Dialog& d) { d.Click(IDOK); });
  app_.ApplyMicrCorrection("2");
  EXPECT_EQ(Entry(), path);
  EXPECT_EQ(InfoLine(Info(path), "ImageDescription: "), "1");
  EXPECT_EQ(op_.Shown().size(), 1u);
}

// The page's disk is full, so its description cannot be rewritten: the user
// is told, the log and the name already carry the correction, and the page
// file is as it was.
TEST_F(MicrCorrectionTest, ATagThatCannotBeRewrittenIsReportedAndThePageStaysWhole) {
  test_support::SmallFileSystem disk(env_.root() / "full", 64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting needs root";
  const std::string old_path = (disk.path() / "pre$1$.tif").string();
  WriteTiff(old_path, "1");
  // Whole blocks, so that any byte more needs a block the disk no longer has.
  fs::resize_file(old_path, (fs::file_size(old_path) + 4095) / 4096 * 4096);
  const std::string pixels_before = ToolOutput("tifftopnm " + ShellQuote(old_path) + " 2>/dev/null", folder_);
  ASSERT_FALSE(pixels_before.empty());
  CMicrlog log;
  ASSERT_TRUE(log.AppendEntry(log_.c_str(), old_path.c_str(), "1"));
  // Filled only after the page is in place. The log lies outside this small disk, so its update
  // can still succeed.
  ASSERT_TRUE(disk.Fill());
  Current(old_path);
  op_.AnswerMessageBox(GetLangString(kTextSaveFailed), IDOK);

  // Forty digits and the null make 41 bytes. A TIFF directory entry holds at most four bytes
  // itself, so unlike the old "1" this text needs further room in the file.
  const std::string code(40, '7');
  app_.ApplyMicrCorrection(code.c_str());
  const std::string new_path = (disk.path() / ("pre$" + code + "$.tif")).string();
  EXPECT_EQ(Entry(), new_path);
  EXPECT_FALSE(fs::exists(old_path));
  EXPECT_EQ(LogLookup(new_path), code);
  EXPECT_EQ(InfoLine(Info(new_path), "ImageDescription: "), "1");
  EXPECT_EQ(ToolOutput("tifftopnm " + ShellQuote(new_path) + " 2>/dev/null", folder_), pixels_before);
  // An ASSERT, because the next line reads the first element.
  ASSERT_EQ(op_.Shown().size(), 1u);
  EXPECT_EQ(op_.Shown()[0].text, GetLangString(kTextSaveFailed));
}

// The log's disk turned read-only while the user was asked about replacing a
// file, so the log's key cannot follow the moved page: the user is told, the
// file keeps its new name and the correction stops before the tag.
TEST_F(MicrCorrectionTest, ALogKeyThatCannotFollowTheMovedFileStopsTheCorrection) {
  test_support::SmallFileSystem disk(env_.root() / "logs", 64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting needs root";
  log_ = (disk.path() / "micr.csv").string();
  // The fixture has already stored its own log path, so the setting must be written again. The
  // pages stay in folder_, and only the log is hit when this disk turns read-only.
  Setting("MICRLOGFILE", log_.c_str());
  WriteTiff(Path("pre$1$.tif"), "1");
  WriteFileText(Path("pre$2$.tif"), "another cheque");
  CMicrlog log;
  ASSERT_TRUE(log.AppendEntry(log_.c_str(), Path("pre$1$.tif").c_str(), "1"));
  Current(Path("pre$1$.tif"));
  app_.m_Output.m_bAskOverwrite = 1;
  // The question appears after the log line was updated and before its key is renamed, so
  // switching the disk here makes just the second log step fail.
  op_.OnDialog(IDD_OVERWRITE, [&](automation::Dialog& d) {
    EXPECT_TRUE(disk.SetReadOnly(true));
    d.Click(IDOK);
  });
  op_.AnswerMessageBox(GetLangString(kTextMicrLogFailed), IDOK);

  app_.ApplyMicrCorrection("2");
  // The move is not taken back: the page list already holds the new path and agrees with the disk.
  EXPECT_EQ(Entry(), Path("pre$2$.tif"));
  EXPECT_EQ(FolderNames(folder_), std::vector<std::string>{"pre$2$.tif"});
  EXPECT_EQ(InfoLine(Info(Path("pre$2$.tif")), "ImageDescription: "), "1") << "the tag is not reached";
  EXPECT_EQ(LogLookup(Path("pre$1$.tif")), "2") << "the code line was updated before the move";
  EXPECT_EQ(LogLookup(Path("pre$2$.tif")), "");
  // The overwrite question comes first and the log message second, hence index 1 below.
  ASSERT_EQ(op_.Shown().size(), 2u);
  EXPECT_EQ(op_.Shown()[1].text, GetLangString(kTextMicrLogFailed));
}

}  // namespace
