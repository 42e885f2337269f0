// A scenario: what the simulated scanner finds, how it is set up and which
// sheets lie in its feeder. Read from a small line-oriented text file (see the
// README's "Scanner scenarios"), or the built-in stack of synthetic cheques.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image_files.h"
#include "page_format.h"
#include "raster.h"

namespace kdx {

struct ScannerDevice {
  std::string name;
  std::string serial;
  std::string detail;
  std::string address;  // dotted IPv4 for a network scanner
  int kind = 1;         // KdxDeviceKind
};

struct ImageSource {
  enum class Type { Cheque, Endorsement, File };
  Type type = Type::Cheque;
  std::string path;      // File: as written in the scenario
  std::string fullPath;  // File: joined to the scenario's folder; read when the sheet is fed
  ImageInfo info;        // File: its header, read when the scenario is loaded
};

struct Sheet {
  int number = 0;  // 1-based; numbers the synthetic content
  ImageSource front{ImageSource::Type::Cheque, {}, {}, {}};
  ImageSource front2{ImageSource::Type::Cheque, {}, {}, {}};
  ImageSource back{ImageSource::Type::Endorsement, {}, {}, {}};
  ImageSource back2{ImageSource::Type::Endorsement, {}, {}, {}};
  std::optional<std::string> codeLine;  // MICR code line, at most 127 characters
  std::string ocrText;
  bool doubleFeed = false;        // two sheets are fed at once before this one is scanned
  int imprinterWarning = 0;       // warning bits 0 to 2, raised when the sheet is fed
  int pocketFullAfter = 0;        // pocket-full bits (0x10, 0x20, 0x40) once the sheet is stacked
  int pocketEmptyAfterMs = 3000;  // then the operator empties those pockets
  int failCode = 0;               // feeding this sheet fails with this code
};

enum class CallbackThread { Caller, Driver };

// The settings a scenario states itself; they win over the driver's saved
// settings file when the program opens the scanner.
struct StatedSettings {
  bool imageKind = false;
  bool resolution = false;
  bool duplex = false;
  bool micr = false;
  bool doubleFeedDetection = false;
};

struct Scenario {
  std::vector<ScannerDevice> devices;
  std::optional<int> probeResult;  // forced result of KdxProbe and KdxProbe2
  ImageKind imageKind = ImageKind::Bilevel;
  int resolution = 200;  // 0 means 200
  bool duplex = true;
  int frontImages = 1;  // 1 or 2
  int backImages = 1;   // 0, 1 or 2
  bool micr = true;
  bool doubleFeedDetection = false;
  StatedSettings stated;
  bool joinedPockets = false;
  CallbackThread callbacks = CallbackThread::Caller;
  int feedDelayMs = 0;  // time to feed one sheet
  int endCode = 6;      // what KdxReadPage returns when the feeder is empty
  std::vector<Sheet> sheets;
};

// The most the images of one sheet may take in memory once decoded; the
// driver holds one fed sheet's images and a cache of the same size.
constexpr std::int64_t kMaxSheetImageBytes = std::int64_t{256} << 20;

// Reads the header of an image file a scenario names; the parser hands it the
// path joined to the scenario's folder. The samples are read when the sheet
// is fed.
using ImageLoader = std::function<bool(const std::string& path, ImageInfo& out, std::string& error)>;

// Parses scenario text. Relative image paths are taken from `baseDir`. On an
// error returns false with "line N: what" in `error` and leaves `out` alone.
bool parseScenario(std::string_view text, const std::string& baseDir, const ImageLoader& loader,
                   Scenario& out, std::string& error);

// Reads and parses a scenario file; image headers are read with readImageInfo.
bool loadScenarioFile(const std::string& path, Scenario& out, std::string& error);

// The built-in scenario: a stack of twelve synthetic cheques, front and back,
// each with a code line.
Scenario defaultScenario();

// Appends `count` synthetic cheques with code lines and OCR texts.
void appendSyntheticSheets(Scenario& scenario, int count);

}  // namespace kdx
