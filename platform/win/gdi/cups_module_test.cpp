// The CUPS back end is a module the Windows layer loads the first time a
// CUPS destination is needed, from its own folder; without the module the
// spool printers still print and the CUPS destinations are not offered.
#include "cups_backend.h"
#include "testing/cups_fixture.h"

#include <win/printers.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using cups_testing::CupsFixture;
using cups_testing::RunProgram;

bool Mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("/" + library) != std::string::npos) return true;
  }
  return false;
}

// First in this file: run alone (as ctest runs each test), nothing has asked
// for a printer before it.
TEST(CupsModule, LoadsOnlyWhenACupsDestinationIsNeeded) {
  for (const char* library : {"libscandesk_cups.so", "libcups.so", "libcairo.so"}) {
    EXPECT_FALSE(Mapped(library)) << library << " loaded before any printer was asked for";
  }
  ASSERT_TRUE(Mapped("libscandesk_win.so"));

  const auto printers = winplat::Printers();  // no CUPS server answers here
  EXPECT_TRUE(std::any_of(printers.begin(), printers.end(),
                          [](const auto& p) { return p.name == "Scandesk PNG Printer"; }));
  EXPECT_TRUE(Mapped("libscandesk_cups.so"));
  EXPECT_TRUE(Mapped("libcups.so"));
}

TEST(CupsModule, IsLookedForBesideTheLibraryOnly) {
  const struct {
    const char* library;
    const char* module;
  } cases[] = {
      {"/opt/scandesk/lib/scandesk/libscandesk_win.so", "/opt/scandesk/lib/scandesk/libscandesk_cups.so"},
      {"/libscandesk_win.so", "/libscandesk_cups.so"},
      // Named relative to the current folder: never looked for there.
      {"lib/scandesk/libscandesk_win.so", ""},
      {"libscandesk_win.so", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(winplat::gdi::CupsModulePath(c.library), c.module) << c.library;
}

// The probe program and the Windows layer copied into scratch trees laid out
// as installed (bin/ and lib/scandesk/), one with the module and one without, against
// a private CUPS scheduler with one queue.
class CupsModuleTrees : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!cups_.Start(&why)) GTEST_SKIP() << "no private CUPS: " << why;
    std::string pattern = (fs::temp_directory_path() / "cups-module-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    MakeTree("with", true);
    MakeTree("without", false);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!scratch_.empty()) fs::remove_all(scratch_, ignored);
  }

  void MakeTree(const std::string& name, bool with_module) {
    const fs::path tree = scratch_ / name;
    const fs::path built = SCANDESK_BINARY_DIR;
    fs::create_directories(tree / "bin");
    fs::create_directories(tree / "lib/scandesk");
    fs::copy_file(built / "tests/printer_probe", tree / "bin/printer_probe");
    fs::copy_file(built / "lib/scandesk/libscandesk_win.so", tree / "lib/scandesk/libscandesk_win.so");
    if (with_module)
      fs::copy_file(built / "lib/scandesk/libscandesk_cups.so", tree / "lib/scandesk/libscandesk_cups.so");
  }

  // Runs the probe of a tree; its exit status and what it printed.
  int Probe(const std::string& tree, const std::vector<std::string>& args, std::string* out) {
    const std::string out_file = (scratch_ / "probe.txt").string();
    fs::remove(out_file);
    std::vector<std::string> command = {(scratch_ / tree / "bin/printer_probe").string()};
    command.insert(command.end(), args.begin(), args.end());
    const int status =
        RunProgram(command, {"SCANDESK_SPOOL_DIR=" + (scratch_ / "spool").string()}, 60000, out_file);
    std::ifstream in(out_file);
    std::stringstream text;
    text << in.rdbuf();
    *out = text.str();
    return status;
  }

  CupsFixture cups_;
  fs::path scratch_;
};

TEST_F(CupsModuleTrees, CupsIsOfferedOnlyWhereTheModuleIs) {
  const std::string queue = cups_.queue();
  const struct {
    const char* tree;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"with", {"list"}, 0, {"cups " + queue + "\n", "spool Scandesk PNG Printer\n", "cups mapped\n"}, {}},
      {"without",
       {"list"},
       0,
       {"spool Scandesk PNG Printer\n", "spool Scandesk PNG Printer A4\n", "cups not mapped\n"},
       {"cups " + queue}},
      // Naming the queue anyway finds no printer; the spool printers print.
      {"without", {"print", queue}, 1, {"no printer DC: error 1801\n"}, {}},
      {"without", {"print", "Scandesk PNG Printer"}, 0, {"cups not mapped\n"}, {}},
  };
  // Without the module the user is told, once, on standard error, with the
  // loader's reason, as soon as a printer list is asked for; with it nothing
  // is said.
  const std::string told = "Scandesk: CUPS printers are not offered (the PNG spool printers are): ";
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(Probe(c.tree, c.args, &out), c.status) << c.tree << " " << c.args[0] << ":\n" << out;
    for (const auto& text : c.present) EXPECT_NE(out.find(text), std::string::npos) << text << " in\n" << out;
    for (const auto& text : c.absent) EXPECT_EQ(out.find(text), std::string::npos) << text << " in\n" << out;
    const std::size_t at = out.find(told);
    if (std::string(c.tree) == "with") {
      EXPECT_EQ(at, std::string::npos) << out;
    } else if (c.args[0] == "list") {
      ASSERT_NE(at, std::string::npos) << out;
      EXPECT_NE(out.find("libscandesk_cups.so", at), std::string::npos) << "the reason names the module:\n"
                                                                        << out;
    }
    if (at != std::string::npos) {
      EXPECT_EQ(out.find(told, at + 1), std::string::npos) << "said once:\n" << out;
    }
  }
  int spooled = 0;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(scratch_ / "spool", error))
    spooled += entry.path().filename() == "page-0001.png";
  EXPECT_EQ(spooled, 1);
}

TEST_F(CupsModuleTrees, TheModuleBesideTheLibraryPrints) {
  const std::size_t before = cups_.ReceivedDocuments().size();
  std::string out;
  ASSERT_EQ(Probe("with", {"print", cups_.queue()}, &out), 0) << out;
  const std::string document = cups_.WaitForDocument(before);
  ASSERT_FALSE(document.empty()) << "the simulator received no document";
  std::ifstream in(document, std::ios::binary);
  char magic[5] = {};
  in.read(magic, 4);
  EXPECT_STREQ(magic, "%PDF");
}

}  // namespace
