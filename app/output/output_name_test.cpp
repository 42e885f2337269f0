// The output-name grammar and the page marker, with the examples the program's
// users see: counter names, duplex sides, MICR names, multi-page markers.
#include "app/output/output_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// SheetNames holds references to arrays, so this struct supplies the four buffers and binds names
// to its own members. A copy's names would still refer to the buffers of the first object, so a
// Sheet is passed by reference.
struct Sheet {
  char path_a2[MAX_PATH] = {};
  char path_b[MAX_PATH] = {};
  char micr_a[128] = {};
  char micr_a2[128] = {};
  SheetNames names{path_a2, path_b, micr_a, micr_a2};
};

// Gives a simplex request; the fields not set here keep their defaults. The texts are string
// literals, so the pointers stay valid in copies of the request.
OutputNameRequest Request(int file_counter) {
  OutputNameRequest request;
  request.folder = "/out";
  request.prefix = "chq";
  request.extension = "tif";
  request.file_counter = file_counter;
  return request;
}

// The buffer starts as "junk" so that a failing call has to empty it: the tests expect "failed:
// ''", and a name left untouched would show up as "failed: 'junk'".
std::string Name(const OutputNameRequest& request, Sheet& sheet) {
  char name[MAX_PATH] = "junk";
  if (FormatOutputFileName(request, sheet.names, name, sizeof name) != 0)
    return "failed: '" + std::string(name) + "'";
  return name;
}

TEST(OutputName, SimplexNames) {
  struct Case {
    const char* what;
    int counter;
    bool micr_names, with_prefix, multi_page;
    const char* code_line;
    const char* extension;
    const char* expected;
  };
  // The code line with forbidden characters holds eleven of them and an x, and the expected name
  // has eleven underscores before the x: each is replaced by one, none is dropped and runs are not
  // merged.
  const std::vector<Case> cases = {
      {"counter", 7, false, false, false, nullptr, "tif", "/out/chq0007.tif"},
      {"five digits in full", 12345, false, false, false, nullptr, "tif", "/out/chq12345.tif"},
      {"MICR with prefix", 1, true, true, false, "12:34/5", "tif", "/out/chq$12_34_5$.tif"},
      {"MICR without prefix", 1, true, false, false, "A?B", "jpg", "/out/$A_B$.jpg"},
      {"no code line", 3, true, true, false, nullptr, "bmp", "/out/chq$$.bmp"},
      {"empty code line", 3, true, true, false, "", "tif", "/out/chq$$.tif"},
      {"every forbidden character", 1, true, false, false, "\"*,/:;<>?\\|x", "tif",
       "/out/$___________x$.tif"},
      {"multi-page", 7, false, false, true, "123", "tif", "/out/chq.tif(7)"},
      {"multi-page before MICR names", 2, true, true, true, "123", "tif", "/out/chq.tif(2)"},
      {"largest page marker", 99999, false, false, true, nullptr, "tif", "/out/chq.tif(99999)"},
      {"multi-page in capitals", 3, false, false, true, nullptr, "TIF", "/out/chq.TIF(3)"},
      {"no multi-page BMP file", 2, false, false, true, nullptr, "bmp", "/out/chq0002.bmp"},
      {"no multi-page JPEG file", 2, false, false, true, nullptr, "jpg", "/out/chq0002.jpg"},
  };
  for (const Case& c : cases) {
    OutputNameRequest request = Request(c.counter);
    request.micr_names = c.micr_names;
    request.micr_with_prefix = c.with_prefix;
    request.multi_page = c.multi_page;
    request.code_line = c.code_line;
    request.extension = c.extension;
    // A new Sheet for each case, so that a code line kept by an earlier case cannot pass for this
    // one's.
    Sheet sheet;
    EXPECT_EQ(Name(request, sheet), c.expected) << c.what;
    // The kept code line is the text as read, not the form used in the file name: "12:34/5" stays
    // as it is while the name holds $12_34_5$. A null code line is kept as empty text.
    EXPECT_STREQ(sheet.micr_a, c.code_line ? c.code_line : "")
        << c.what << ": the code line the log receives";
  }
}

// The images of a run, in order, with the names they get; the counters as
// the batch page handler advances them (N and c both +1 per page).
std::vector<std::string> RunNames(OutputNameRequest request, int images, Sheet& sheet,
                                  const std::vector<const char*>& code_lines = {}) {
  // The request is a copy, and its counters are overwritten from 1 for each run. The Sheet is
  // shared by all images, because a later image of a sheet takes its name from what the first one
  // stored there.
  std::vector<std::string> names;
  for (int i = 0; i < images; ++i) {
    request.images_counted = i + 1;
    request.file_counter = i + 1;
    // Images beyond the end of code_lines get a null code line.
    request.code_line = i < static_cast<int>(code_lines.size()) ? code_lines[i] : nullptr;
    names.push_back(Name(request, sheet));
    // Joins the logged code line to the name, so that one comparison checks both. Without a code
    // line the entry ends with the space.
    names.back() += std::string(" ") + sheet.micr_a;
  }
  return names;
}

TEST(OutputName, DuplexSheetsNameTheirSides) {
  OutputNameRequest request = Request(7);
  request.duplex = true;
  request.images_a = 1;
  request.images_b = 1;
  request.images_counted = 1;  // the first image of a sheet
  Sheet sheet;
  // Two images a sheet: files 1 to 6 fill three sheets, so file 7 opens the fourth.
  EXPECT_EQ(Name(request, sheet), "/out/chq0004_A.tif") << "N = 7 is the fourth sheet's front";
  EXPECT_STREQ(sheet.path_b, "/out/chq0004_B.tif");
  EXPECT_STREQ(sheet.path_a2, "") << "no second front image is prepared for a = 1";

  request.images_a = 2;
  Sheet two;
  // Three images a sheet now, two fronts and a back, so files 1 to 3 belong to sheet 1 and files 4
  // to 6 to sheet 2.
  EXPECT_EQ(RunNames(request, 6, two),
            (std::vector<std::string>{"/out/chq0001_A.tif ", "/out/chq0001_A2.tif ", "/out/chq0001_B.tif ",
                                      "/out/chq0002_A.tif ", "/out/chq0002_A2.tif ", "/out/chq0002_B.tif "}));
}

TEST(OutputName, TheBackCarriesTheFrontsCodeLine) {
  OutputNameRequest request = Request(1);
  request.duplex = true;
  request.images_a = 1;
  request.images_b = 1;
  request.micr_names = true;
  request.micr_with_prefix = true;
  Sheet sheet;
  // The driver read a code line with the back as well: it is not used.
  EXPECT_EQ(RunNames(request, 4, sheet, {"111", "999", "222", nullptr}),
            (std::vector<std::string>{"/out/chq$111$_A.tif 111", "/out/chq$111$_B.tif 111",
                                      "/out/chq$222$_A.tif 222", "/out/chq$222$_B.tif 222"}));

  request.images_a = 2;
  Sheet three;
  // The slash becomes an underscore in the three names, while the logged text keeps it; the code
  // lines "x" and "y" of the later images are ignored.
  EXPECT_EQ(RunNames(request, 3, three, {"5/5", "x", "y"}),
            (std::vector<std::string>{"/out/chq$5_5$_A.tif 5/5", "/out/chq$5_5$_A2.tif 5/5",
                                      "/out/chq$5_5$_B.tif 5/5"}));
  EXPECT_STREQ(three.micr_a2, "5/5");
}

TEST(OutputName, NamesThatDoNotFitFail) {
  // A folder that leaves room for "/chq0001_A.tif" (14 characters) and "_B"
  // but not for "_A2": the sheet's names all fail, and nothing is kept.
  const std::string folder(MAX_PATH - 1 - 14, 'f');
  // With MAX_PATH at 260 the folder has 245 characters: 245 + 14 gives 259, and the terminating
  // null takes the last place.
  OutputNameRequest request = Request(1);
  request.folder = folder.c_str();
  request.duplex = true;
  request.images_a = 1;
  request.images_b = 1;
  Sheet sheet;
  const std::string fits = Name(request, sheet);
  EXPECT_EQ(fits.size(), MAX_PATH - 1u) << "a name of 259 characters fits";
  EXPECT_EQ(std::string(sheet.path_b).size(), MAX_PATH - 1u);

  request.images_a = 2;
  // images_counted is still 1, so this is again the first image of a sheet, which is where all of
  // the sheet's names are built and checked.
  request.file_counter = 4;
  request.code_line = "77";
  Sheet kept;
  std::strcpy(kept.path_b, "/old_B.tif");
  std::strcpy(kept.micr_a, "old");
  EXPECT_EQ(Name(request, kept), "failed: ''") << "_A2 would have 260 characters";
  EXPECT_STREQ(kept.path_b, "/old_B.tif");
  EXPECT_STREQ(kept.micr_a, "old");

  struct Case {
    const char* what;
    OutputNameRequest request;
  };
  const std::string long_folder(MAX_PATH, 'f');
  OutputNameRequest simplex = Request(1);
  simplex.folder = long_folder.c_str();
  // "(100000)" takes 8 characters, one over the limit of 7; 99999 is the largest page number that
  // fits.
  OutputNameRequest marker = Request(100000);
  marker.multi_page = true;
  OutputNameRequest micr = Request(1);
  micr.micr_names = true;
  const std::string long_code(127, '9');
  micr.code_line = long_code.c_str();
  micr.folder = folder.c_str();
  OutputNameRequest no_back = Request(2);
  no_back.duplex = true;
  no_back.images_b = 1;
  no_back.images_counted = 2;  // a back image, but no sheet started
  for (const Case& c : std::vector<Case>{{"folder too long", simplex},
                                         {"page marker of six digits", marker},
                                         {"long code line", micr},
                                         {"a back without its front", no_back}}) {
    Sheet empty;
    EXPECT_EQ(Name(c.request, empty), "failed: ''") << c.what;
  }

  // "/out/chq0001.tif" has 16 characters and needs 17 bytes with its terminating null, so this
  // buffer is one byte short.
  char small[16];
  EXPECT_NE(FormatOutputFileName(Request(1), Sheet().names, small, sizeof small), 0) << "the caller's buffer";
}

TEST(OutputName, SplitPageSuffix) {
  struct Case {
    const char* text;
    const char* path;
    int page;
  };
  for (const Case& c : std::vector<Case>{{"/a/b.tif(12)", "/a/b.tif", 12},
                                         {"/a/b.tif", "/a/b.tif", 1},
                                         {"x(y)", "x", 0},
                                         {"x()", "x", 1},
                                         {"x(3a)", "x", 3},
                                         {"/a/(1)/b.tif(2)", "/a/(1)/b.tif", 2},
                                         {"no opening)", "no opening)", 1},
                                         {")", ")", 1},
                                         {"(4)", "", 4},
                                         {"", "", 1},
                                         {"x(99999999999)", "x", 2147483647}}) {
    char path[MAX_PATH];
    // The marker is cut off in place, so the text is copied into a writable buffer first.
    std::strcpy(path, c.text);
    // No case expects -5, so a page number that was never written is noticed.
    int page = -5;
    SplitPageSuffix(path, &page);
    EXPECT_STREQ(path, c.path) << c.text;
    EXPECT_EQ(page, c.page) << c.text;
  }
}

}  // namespace
