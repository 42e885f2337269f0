/*
 * Builds a Scenario from line-oriented text. loadScenarioFile reads the file within a size limit
 * and works out its folder; parseScenario then splits each line into words and passes them to a
 * Parser, which collects the settings and sheets. Lines about a sheet change the one most recently
 * opened, so their order matters. A mistake is thrown as a ParseError and ends the parse at that
 * line; the caller's scenario is replaced only when the whole text was good. Image files are
 * consulted through the loader for their headers alone.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>

#include "image_files.h"
#include "scenario.h"

namespace kdx {

namespace {

// The text limits count bytes, not letters, because they are compared with std::string::size().
constexpr std::size_t kMaxCodeLine = 127;
constexpr std::size_t kMaxText = 4096;
constexpr std::size_t kMaxDeviceText = 127;
constexpr int kMaxSheets = 10000;

// Thrown without a line number; parseScenario catches it and adds the number.
struct ParseError {
  std::string what;
};

// Splits one line into words; a double-quoted word may hold blanks and the
// escapes \" and \\. A '#' outside quotes starts a comment.
std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // A carriage return counts as a blank, so files with Windows line ends parse the same.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      // Pushed even when empty, so "" is a real word and can stand for an empty value.
      std::string word;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // A backslash before anything else stays as it is: "C:\dir" keeps its backslash.
        if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) d = line[i++];
        word += d;
      }
      if (!closed) throw ParseError{"unterminated quoted text"};
      words.push_back(std::move(word));
    } else {
      const std::size_t start = i;
      // A quote ends a bare word and starts the next one, so ab"cd" gives two words, ab and cd.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"' &&
             line[i] != '#')
        ++i;
      words.emplace_back(line.substr(start, i - start));
    }
  }
  return words;
}

// Reads a decimal or 0x-prefixed number within min to max, both included. "0x10" is 16, but a
// leading zero alone does not mean octal: "010" is ten.
long long parseNumber(const std::string& word, long long min, long long max) {
  int base = 10;
  std::string_view digits = word;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  long long value = 0;
  // from_chars does not throw; it reports overflow in `ec` and stops at the first character it
  // cannot use. Comparing `end` with the end of the word is what refuses "12ab".
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (ec != std::errc() || end != digits.data() + digits.size())
    throw ParseError{"'" + word + "' is not a number"};
  if (value < min || value > max)
    throw ParseError{"'" + word + "' is outside " + std::to_string(min) + " to " + std::to_string(max)};
  return value;
}

bool parseSwitch(const std::string& word) {
  if (word == "on") return true;
  if (word == "off") return false;
  throw ParseError{"'" + word + "' is neither on nor off"};
}

void requirePrintable(const std::string& text, std::size_t maxLength, const char* what) {
  if (text.size() > maxLength)
    throw ParseError{std::string(what) + " longer than " + std::to_string(maxLength) + " characters"};
  // Taken as unsigned, since a plain char may be negative and bytes from 0x80 up would then look
  // like control characters. Such bytes pass, so UTF-8 text is accepted.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) throw ParseError{std::string(what) + " holds a control character"};
  }
}

class Parser {
 public:
  Parser(const std::string& baseDir, const ImageLoader& loader) : baseDir_(baseDir), loader_(loader) {}

  // Needs at least one word; parseScenario skips blank and comment lines. Sheet words are told
  // from global ones here, so each group has its own handler.
  void line(const std::vector<std::string>& w) {
    const std::string& key = w[0];
    if (key == "sheet") {
      expect(w, 1);
      newSheet();
    } else if (key == "synthetic-sheets") {
      expect(w, 2);
      const int count = static_cast<int>(parseNumber(w[1], 1, kMaxSheets));
      // Checked before appending, so the stack never passes the limit.
      checkSheetCount(count);
      appendSyntheticSheets(s_, count);
      // Appending may move the sheets in memory, which would leave the pointer dangling. Sheet
      // words are refused until the next `sheet` line.
      current_ = nullptr;
    } else if (isSheetKey(key)) {
      if (!current_) throw ParseError{"'" + key + "' outside a sheet"};
      sheetLine(w);
    } else {
      globalLine(w);
    }
  }

  // Moves the result out, so the parser is not to be used afterwards.
  Scenario take() { return std::move(s_); }

 private:
  // Keep this list in step with sheetLine: a word missing here is reported as unknown by
  // globalLine, and one listed here but not handled there would be ignored without an error.
  static bool isSheetKey(const std::string& key) {
    for (const char* k : {"front", "front2", "back", "back2", "micr", "ocr", "double-feed",
                          "imprinter-warning", "pocket-full", "fail"}) {
      if (key == k) return true;
    }
    return false;
  }

  // `count` includes the key word itself, so the message gives one less.
  static void expect(const std::vector<std::string>& w, std::size_t count) {
    if (w.size() != count)
      throw ParseError{"'" + w[0] + "' takes " + std::to_string(count - 1) + " value(s)"};
  }

  void checkSheetCount(int more) const {
    if (static_cast<long long>(s_.sheets.size()) + more > kMaxSheets)
      throw ParseError{"more than " + std::to_string(kMaxSheets) + " sheets"};
  }

  void newSheet() {
    checkSheetCount(1);
    Sheet sheet;
    // The position in the whole stack: after five sheets of either sort, the next is number 6.
    sheet.number = static_cast<int>(s_.sheets.size()) + 1;
    s_.sheets.push_back(std::move(sheet));
    // Stays valid only until the vector grows again; both places that grow it set the pointer
    // anew.
    current_ = &s_.sheets.back();
  }

  // A setting given twice takes the later value, while `device` lines add up.
  void globalLine(const std::vector<std::string>& w) {
    const std::string& key = w[0];
    if (key == "device") {
      device(w);
    } else if (key == "no-devices") {
      expect(w, 1);
      // Also drops devices named on earlier lines. With the flag set, a later `device` line adds
      // to the empty list.
      s_.devices.clear();
      devicesGiven_ = true;
    } else if (key == "probe") {
      expect(w, 2);
      s_.probeResult = static_cast<int>(parseNumber(w[1], 0, 1000000));
    } else if (key == "image-kind") {
      expect(w, 2);
      const auto kind = parseImageKind(w[1]);
      if (!kind) throw ParseError{"unknown image kind '" + w[1] + "'"};
      s_.imageKind = *kind;
      // Set even when the value equals the default: what counts is that the scenario states it.
      // The other `stated` flags work the same way.
      s_.stated.imageKind = true;
    } else if (key == "resolution") {
      expect(w, 2);
      s_.resolution = static_cast<int>(parseNumber(w[1], 0, 600));
      // 0 is let through because it stands for the default resolution; 1 to 49 are refused.
      if (s_.resolution != 0 && s_.resolution < 50) throw ParseError{"resolution below 50 dpi"};
      s_.stated.resolution = true;
    } else if (key == "duplex") {
      expect(w, 2);
      s_.duplex = parseSwitch(w[1]);
      s_.stated.duplex = true;
    } else if (key == "front-images") {
      expect(w, 2);
      s_.frontImages = static_cast<int>(parseNumber(w[1], 1, 2));
    } else if (key == "back-images") {
      expect(w, 2);
      s_.backImages = static_cast<int>(parseNumber(w[1], 0, 2));
    } else if (key == "micr-reading") {
      expect(w, 2);
      s_.micr = parseSwitch(w[1]);
      s_.stated.micr = true;
    } else if (key == "double-feed-detection") {
      expect(w, 2);
      s_.doubleFeedDetection = parseSwitch(w[1]);
      s_.stated.doubleFeedDetection = true;
    } else if (key == "joined-pockets") {
      expect(w, 2);
      s_.joinedPockets = parseSwitch(w[1]);
    } else if (key == "callbacks") {
      expect(w, 2);
      if (w[1] == "caller") {
        s_.callbacks = CallbackThread::Caller;
      } else if (w[1] == "driver") {
        s_.callbacks = CallbackThread::Driver;
      } else {
        throw ParseError{"callbacks are 'caller' or 'driver'"};
      }
    } else if (key == "feed-delay") {
      expect(w, 2);
      s_.feedDelayMs = static_cast<int>(parseNumber(w[1], 0, 600000));
    } else if (key == "end-code") {
      expect(w, 2);
      s_.endCode = static_cast<int>(parseNumber(w[1], 1, 1000000));
    } else {
      throw ParseError{"unknown word '" + key + "'"};
    }
  }

  // device usb|network NAME SERIAL [address A.B.C.D] [detail TEXT]
  void device(const std::vector<std::string>& w) {
    // Four words are the least, and each option adds a pair, so the count is always even: 6 words
    // hold one option, 7 are an error.
    if (w.size() < 4 || w.size() % 2 != 0)
      throw ParseError{"device takes a kind, a name, a serial and options"};
    if (s_.devices.size() >= 64) throw ParseError{"more than 64 devices"};
    if (!devicesGiven_) {  // a scenario's own devices replace the built-in ones
      s_.devices.clear();
      devicesGiven_ = true;
    }
    ScannerDevice d;
    if (w[1] == "usb") {
      d.kind = 1;
    } else if (w[1] == "network") {
      d.kind = 2;
    } else {
      throw ParseError{"a device is 'usb' or 'network'"};
    }
    d.name = w[2];
    d.serial = w[3];
    for (std::size_t i = 4; i < w.size(); i += 2) {
      if (w[i] == "address") {
        // Used only to check the form; the address is kept as text.
        in_addr parsed{};
        if (inet_pton(AF_INET, w[i + 1].c_str(), &parsed) != 1)
          throw ParseError{"'" + w[i + 1] + "' is not a dotted IPv4 address"};
        d.address = w[i + 1];
      } else if (w[i] == "detail") {
        d.detail = w[i + 1];
      } else {
        throw ParseError{"unknown device option '" + w[i] + "'"};
      }
    }
    // Runs after the options so that `detail` is covered too. The address needs no such check, as
    // inet_pton has already accepted it.
    for (const std::string* text : {&d.name, &d.serial, &d.detail})
      requirePrintable(*text, kMaxDeviceText, "device text");
    // Can only be decided once all options are read.
    if (d.kind == 2 && d.address.empty()) throw ParseError{"a network device needs an address"};
    s_.devices.push_back(std::move(d));
  }

  void sheetLine(const std::vector<std::string>& w) {
    const std::string& key = w[0];
    // Not null here: line() refuses sheet words while no sheet is open.
    Sheet& sheet = *current_;
    if (key == "front" || key == "front2" || key == "back" || key == "back2") {
      ImageSource& source = key == "front"    ? sheet.front
                            : key == "front2" ? sheet.front2
                            : key == "back"   ? sheet.back
                                              : sheet.back2;
      // Replaces the whole source, so nothing of an earlier file on that side remains.
      source = imageSource(w);
      // Repeated after each image line, so the error falls on the line that takes the sheet over
      // the limit.
      checkSheetBytes(sheet);
    } else if (key == "micr") {
      expect(w, 2);
      // Undoes an earlier `micr` line of this sheet. An empty quoted text is different: it sets a
      // code line that is present but empty.
      if (w[1] == "none") {
        sheet.codeLine.reset();
      } else {
        requirePrintable(w[1], kMaxCodeLine, "code line");
        sheet.codeLine = w[1];
      }
    } else if (key == "ocr") {
      expect(w, 2);
      requirePrintable(w[1], kMaxText, "OCR text");
      sheet.ocrText = w[1];
    } else if (key == "double-feed") {
      expect(w, 1);
      sheet.doubleFeed = true;
    } else if (key == "imprinter-warning") {
      expect(w, 2);
      // The three warning bits may be combined: 5 raises bits 0 and 2.
      sheet.imprinterWarning = static_cast<int>(parseNumber(w[1], 1, 7));
    } else if (key == "pocket-full") {
      if (w.size() != 2 && w.size() != 3) throw ParseError{"'pocket-full' takes bits and an optional delay"};
      const int bits = static_cast<int>(parseNumber(w[1], 0x10, 0x70));
      // The range alone would let 0x11 through; the mask catches its low bit. 0x30 passes and
      // names two pockets.
      if (bits & ~0x70) throw ParseError{"pocket-full bits are 0x10, 0x20 and 0x40"};
      sheet.pocketFullAfter = bits;
      // Without the third word the sheet keeps the delay it has, 3000 ms unless set before.
      if (w.size() == 3) sheet.pocketEmptyAfterMs = static_cast<int>(parseNumber(w[2], 0, 600000));
    } else if (key == "fail") {
      expect(w, 2);
      sheet.failCode = static_cast<int>(parseNumber(w[1], 1, 1000000));
      // These two codes mean a normal end of feeding, so they cannot mark a failed sheet.
      if (sheet.failCode == 6 || sheet.failCode == 34)
        throw ParseError{"a failure code is not a normal end (6, 34): use end-code"};
    }
  }

  ImageSource imageSource(const std::vector<std::string>& w) {
    ImageSource source;
    // The word count is part of each test, so a surplus word after `cheque` ends in the error
    // below.
    if (w.size() == 2 && w[1] == "cheque") {
      source.type = ImageSource::Type::Cheque;
    } else if (w.size() == 2 && w[1] == "endorsement") {
      source.type = ImageSource::Type::Endorsement;
    } else if (w.size() == 3 && w[1] == "file") {
      source.type = ImageSource::Type::File;
      source.path = w[2];
      // An absolute path is used as written. With the folder "cases", "a.pgm" becomes
      // "cases/a.pgm".
      source.fullPath = (w[2].empty() || w[2][0] == '/' || baseDir_.empty()) ? w[2] : baseDir_ + "/" + w[2];
      // Each file's header is read once, however many sheets name it.
      auto known = headers_.find(source.fullPath);
      if (known == headers_.end()) {
        ImageInfo info;
        std::string why;
        // An empty loader is tested first, because calling one throws std::bad_function_call,
        // which parseScenario does not catch. A failed header is not remembered, as the parse ends
        // here.
        if (!loader_ || !loader_(source.fullPath, info, why)) throw ParseError{"image file: " + why};
        // The key is the joined path as text, so two spellings of one file are read separately.
        known = headers_.emplace(source.fullPath, info).first;
      }
      source.info = known->second;
    } else {
      throw ParseError{"'" + w[0] + "' takes cheque, endorsement or file PATH"};
    }
    return source;
  }

  // A fed sheet's files are all held at once.
  static void checkSheetBytes(const Sheet& sheet) {
    std::int64_t total = 0;
    std::vector<const std::string*> counted;
    for (const ImageSource* source : {&sheet.front, &sheet.front2, &sheet.back, &sheet.back2}) {
      // Synthetic sides are left out of the sum.
      if (source->type != ImageSource::Type::File) continue;
      bool seen = false;
      // A file on several sides counts once. Two different 8000 x 8000 colour files take
      // 192,000,000 bytes each and exceed the limit together, while the same one on front and back
      // passes.
      for (const std::string* path : counted) seen = seen || *path == source->fullPath;
      if (seen) continue;
      counted.push_back(&source->fullPath);
      total += source->info.sampleBytes();
    }
    if (total > kMaxSheetImageBytes)
      throw ParseError{"the sheet's images take more than " + std::to_string(kMaxSheetImageBytes >> 20) +
                       " MiB"};
  }

  // References, not copies: the folder and the loader must outlive the parser, as they do within
  // parseScenario.
  const std::string& baseDir_;
  const ImageLoader& loader_;
  // Starts from the built-in settings and devices without the built-in sheets, so whatever the
  // text leaves out keeps its default and a text with no sheets gives an empty feeder.
  Scenario s_ = [] {
    Scenario s = defaultScenario();
    s.sheets.clear();
    return s;
  }();
  // The sheet that sheet words apply to; null before the first one and after synthetic sheets.
  Sheet* current_ = nullptr;
  bool devicesGiven_ = false;
  std::map<std::string, ImageInfo> headers_;
};

}  // namespace

bool parseScenario(std::string_view text, const std::string& baseDir, const ImageLoader& loader,
                   Scenario& out, std::string& error) {
  Parser parser(baseDir, loader);
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  try {
    // With <= a final line without a line end is read like the others, and empty text counts as
    // one blank line. After the last line `start` is size + 1, which ends the loop.
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      ++lineNumber;
      const std::vector<std::string> words = splitWords(text.substr(start, end - start));
      if (!words.empty()) parser.line(words);
      start = end + 1;
    }
  } catch (const ParseError& e) {
    error = "line " + std::to_string(lineNumber) + ": " + e.what;
    return false;
  }
  // The only place `out` is written, so a failed parse leaves it as it was.
  out = parser.take();
  return true;
}

namespace {

// Far more than the largest scenario (kMaxSheets sheets of long texts) needs.
constexpr std::size_t kMaxScenarioBytes = std::size_t{16} << 20;

// Reads a regular file of at most kMaxScenarioBytes whole. A directory, a
// device (/dev/zero would never end) or a pipe is no scenario; opening does
// not wait for a pipe's writer.
bool readScenarioText(const std::string& path, std::string& text, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  // Asks about the opened descriptor, not the path, so the file checked is the file read even if
  // the name is changed meanwhile.
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!ok) error = path + ": not a regular file";
  if (ok && static_cast<std::uintmax_t>(info.st_size) > kMaxScenarioBytes) {
    error = path + ": larger than " + std::to_string(kMaxScenarioBytes) + " bytes";
    ok = false;
  }
  // The file may grow meanwhile: read no more than the limit allows.
  char chunk[65536];
  // Failures clear `ok` instead of returning, so that the descriptor is closed on every path.
  while (ok) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    // A signal interrupted the read before any data came; it is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = "cannot read " + path;
      ok = false;
    } else if (got == 0) {
      break;
    } else if (text.size() + static_cast<std::size_t>(got) > kMaxScenarioBytes) {
      // Tested before appending, so `text` never holds more than the limit; a file of exactly that
      // size is accepted.
      error = path + ": larger than " + std::to_string(kMaxScenarioBytes) + " bytes";
      ok = false;
    } else {
      text.append(chunk, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

bool loadScenarioFile(const std::string& path, Scenario& out, std::string& error) {
  std::string text;
  if (!readScenarioText(path, text, error)) return false;
  const std::size_t slash = path.rfind('/');
  // The folder that relative image paths start from: "demo.txt" gives ".", "/demo.txt" gives "/",
  // and "cases/demo.txt" gives "cases".
  const std::string baseDir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  if (!parseScenario(text, baseDir, readImageInfo, out, error)) {
    // The full message then reads "path: line N: what".
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace kdx
