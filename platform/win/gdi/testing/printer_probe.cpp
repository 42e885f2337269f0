// A small program over the Windows layer for the printing tests that need a
// process of their own (the layer copied into a scratch tree, or installed):
//   printer_probe list          one line per printer: "cups NAME" or "spool NAME"
//   printer_probe print NAME    prints one page (a black block on white)
// Debug output goes to standard output as "debug: TEXT", and standard error
// joins standard output; then a line "cups mapped" or "cups not mapped" says
// whether CUPS was loaded. Exit 0 when the command worked.
#include <win/debug_output.h>
#include <win/printers.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

bool CupsMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("/libcups.so") != std::string::npos) return true;
  }
  return false;
}

bool List() {
  for (const auto& p : winplat::Printers()) {
    std::printf("%s %s\n", p.kind == winplat::PrinterConfig::Kind::Cups ? "cups" : "spool", p.name.c_str());
  }
  return true;
}

bool Print(const char* name) {
  HDC dc = CreateDCA(nullptr, name, nullptr, nullptr);
  if (!dc) {
    std::printf("no printer DC: error %lu\n", static_cast<unsigned long>(GetLastError()));
    return false;
  }
  DOCINFOA doc{sizeof(DOCINFOA), "printer probe", nullptr, nullptr, 0};
  bool printed = StartDocA(dc, &doc) > 0 && StartPage(dc) > 0;
  if (printed) {
    RECT block{100, 100, 400, 250};
    FillRect(dc, &block, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    printed = EndPage(dc) > 0 && EndDoc(dc) > 0;
  }
  if (!printed) std::printf("not printed: error %lu\n", static_cast<unsigned long>(GetLastError()));
  DeleteDC(dc);
  return printed;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::fflush(stderr);
  dup2(STDOUT_FILENO, STDERR_FILENO);
  winplat::SetDebugSink([](const std::string& text) { std::printf("debug: %s", text.c_str()); });
  bool done = false;
  if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
    done = List();
  } else if (argc == 3 && std::strcmp(argv[1], "print") == 0) {
    done = Print(argv[2]);
  } else {
    std::fprintf(stderr, "usage: printer_probe list | print NAME\n");
    return 2;
  }
  std::printf("cups %s\n", CupsMapped() ? "mapped" : "not mapped");
  return done ? 0 : 1;
}
