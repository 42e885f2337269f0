// KdxParGet and KdxParSet: one row per parameter says whether the program may
// read it, set it or both, what a value it sets must be, how the parameter
// log writes that value, and where the driver keeps it.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "driver.h"

namespace kdx {

namespace {

// Counts the bytes of the text without its terminating zero.
constexpr std::size_t kMaxPathText = 4096;

// A text parameter: the address of a zero-terminated text no longer than
// `max`; nullptr for a null address or a text without its end in reach.
const char* textValue(std::intptr_t value, std::size_t max) {
  const char* text = reinterpret_cast<const char*>(value);
  // strnlen looks at no more than `max` + 1 bytes, so a text that never ends is not followed
  // further. With `max` at 4096, a text of 4096 bytes passes; one of 4097 or more makes strnlen
  // return 4097 and yields nullptr.
  if (!text || ::strnlen(text, max + 1) > max) return nullptr;
  return text;
}

// Where std::intptr_t has 64 bits, a value such as 3000000000 is refused here instead of being cut
// to another number by the cast to int in parSet.
bool fitsInt32(std::intptr_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

// What KdxParSet takes for a parameter, and how the parameter log shows it.
enum class Driver::SetValue {
  Int,      // any 32-bit number
  Range,    // a number from `low` to `high`
  Any,      // any number (non-zero: on)
  Path,     // a non-empty text of at most kMaxPathText bytes; logged in quotes
  Line,     // a text (the log line takes what fits); logged in quotes
  Address,  // a structure or a callback; logged as "address" or "null"
};

// A row must offer parGet one of `readText`, `read` or `stored` if it has kGet, and parSet one of
// `write` or `stored` if it has kSet. Both fall back to `stored` without testing it, so a row with
// none would go through a null member pointer. The table names these fields in their declared
// order, as C++ demands of designated initializers: reordering them here breaks the rows.
struct Driver::Parameter {
  // Bits, so that parGet and parSet can each test their own with `&`; a kGetSet row passes both.
  enum Access { kGet = 1, kSet = 2, kGetSet = kGet | kSet };
  KdxParameter number;
  Access access;
  // Rows that are only read keep Int, which also makes logParameterLocked show a refused attempt
  // to set them as a number.
  SetValue value = SetValue::Int;
  // Both ends belong to the range. A Range row that names neither accepts 0 alone, as
  // KDX_PAR_PREVIEW_END and KDX_PAR_DBLFEED_CONTINUE do.
  std::intptr_t low = 0, high = 0;  // SetValue::Range
  // Where the value is kept when KdxParSet keeps it as given and KdxParGet
  // gives it back; otherwise read and write work it out.
  int Driver::*stored = nullptr;
  // Runs with the driver's mutex held by parGet, so a reader must not lock it again.
  std::int32_t (*read)(Driver&) = nullptr;
  KdxResult (*readText)(const Driver&, char* buffer) = nullptr;  // a text into the program's buffer
  // Takes a value that passed the check of `value`; may unlock to call out.
  KdxResult (*write)(Driver&, std::intptr_t value, std::unique_lock<std::mutex>& lock) = nullptr;

  // Judges only the form of the value. What an address points to is left to the row's `write`,
  // which runs only after this returned true.
  bool accepts(std::intptr_t given) const {
    switch (value) {
      case SetValue::Int:
        return fitsInt32(given);
      case SetValue::Range:
        return given >= low && given <= high;
      case SetValue::Path: {
        const char* path = textValue(given, kMaxPathText);
        return path && *path;
      }
      // Only null is refused. The length is no reason to refuse, because the row's `write` cuts
      // the text itself.
      case SetValue::Line:
        return given != 0;
      case SetValue::Any:
      case SetValue::Address:
        return true;
    }
    return false;
  }
};

// Returns nullptr for a number without a row. The table is static, built at the first call, so the
// returned pointer stays valid for the life of the program.
const Driver::Parameter* Driver::findParameter(std::int32_t number) {
  using D = Driver;
  using P = Parameter;
  using Lock = std::unique_lock<std::mutex>;
  static const Parameter parameters[] = {
      {.number = KDX_PAR_FEEDER,
       .access = P::kGetSet,
       .value = SetValue::Range,
       .high = 1,
       .stored = &D::feeder_},
      {.number = KDX_PAR_8, .access = P::kSet, .stored = &D::par8_},
      {.number = KDX_PAR_17, .access = P::kSet, .value = SetValue::Range, .high = 1, .stored = &D::par17_},
      {.number = KDX_PAR_19, .access = P::kSet, .stored = &D::par19_},
      {.number = KDX_PAR_20,
       .access = P::kGet,
       .read = [](D& d) -> std::int32_t { return layoutOf(d.imageKind_).bitsPerSample; }},
      {.number = KDX_PAR_MICR,
       .access = P::kGet,
       .read = [](D& d) -> std::int32_t { return d.micr_ ? 1 : 0; }},
      {.number = KDX_PAR_MICR_FLAG,
       .access = P::kGet,
       .read = [](D& d) -> std::int32_t { return d.pageHasCodeLine_ ? 1 : 0; }},
      // The code line fits the program's 128-byte buffer.
      {.number = KDX_PAR_MICR_TEXT,
       .access = P::kGet,
       .readText = [](const D& d, char* buffer) -> KdxResult {
         // One byte is kept for the zero: with a 128-byte buffer a longer code line is cut to 127
         // characters.
         const std::size_t length = std::min(d.pageCodeLine_.size(), kMicrTextSize - 1);
         std::memcpy(buffer, d.pageCodeLine_.data(), length);
         buffer[length] = '\0';
         return kOk;
       }},
      {.number = KDX_PAR_169,
       .access = P::kGet,
       .read = [](D& d) -> std::int32_t { return layoutOf(d.imageKind_).samplesPerPixel; }},
      {.number = KDX_PAR_172, .access = P::kSet, .value = SetValue::Range, .high = 1, .stored = &D::par172_},
      {.number = KDX_PAR_DBLFEED,
       .access = P::kGetSet,
       .value = SetValue::Any,
       .read = [](D& d) -> std::int32_t { return d.doubleFeedDetect_ ? 1 : 0; },
       .write = [](D& d, std::intptr_t value, Lock&) -> KdxResult {
         // Any non-zero value counts as on, so a program that sets -1 reads back 1.
         d.doubleFeedDetect_ = value != 0;
         return kOk;
       }},
      // A one-shot command to the scanner; the simulated one has nothing to do.
      {.number = KDX_PAR_176,
       .access = P::kSet,
       .value = SetValue::Range,
       .low = 3,
       .high = 3,
       .write = [](D& d, std::intptr_t, Lock&) -> KdxResult {
         d.log_.note("command 3");
         return kOk;
       }},
      {.number = KDX_PAR_IMAGES_A,
       .access = P::kGet,
       .read = [](D& d) -> std::int32_t { return d.scenario_.frontImages; }},
      {.number = KDX_PAR_IMAGES_B,
       .access = P::kGet,
       .read = [](D& d) -> std::int32_t { return d.scenario_.backImages; }},
      {.number = KDX_PAR_LOAD_SETTINGS,
       .access = P::kSet,
       .value = SetValue::Path,
       .write = [](D& d, std::intptr_t value, Lock&) -> KdxResult {
         return d.loadSettingsLocked(reinterpret_cast<const char*>(value));
       }},
      {.number = KDX_PAR_SAVE_SETTINGS,
       .access = P::kSet,
       .value = SetValue::Path,
       .write = [](D& d, std::intptr_t value, Lock&) -> KdxResult {
         const char* path = reinterpret_cast<const char*>(value);
         // The path is remembered before the file is written, so settingsPath_ names it even when
         // saving returns an error.
         d.settingsPath_ = path;
         return saveSettingsFile(path, d.settingsLocked());
       }},
      // Exactly the length + 1 bytes the program sized from KDX_PAR_OCR_LENGTH.
      {.number = KDX_PAR_OCR_TEXT,
       .access = P::kGet,
       .readText = [](const D& d, char* buffer) -> KdxResult {
         std::memcpy(buffer, d.pageOcrText_.data(), d.pageOcrText_.size());
         buffer[d.pageOcrText_.size()] = '\0';
         return kOk;
       }},
      {.number = KDX_PAR_OCR_LENGTH,
       .access = P::kGet,
       .read = [](D& d) { return static_cast<std::int32_t>(d.pageOcrText_.size()); }},
      {.number = KDX_PAR_LOG_ENABLE,
       .access = P::kSet,
       .value = SetValue::Range,
       .high = 1,
       .write = [](D& d, std::intptr_t value, Lock&) -> KdxResult {
         // Switching on before a file is named succeeds, as DriverLog then opens the file in
         // setFile. kErrFile means that a named file could not be opened.
         return d.log_.enable(value == 1) ? kOk : kErrFile;
       }},
      {.number = KDX_PAR_LOG_FILE,
       .access = P::kSet,
       .value = SetValue::Path,
       .write = [](D& d, std::intptr_t value, Lock&) -> KdxResult {
         // While the log is off this only records the path; a file that cannot be opened then
         // shows up as kErrFile when the log is switched on.
         return d.log_.setFile(reinterpret_cast<const char*>(value)) ? kOk : kErrFile;
       }},
      {.number = KDX_PAR_PREVIEW_WINDOW,
       .access = P::kSet,
       .value = SetValue::Address,
       .write = [](D& d, std::intptr_t value, Lock&) -> KdxResult {
         const auto* info = reinterpret_cast<const PreviewWindowInfo*>(value);
         // A null address passes the Address check, so it is caught here, before `info` is read.
         // The structure must state exactly the size the driver was built with, or its fields are
         // not used.
         if (!info || info->size != sizeof(PreviewWindowInfo)) return kErrInvalidParameter;
         d.previewWindow_ = info->window;
         return kOk;
       }},
      {.number = KDX_PAR_PREVIEW_END,
       .access = P::kSet,
       .value = SetValue::Range,
       .write = [](D& d, std::intptr_t, Lock& lock) -> KdxResult {
         // Both pointers are cleared while the mutex is still held; preview_.end() then runs
         // without it. The lock is not taken again, which is fine because parSet touches nothing
         // of the driver after `write` returns.
         d.previewWindow_ = nullptr;
         d.previewPixels_ = nullptr;
         lock.unlock();
         d.preview_.end();
         return kOk;
       }},
      {.number = KDX_PAR_PREVIEW_PAGE,
       .access = P::kSet,
       .value = SetValue::Address,
       .write = [](D& d, std::intptr_t value, Lock& lock) -> KdxResult {
         // The lock goes along so that showPreviewPage can release it; parSet does not count on
         // holding it afterwards.
         return d.showPreviewPage(reinterpret_cast<const PageRecord*>(value), lock);
       }},
      {.number = KDX_PAR_EVENT_CALLBACK,
       .access = P::kSet,
       .value = SetValue::Address,
       .write = [](D& d, std::intptr_t value, Lock&) -> KdxResult {
         d.eventCallback_ = reinterpret_cast<KdxEventCallback>(value);
         return kOk;
       }},
      {.number = KDX_PAR_POCKET_STATUS,
       .access = P::kGet,
       .read = [](D& d) -> std::int32_t {
         // Runs first because the status is worked out from the pocket fields after it.
         d.emptyDuePocketsLocked();
         // The second term sets a bit for each of the three low positions that is clear in
         // pocketsHoldingSheets_: 0b010 there gives 0b101. The bits of pocketsFull_ are added to
         // that.
         return d.pocketsFull_ | (~d.pocketsHoldingSheets_ & 0x07);
       }},
      {.number = KDX_PAR_PANEL_CALLBACK,
       .access = P::kSet,
       .value = SetValue::Address,
       .write = [](D& d, std::intptr_t value, Lock&) -> KdxResult {
         d.panelCallback_ = reinterpret_cast<KdxPanelCallback>(value);
         return kOk;
       }},
      {.number = KDX_PAR_354,
       .access = P::kGet,
       .read = [](D& d) -> std::int32_t { return d.scenario_.joinedPockets ? 1 : 0; }},
      {.number = KDX_PAR_DBLFEED_CONTINUE,
       .access = P::kSet,
       .value = SetValue::Range,
       .write = [](D& d, std::intptr_t, Lock&) -> KdxResult {
         // With doubleFedSheet_ negative the flag stays as it is and the call still returns kOk,
         // so a program cannot ask to continue in advance.
         if (d.doubleFedSheet_ >= 0) d.continueAfterDoubleFeed_ = true;
         return kOk;
       }},
      {.number = KDX_PAR_DBLFEED_MODE,
       .access = P::kSet,
       .value = SetValue::Range,
       .high = 2,
       .stored = &D::doubleFeedMode_},
      {.number = KDX_PAR_LOG_LINE,
       .access = P::kSet,
       .value = SetValue::Line,
       .write = [](D& d, std::intptr_t value, Lock&) -> KdxResult {
         const char* text = reinterpret_cast<const char*>(value);
         // strnlen bounds the search for the end of the text, which `accepts` did not check. With
         // the log off writeLine returns true, so the program gets kOk and nothing is written.
         return d.log_.writeLine(std::string_view(text, ::strnlen(text, kMaxLogLine))) ? kOk : kErrFile;
       }},
      {.number = KDX_PAR_436, .access = P::kGetSet, .stored = &D::par436_},
  };
  for (const Parameter& parameter : parameters) {
    if (parameter.number == number) return &parameter;
  }
  return nullptr;
}

// The checks run in a fixed order: connection, known number, access, then buffer. A text goes
// straight into the program's buffer, whose size is not passed in; every other value is copied as
// four bytes.
KdxResult Driver::parGet(std::int32_t number, void* buffer) {
  std::lock_guard lock(mutex_);
  if (!connected_) return kErrNotConnected;
  const Parameter* parameter = findParameter(number);
  if (!parameter) return kErrInvalidParameter;
  if (!(parameter->access & Parameter::kGet)) return kErrParameterAccess;
  if (parameter->readText) {
    if (!buffer) return kErrInvalidParameter;
    return parameter->readText(*this, static_cast<char*>(buffer));
  }
  // The value is worked out before the buffer is checked, so a reader with side effects runs even
  // for a null buffer.
  const std::int32_t value = parameter->read ? parameter->read(*this) : this->*parameter->stored;
  if (!buffer) return kErrInvalidParameter;
  // memcpy asks nothing of the alignment of the program's buffer.
  std::memcpy(buffer, &value, sizeof value);
  return kOk;
}

void Driver::logParameterLocked(const Parameter* parameter, std::int32_t number, std::intptr_t value) {
  std::string line = std::to_string(number) + " ";
  const SetValue kind = parameter ? parameter->value : SetValue::Int;
  if (kind == SetValue::Path || kind == SetValue::Line) {
    const char* text = textValue(value, kMaxPathText);
    line += text ? std::string("\"").append(text).append("\"") : std::string("null");
  } else if (kind == SetValue::Address) {
    line += value ? "address" : "null";
  } else {
    line += std::to_string(value);
  }
  parameterLog_.push_back(std::move(line));
}

// Logs the call before judging it, so refused numbers and values appear in the parameter log too;
// only calls made while not connected are left out. The lock is a unique_lock because a row's
// `write` may release it.
KdxResult Driver::parSet(std::int32_t number, std::intptr_t value) {
  std::unique_lock lock(mutex_);
  if (!connected_) return kErrNotConnected;
  const Parameter* parameter = findParameter(number);
  logParameterLocked(parameter, number, value);
  if (!parameter) return kErrInvalidParameter;
  if (!(parameter->access & Parameter::kSet)) return kErrParameterAccess;
  if (!parameter->accepts(value)) return kErrInvalidParameter;
  if (parameter->write) return parameter->write(*this, value, lock);
  // The cast loses nothing: rows with `stored` are Int, held to 32 bits by `accepts`, or Range
  // with small bounds.
  this->*parameter->stored = static_cast<int>(value);
  return kOk;
}

}  // namespace kdx
