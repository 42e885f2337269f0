// A batch to files through the whole running program: the simulated scanner
// feeds as fast as it can, the real worker and page handler name, show (two
// page windows, drawing included), save and log every image. For each case it
// prints images per second, the time per image of each stage and its share,
// and the cost per image at the start and the end of the run (flat: no growth
// from the page list, the log or the windows), and the memory the process holds
// (resident set) after the first tenth of the images and at the end, with its
// peak (flat: the scanner makes each sheet when it is fed, and no page stays).
//
// Stages: "read" is the worker's side between two pages (the driver's read,
// the code line and OCR queries, the hand-over); "handler" is the whole page
// handler. Inside the handler, "draw" (both views of the page's window drawn
// once) and "save" (the page written as its batch writes it) are measured on
// the last page after the run; "rest" is the handler less the two.
//
//   batch_scan_bench [images] [cases]   (default 5000 images, cases abc)
#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/frames/main_frame.h"
#include "app/res/command_ids.h"
#include "app/res/dialog_ids.h"
#include "app/testing/app_test_environment.h"

#include <afx/file_dialog.h>
#include <operator/operator.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "testing/files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatusMib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) != 0) continue;
    std::istringstream values(line.substr(field.size() + 1));
    double kib = 0;
    values >> kib;
    return kib / 1024;
  }
  return 0;
}

// The process's resident memory now, in MiB (one read of statm: cheap enough
// for every page).
double ResidentMib() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The program's application object, timing every batch page it handles and
// the memory held after it.
class BenchApp : public CTestApp {
 public:
  struct Page {
    Clock::time_point start, end;
    double resident_mib;
  };
  std::vector<Page> pages;
  void OnBatchPage(PageMessage* message, int status) override {
    const Clock::time_point start = Clock::now();
    CTestApp::OnBatchPage(message, status);
    if (message) pages.push_back({start, Clock::now(), ResidentMib()});
  }
};

struct Case {
  const char* name;
  std::string scenario;
  bool multi_page;
  bool micr;
  int feeder_entry;  // 0 fronts only, 1 both sides
};

// A4 at 300 dpi, text-like lines, as a PBM file.
std::string WriteA4Page(const fs::path& folder) {
  const int width = 2480, height = 3508, row = (width + 7) / 8;
  std::string pbm = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  std::string pixels(static_cast<std::size_t>(row) * height, '\0');
  for (int y = 0; y < height; ++y) {
    if (y % 40 >= 24 || y < 200 || y > height - 200) continue;
    for (int x = 200; x < width - 200; ++x) {
      if ((x / 14 + y / 40) % 5 != 0 && (x * 7 + y * 3) % 11 < 6)
        pixels[y * row + x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
  }
  const fs::path path = folder / "a4.pbm";
  test_support::WriteFileText(path, pbm + pixels);
  return path.string();
}

void RunCase(const Case& c) {
  app_testing::AppTestEnvironment env;
  env.InstallDriver(app_testing::kDriver);
  app_testing::DriverHooks hooks(env.InstalledDriverPath());
  hooks.LoadScenario(c.scenario);
  const fs::path out = env.root() / "out";
  fs::create_directories(out);
  CTestApp::WriteSetting("General Settings", "View_Number", "2");
  CTestApp::WriteSetting("General Settings", "MICR2FILENAME", c.micr ? "TRUE" : "FALSE");
  CTestApp::WriteSetting("General Settings", "MICRWPREFIX", "TRUE");
  CTestApp::WriteSetting("General Settings", "MICRLOG", c.micr ? "TRUE" : "FALSE");
  CTestApp::WriteSetting("General Settings", "MICRLOGFILE", (env.root() / "micr.csv").c_str());

  automation::Operator op;
  op.SetStrict(false);
  op.OnDialog(AFX_IDD_FILESAVE, [&](automation::Dialog& d) {
    d.SetText(AFX_IDC_FILE_FOLDER, out.string());
    d.Select(AFX_IDC_FILE_TYPE, 0);
    d.SetCheck(IDC_FILE_MULTIPAGE, c.multi_page);
    d.SetText(AFX_IDC_FILE_NAME, "Bench");
    d.Click(IDOK);
  });
  int continues = 0;
  op.OnDialog(IDD_CONTINUE, [&](automation::Dialog& d) {
    if (continues++ == 0) d.Choose(IDC_CONTINUE_FEEDER, c.feeder_entry);
    d.Click(continues == 1 ? IDOK : IDCANCEL);
  });
  op.OnMessageBox("", [](automation::Dialog& box) { box.Click(IDOK); });

  auto app = std::make_unique<BenchApp>();
  if (!app->InitInstance()) {
    std::printf("%s: the program did not start\n", c.name);
    return;
  }
  const Clock::time_point start = Clock::now();
  ::PostMessageA(app->m_pMainWnd->m_hWnd, WM_COMMAND, ID_SCAN_BATCH_FILE, 0);
  op.RunUntil([&] { return app->m_Scan.m_bScanning != 0; }, 60000);
  op.RunUntil([&] { return !app->m_Scan.m_bScanning; }, 3600000);
  const Clock::time_point end = Clock::now();
  const auto& pages = app->pages;
  const int count = static_cast<int>(pages.size());
  if (count < 20) {
    std::printf("%s: only %d images\n", c.name, count);
    return;
  }

  double handler = 0, read = 0;
  for (int i = 0; i < count; ++i) {
    handler += Ms(pages[i].end - pages[i].start);
    if (i > 0) read += Ms(pages[i].start - pages[i - 1].end);
  }
  handler /= count;
  read /= count - 1;
  // Cost per image (handler and gap) over the first and the last tenth.
  const auto per_image = [&](int from, int to) {
    return Ms(pages[to - 1].end - pages[from].start) / (to - from);
  };
  const int tenth = count / 10;
  const double early = per_image(1, 1 + tenth), late = per_image(count - tenth, count);
  const double resident_early = pages[tenth].resident_mib, resident_late = pages[count - 1].resident_mib;
  const double peak = StatusMib("VmHWM");

  // The inner stages on the last page of window 1.
  CTestDoc* document = app->m_Windows.m_pPageDocs[0];
  ImageDesc image{};
  document->GetImageInfo(&image);
  double draw = 0, save = 0;
  constexpr int kRepeats = 50;
  if (image.hasImage) {
    Clock::time_point t = Clock::now();
    for (int i = 0; i < kRepeats; ++i) document->RedrawViews();
    draw = Ms(Clock::now() - t) / kRepeats;
    PageRecord record{};
    record.size = sizeof record;
    record.pixels = image.pixels;
    record.width = image.width;
    record.height = image.height;
    record.bytesPerRow = image.bytesPerRow;
    record.samplesPerPixel = image.samplesPerPixel;
    record.bitsPerSample = image.bitsPerSample;
    record.xResolution = image.xResolution;
    record.yResolution = image.yResolution;
    record.imageSize = image.bytesPerRow * image.height;
    const std::string path = (env.root() / "save.tif").string();
    t = Clock::now();
    for (int i = 0; i < kRepeats; ++i) app->SaveImageTiff(&record, path.c_str(), 4, nullptr);
    save = Ms(Clock::now() - t) / kRepeats;
  }
  const double whole = handler + read;
  const double rest = std::max(0.0, handler - draw - save);
  std::printf("%s\n  %d images in %.2f s: %.1f images/s\n", c.name, count, Ms(end - start) / 1000,
              count * 1000.0 / Ms(end - start));
  std::printf(
      "  per image: read %.3f ms (%.0f%%), handler %.3f ms (%.0f%%): draw %.3f ms (%.0f%%), "
      "save %.3f ms (%.0f%%), rest %.3f ms (%.0f%%)\n",
      read, 100 * read / whole, handler, 100 * handler / whole, draw, 100 * draw / whole, save,
      100 * save / whole, rest, 100 * rest / whole);
  const double slowest = std::max({read, draw, save, rest});
  std::printf(
      "  slowest stage / whole: %.2f; cost per image first tenth %.3f ms, last tenth %.3f ms (x%.2f)\n",
      slowest / whole, early, late, late / early);
  std::printf(
      "  memory: %.1f MiB resident after image %d, %.1f MiB after the last (%+.2f MiB per 100 images); "
      "peak %.1f MiB\n",
      resident_early, tenth + 1, resident_late, 100 * (resident_late - resident_early) / (count - 1 - tenth),
      peak);
  app->m_pMainWnd->DestroyWindow();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  app.reset();
}

}  // namespace

int main(int argc, char** argv) {
  const int images = argc > 1 ? std::max(20, std::atoi(argv[1])) : 5000;
  const std::string chosen = argc > 2 ? argv[2] : "abc";
  const std::string cheques = "duplex on\nsynthetic-sheets " + std::to_string((images + 1) / 2) + "\n";
  const fs::path scratch = fs::temp_directory_path() / ("batch-bench-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  std::string a4 = "duplex off\nmicr-reading off\nresolution 300\n";
  const std::string page = WriteA4Page(scratch);
  // Every sheet names the same file: the scanner reads it once and makes
  // each sheet as it is fed, so the stack can be as long as the run.
  for (int i = 0; i < images; ++i) a4 += "sheet\n  front file " + page + "\n";
  const Case cases[] = {
      {"(a) 200 dpi bi-level cheques, front and back, single-page G4 TIFF, MICR names and log", cheques,
       false, true, 1},
      {"(b) the same cheques into one multi-page TIFF file", cheques, true, true, 1},
      {"(c) A4 300 dpi bi-level documents, single-page G4 TIFF", a4, false, false, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    if (chosen.find(static_cast<char>('a' + i)) != std::string::npos) RunCase(cases[i]);
  fs::remove_all(scratch);
  return 0;
}
