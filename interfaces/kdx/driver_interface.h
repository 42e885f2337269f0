// The interface of the scanner driver library (libTarsDrova.so): the records
// it exchanges, its result codes, its parameter numbers, its callbacks and the
// types of its exported functions. The program binds the functions by name
// with dlsym and calls them through these types.
//
// 64-bit layout: the records keep their field order and their 32-bit integer
// fields, pointers are native, a record's size field holds sizeof(record), and
// parameter values are pointer-sized so that they can carry an address.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

using KdxResult = std::int32_t;

// One page image. The caller sets `size` to sizeof(PageRecord) before
// KdxReadPage or KdxCreateImage; the pixels belong to the driver until the
// record is handed back with KdxReleaseImage.
struct PageRecord {
  std::uint32_t size;
  std::uint8_t* pixels;     // top row first
  std::uint32_t reserved1;  // 0
  std::uint32_t reserved2;  // 0
  std::int32_t width;
  std::int32_t height;
  std::int32_t bytesPerRow;      // a multiple of 4
  std::int32_t imageSize;        // bytesPerRow x height
  std::int32_t bitsPerSample;    // 1 (1 = black, leftmost pixel in the high bit), 4 (high nibble first), 8
  std::int32_t samplesPerPixel;  // 1, or 3 as red, green, blue
  std::int32_t flag;             // 1 when filled
  std::int32_t xResolution;      // dots per inch, 0 meaning 200
  std::int32_t yResolution;
};

enum KdxDeviceKind : std::int32_t {
  KDX_DEVICE_USB = 1,
  KDX_DEVICE_NETWORK = 2,
};

// One scanner found by KdxGetDeviceList; texts may be null.
struct DeviceListEntry {
  std::int32_t reserved;
  const char* name;
  const char* serialNumber;
  const char* detail;
  std::int32_t reserved2;
  const char* address;
  std::int32_t kind;  // KdxDeviceKind
};

// Where the driver draws a double-fed sheet: size = sizeof(PreviewWindowInfo).
struct PreviewWindowInfo {
  std::uint32_t size;
  void* window;  // HWND
  std::int32_t reserved;
};

// Scanner events during a scan (KDX_PAR_EVENT_CALLBACK): reason, detail, status.
// Runs on the scanning thread or on a thread of the driver's, and may call the
// driver again; the driver holds none of its locks while it runs.
using KdxEventCallback = std::int32_t (*)(std::int32_t reason, std::intptr_t lParam, std::int32_t status);
// A panel button (KDX_PAR_PANEL_CALLBACK), from a thread of the driver's:
// (unused, button, action); nonzero when the event was queued.
using KdxPanelCallback = std::int32_t (*)(std::int32_t unused, std::int32_t button, std::int32_t action);

}  // extern "C"

namespace kdx {

// Event reasons passed to the event callback.
enum EventReason : std::int32_t {
  kEventPocket = 5,             // lParam: the full-pocket bits
  kEventDoubleFeed = 9,         // lParam: 1 (the scanner waits for a decision), status nonzero: acted on
  kEventImprinterWarning = 10,  // status: warning bits 0 to 2
};

// Pocket status bits (KDX_PAR_POCKET_STATUS, event 5).
constexpr std::int32_t kPocketFullBits[3] = {0x10, 0x20, 0x40};
constexpr std::int32_t kPocketEmptyBits[3] = {0x01, 0x02, 0x04};
constexpr std::int32_t kPocketFullMask = 0x70;

// Panel buttons and actions.
enum PanelButton : std::int32_t { kPanelStart = 1, kPanelStop = 2, kPanelDoubleFeed = 4 };
enum PanelAction : std::int32_t { kPanelPressed = 1, kPanelHeld = 2 };

// Result codes. 0 is success, 6 and 34 are the normal ends of a batch; every
// other code is an error whose text KdxFormatString gives.
enum Result : KdxResult {
  kOk = 0,
  kErrGeneral = 1,
  kErrNoScanner = 2,
  kErrNotConnected = 3,
  kErrInvalidParameter = 4,
  kErrBusy = 5,
  kEndNoPaper = 6,
  kErrNotScanning = 7,
  kErrPaperJam = 8,
  kErrDoubleFeed = 9,
  kErrOutOfMemory = 10,
  kErrFile = 11,
  kErrScanStopped = 12,
  kErrScanAborted = 13,
  kErrBufferTooSmall = 14,
  kErrInvalidImage = 15,
  kErrParameterAccess = 16,
  kErrNotAvailable = 17,
  kErrCoverOpen = 18,
  kErrCancelled = 19,  // the user cancelled the driver's settings dialog; nothing changed
  kErrNotSupported = 27,
  kEndPocketFull = 34,
  kErrDriverNotFound = 1001,  // the program's own: library or function missing
  kErrOpenInProgress = 1002,  // the program's own: an open is under way
};

// Size of the buffer the program gives KdxFormatString.
constexpr std::int32_t kFormatStringSize = 260;
// Size of the buffer for KDX_PAR_MICR_TEXT; the text has at most 127 characters.
constexpr std::size_t kMicrTextSize = 128;
// Longest line KDX_PAR_LOG_LINE takes.
constexpr std::size_t kMaxLogLine = 1024;

}  // namespace kdx

// Parameter numbers of KdxParGet and KdxParSet.
enum KdxParameter : std::int32_t {
  KDX_PAR_FEEDER = 3,              // int 0/1 (1: both sides)
  KDX_PAR_8 = 8,                   // int
  KDX_PAR_17 = 17,                 // int: 1 batch, 0 single sheet
  KDX_PAR_19 = 19,                 // int
  KDX_PAR_20 = 20,                 // get int: bits per sample
  KDX_PAR_MICR = 131,              // get int: MICR code lines are read
  KDX_PAR_MICR_FLAG = 132,         // get int: this page has a MICR code line
  KDX_PAR_MICR_TEXT = 133,         // get text, 128-byte buffer
  KDX_PAR_169 = 169,               // get int: samples per pixel (times KDX_PAR_20: the image kind)
  KDX_PAR_172 = 172,               // int: 0 batch, 1 single page
  KDX_PAR_DBLFEED = 174,           // int: double-feed detection on
  KDX_PAR_176 = 176,               // set 3: a one-shot command
  KDX_PAR_IMAGES_A = 184,          // get int: images of the front per sheet
  KDX_PAR_IMAGES_B = 185,          // get int: images of the back per sheet
  KDX_PAR_LOAD_SETTINGS = 186,     // set path text
  KDX_PAR_SAVE_SETTINGS = 187,     // set path text
  KDX_PAR_OCR_TEXT = 216,          // get text, buffer of KDX_PAR_OCR_LENGTH + 1 bytes
  KDX_PAR_OCR_LENGTH = 217,        // get int
  KDX_PAR_LOG_ENABLE = 227,        // set int 1/0
  KDX_PAR_LOG_FILE = 228,          // set path text
  KDX_PAR_PREVIEW_WINDOW = 229,    // set PreviewWindowInfo*
  KDX_PAR_PREVIEW_END = 230,       // set 0
  KDX_PAR_PREVIEW_PAGE = 231,      // set PageRecord* of the double-fed sheet
  KDX_PAR_EVENT_CALLBACK = 269,    // set KdxEventCallback
  KDX_PAR_POCKET_STATUS = 274,     // get int bits
  KDX_PAR_PANEL_CALLBACK = 324,    // set KdxPanelCallback
  KDX_PAR_354 = 354,               // get int: pockets 1 and 2 work as one
  KDX_PAR_DBLFEED_CONTINUE = 366,  // set 0: go on after a double feed
  KDX_PAR_DBLFEED_MODE = 389,      // set int: 1 detection, 2 one-shot, 0 off
  KDX_PAR_LOG_LINE = 390,          // set text: one program-log line
  KDX_PAR_436 = 436,               // int
};

// Types of the exported functions, in the order the program binds them.
extern "C" {
using KdxProbeFn = KdxResult (*)();
using KdxProbe2Fn = KdxResult (*)(const char* text, std::int32_t method);
using KdxTerminateFn = KdxResult (*)();
using KdxGetDeviceListFn = KdxResult (*)(std::int32_t kinds, std::int32_t* count, DeviceListEntry** list);
using KdxParGetFn = KdxResult (*)(std::int32_t number, void* buffer);
using KdxParSetFn = KdxResult (*)(std::int32_t number, std::intptr_t value);
using KdxStartScanFn = KdxResult (*)(std::int32_t, std::int32_t, std::int32_t);
using KdxReadPageFn = KdxResult (*)(PageRecord* record);
using KdxCreateImageFn = KdxResult (*)(PageRecord* record);
using KdxReleaseImageFn = KdxResult (*)(PageRecord* record);
using KdxFormatStringFn = KdxResult (*)(KdxResult code, char* buffer, std::int32_t* size);
using KdxDrvSetDialogFn = KdxResult (*)(std::int32_t reserved, void* owner);
using KdxStopScanFn = KdxResult (*)();
using KdxAbortScanFn = KdxResult (*)();
using KdxLoadImageFn = KdxResult (*)(const char* path, PageRecord* record);
using KdxSaveImageFn = KdxResult (*)(const char* path, const PageRecord* record);
using KdxGetScannerNameFn = KdxResult (*)(char* buffer, std::int32_t* size);

// Probe methods of KdxProbe2.
enum KdxProbeMethod : std::int32_t { KDX_PROBE_ADDRESS = 2, KDX_PROBE_SERIAL = 4 };
// KdxGetDeviceList kinds: a mask of KdxDeviceKind; the program asks for 3.
constexpr std::int32_t KDX_DEVICES_ALL = 3;
}
