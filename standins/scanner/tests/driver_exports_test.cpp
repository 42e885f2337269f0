// The driver libraries export exactly the functions they should: the full
// driver the seventeen and the test controls, the variants less what the
// binding tests need missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

// Asks the system's nm tool which dynamic symbols a built driver library defines and compares the
// names starting with Kdx with a hand-kept list. The expected set for each library is built from
// the two constant sets, with names taken out by without and test controls added by joined. Both
// sides are std::set, so order does not matter, and an extra export fails the test just as a
// missing one does.
std::set<std::string> definedKdxExports(const std::string& library) {
  // The single quotes keep the path one shell argument; the folder "Tarsk Electronics" has a space
  // in it.
  const std::string command = "nm -D --defined-only '" + library + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::set<std::string> names;
  // An empty set matches none of the expected sets, so a pipe that fails to open shows as a failed
  // comparison.
  if (!pipe) return names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get())) {
    std::string text(line);
    // The name is the last field: "0000000000001139 T KdxProbe" gives "KdxProbe". With no space,
    // npos + 1 wraps to 0 and the whole line is taken.
    const std::size_t space = text.rfind(' ');
    std::string name = text.substr(space + 1);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    if (name.rfind("Kdx", 0) == 0) names.insert(name);
  }
  return names;
}

const std::set<std::string> kDriverFunctions = {
    "KdxProbe",        "KdxProbe2",        "KdxTerminate", "KdxGetDeviceList", "KdxParGet",
    "KdxParSet",       "KdxStartScan",     "KdxReadPage",  "KdxCreateImage",   "KdxReleaseImage",
    "KdxFormatString", "KdxDrvSetDialog",  "KdxStopScan",  "KdxAbortScan",     "KdxLoadImage",
    "KdxSaveImage",    "KdxGetScannerName"};
const std::set<std::string> kTestFunctions = {
    "KdxTestLoadScenario",     "KdxTestLoadScenarioText",      "KdxTestOutstandingImages",
    "KdxTestReleaseErrors",    "KdxTestReadsWaitingForFeeder", "KdxTestReadParameterLog",
    "KdxTestPressPanelButton", "KdxTestEmptyPocket",           "KdxTestReset"};

// The set comes in by value, so the shared constant keeps its names.
std::set<std::string> without(std::set<std::string> names, std::initializer_list<const char*> missing) {
  for (const char* name : missing) names.erase(name);
  return names;
}

std::set<std::string> joined(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> all = a;
  all.insert(b.begin(), b.end());
  return all;
}

struct LibraryCase {
  const char* folder;
  std::set<std::string> expected;
};

TEST(DriverExports, EachLibraryExportsExactlyItsFunctions) {
  const LibraryCase cases[] = {
      {"Tarsk Electronics/QX770k", joined(kDriverFunctions, kTestFunctions)},
      {"scanner-variants/no-optional",
       joined(without(kDriverFunctions, {"KdxProbe2", "KdxGetDeviceList"}), kTestFunctions)},
      {"scanner-variants/no-required",
       joined(without(kDriverFunctions, {"KdxGetScannerName"}), kTestFunctions)},
  };
  for (const LibraryCase& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string path =
        std::string(SCANDESK_BINARY_DIR) + "/lib/scandesk/" + c.folder + "/libTarsDrova.so";
    EXPECT_EQ(definedKdxExports(path), c.expected);
  }
}

}  // namespace
