/*
 * Simulates a cheque scanner behind one shared object: a probe connects to a device of the
 * scenario, startScan opens a scan, and each readPage delivers one image, feeding another sheet
 * once the queue is empty. Page buffers go out through a registry, and releaseImage hands them
 * back to it. A running scan ends in endScanLocked, which changes the generation so that waits
 * begun earlier can tell they are stale. Methods ending in Locked expect the mutex to be held;
 * raiseEventLocked gives it up for the callback, so scan state must be checked again afterwards.
 */
#include "driver.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "image_files.h"
#include "settings_dialog.h"
#include "text_copy.h"

namespace kdx {

namespace {

// An unset or empty variable gives the default scenario without an error. A file that fails to
// load gives it too, but the text left in error is kept as scenarioError_ and makes both probes
// return kErrFile.
Scenario startingScenario(std::string& error) {
  const char* path = std::getenv("SCANDESK_SCANNER_SCENARIO");
  Scenario scenario = defaultScenario();
  if (path && *path) {
    Scenario loaded;
    if (loadScenarioFile(path, loaded, error)) {
      scenario = std::move(loaded);
    } else {
      std::fprintf(stderr, "libTarsDrova: %s\n", error.c_str());
    }
  }
  return scenario;
}

// The device list is freed by the program with LocalFree: allocate it with
// the platform layer's LocalAlloc when the process has one, else with malloc
// (which the platform's fixed local memory is).
void* allocateForCaller(std::size_t bytes) {
  using LocalAllocFn = void* (*)(unsigned int flags, std::size_t bytes);
  // Looked up at run time, so the library needs no link to the platform layer and also works in a
  // process without it.
  if (auto* localAlloc = reinterpret_cast<LocalAllocFn>(::dlsym(RTLD_DEFAULT, "LocalAlloc")))
    return localAlloc(0 /* LMEM_FIXED */, bytes);
  return std::malloc(bytes);
}

}  // namespace

Driver& Driver::instance() {
  static Driver driver;
  return driver;
}

// No lock is needed: the static in instance() is built once, before another thread can get hold of
// the object.
Driver::Driver() {
  applyScenarioLocked(startingScenario(scenarioError_));
}

// No scan may be running here, because queued images refer to sheets by their index in scenario_.
// The connection is left as it is, and the feeder starts again at the first sheet.
void Driver::applyScenarioLocked(Scenario scenario) {
  scenario_ = std::move(scenario);
  files_.clear();
  imageKind_ = scenario_.imageKind;
  resolution_ = scenario_.resolution;
  feeder_ = scenario_.duplex ? 1 : 0;
  micr_ = scenario_.micr;
  doubleFeedDetect_ = scenario_.doubleFeedDetection;
  doubleFeedMode_ = 1;
  nextSheet_ = 0;
  pocketsFull_ = 0;
  pocketsHoldingSheets_ = 0;
  operatorEmpties_ = {};
}

// No timer empties a pocket: a due time takes effect when this is called, as readPage does just
// before it looks at the full bits.
void Driver::emptyDuePocketsLocked() {
  const auto now = std::chrono::steady_clock::now();
  for (std::size_t p = 0; p < operatorEmpties_.size(); ++p) {
    if (!operatorEmpties_[p] || *operatorEmpties_[p] > now) continue;
    pocketsFull_ &= ~kPocketFullBits[p];
    pocketsHoldingSheets_ &= ~kPocketEmptyBits[p];
    operatorEmpties_[p].reset();
  }
}

// ---- connection ----

KdxResult Driver::connectLocked(const ScannerDevice& device) {
  connected_ = true;
  deviceName_ = device.name;
  log_.note("connected to " + device.name + " " + device.serial);
  return kOk;
}

// A scenario that failed to load is reported before anything else. Once connected, a further probe
// succeeds without looking at the scripted result; probe2 tests that result first.
KdxResult Driver::probe() {
  std::lock_guard lock(mutex_);
  if (!scenarioError_.empty()) return kErrFile;
  if (connected_) return kOk;
  if (scenario_.probeResult && *scenario_.probeResult != kOk) return *scenario_.probeResult;
  if (scenario_.devices.empty()) return kErrNoScanner;
  return connectLocked(scenario_.devices.front());
}

KdxResult Driver::probe2(const char* text, std::int32_t method) {
  if (!text || (method != KDX_PROBE_ADDRESS && method != KDX_PROBE_SERIAL)) return kErrInvalidParameter;
  std::lock_guard lock(mutex_);
  if (!scenarioError_.empty()) return kErrFile;
  if (scenario_.probeResult && *scenario_.probeResult != kOk) return *scenario_.probeResult;
  for (const ScannerDevice& device : scenario_.devices) {
    // Addresses count for network devices alone, so an empty text cannot match a device of another
    // kind that has no address.
    const bool match = method == KDX_PROBE_ADDRESS
                           ? (device.kind == KDX_DEVICE_NETWORK && device.address == text)
                           : device.serial == text;
    if (match) {
      // The existing connection and device name stay as they are.
      if (connected_) return kOk;
      return connectLocked(device);
    }
  }
  return kErrNoScanner;
}

KdxResult Driver::terminate() {
  std::lock_guard lock(mutex_);
  if (!connected_) return kErrNotConnected;
  // Ending the scan also wakes a readPage waiting in another thread, which then returns
  // kErrScanAborted.
  if (scan_.running) endScanLocked(kErrScanAborted);
  connected_ = false;
  log_.note("disconnected");
  return kOk;
}

KdxResult Driver::getDeviceList(std::int32_t kinds, std::int32_t* count, DeviceListEntry** list) {
  if (!count || !list || kinds < 1 || kinds > KDX_DEVICES_ALL) return kErrInvalidParameter;
  std::lock_guard lock(mutex_);
  std::vector<const ScannerDevice*> found;
  for (const ScannerDevice& device : scenario_.devices) {
    // kinds is a bit mask, so one call can ask for several kinds of device.
    if (device.kind & kinds) found.push_back(&device);
  }
  *count = 0;
  *list = nullptr;
  // Finding nothing counts as success: the count is 0, the list null, and the caller has nothing
  // to free.
  if (found.empty()) return kOk;
  // One block: the entries, then their texts.
  std::size_t bytes = sizeof(DeviceListEntry) * found.size();
  // The 4 is one terminator for each text. Texts of 7, 13, 8 and 12 characters need 40 + 4 = 44
  // bytes; an absent address leaves its one byte unused.
  for (const ScannerDevice* d : found)
    bytes += d->name.size() + d->serial.size() + d->detail.size() + d->address.size() + 4;
  auto* block = static_cast<unsigned char*>(allocateForCaller(bytes));
  if (!block) return kErrOutOfMemory;
  auto* entries = reinterpret_cast<DeviceListEntry*>(block);
  // The entries come first because they need the alignment of the block's start; characters can
  // begin anywhere.
  char* texts = reinterpret_cast<char*>(block + sizeof(DeviceListEntry) * found.size());
  // Copies a text with its terminator, moves the write position past it and returns where the copy
  // begins.
  const auto place = [&texts](const std::string& s) {
    char* at = texts;
    std::memcpy(at, s.c_str(), s.size() + 1);
    texts += s.size() + 1;
    return at;
  };
  for (std::size_t i = 0; i < found.size(); ++i) {
    const ScannerDevice& d = *found[i];
    entries[i] = DeviceListEntry{};
    entries[i].name = place(d.name);
    entries[i].serialNumber = place(d.serial);
    entries[i].detail = place(d.detail);
    // A missing address is null, while an empty detail still points to an empty string.
    entries[i].address = d.address.empty() ? nullptr : place(d.address);
    entries[i].kind = d.kind;
  }
  *count = static_cast<std::int32_t>(found.size());
  *list = entries;
  return kOk;
}

KdxResult Driver::scannerName(char* buffer, std::int32_t* size) {
  std::lock_guard lock(mutex_);
  // terminate leaves deviceName_ in place, so connected_ decides whether there is a name to give.
  if (!connected_) return kErrNotConnected;
  return copyText(deviceName_, buffer, size);
}

KdxResult Driver::settingsDialog(std::int32_t reserved, void* owner) {
  if (reserved != 0 || !isUsableOwner(owner)) return kErrInvalidParameter;
  // The dialog edits a copy, so any result other than kOk leaves the driver's parameters
  // untouched.
  DriverSettings settings;
  {
    std::lock_guard lock(mutex_);
    if (!connected_) return kErrNotConnected;
    if (scan_.running) return kErrBusy;
    settings = settingsLocked();
  }
  // No lock while the dialog is up: its loop handles the thread's messages,
  // and other threads may call the driver meanwhile.
  const KdxResult shown = runSettingsDialog(owner, settings);
  if (shown != kOk) return shown;
  std::lock_guard lock(mutex_);
  applySettingsLocked(settings);
  log_.note("settings changed");
  // Kept at once, so the choices survive even when the program ends without
  // closing the scanner; without a file named yet they are saved at close.
  return settingsPath_.empty() ? kOk : saveSettingsFile(settingsPath_, settings);
}

// ---- parameters ----

DriverSettings Driver::settingsLocked() const {
  // Just the value 1 of feeder_ counts as duplex.
  return DriverSettings{imageKind_, resolution_, feeder_ == 1, micr_, doubleFeedDetect_};
}

void Driver::applySettingsLocked(const DriverSettings& s) {
  imageKind_ = s.imageKind;
  resolution_ = s.resolution;
  feeder_ = s.duplex ? 1 : 0;
  micr_ = s.micr;
  doubleFeedDetect_ = s.doubleFeedDetection;
}

KdxResult Driver::loadSettingsLocked(const char* path) {
  // Remembered before the load, so a file that cannot be read yet still becomes the target of
  // later saves.
  settingsPath_ = path;
  // Starting from the current values means that a setting the load does not touch keeps its value.
  // Whatever the result, the settings are applied before it is returned.
  DriverSettings settings = settingsLocked();
  const KdxResult result = loadSettingsFile(path, settings);
  // What the scenario states itself wins over what was saved.
  const StatedSettings& stated = scenario_.stated;
  if (stated.imageKind) settings.imageKind = scenario_.imageKind;
  if (stated.resolution) settings.resolution = scenario_.resolution;
  if (stated.duplex) settings.duplex = scenario_.duplex;
  if (stated.micr) settings.micr = scenario_.micr;
  if (stated.doubleFeedDetection) settings.doubleFeedDetection = scenario_.doubleFeedDetection;
  applySettingsLocked(settings);
  return result;
}

KdxResult Driver::showPreviewPage(const PageRecord* page, std::unique_lock<std::mutex>& lock) {
  if (!page || page->size != sizeof(PageRecord)) return kErrInvalidParameter;
  // A size of 0 means the registry knows no such buffer, for example because the record was
  // already released.
  const std::size_t available = images_.sizeOf(page->pixels);
  if (available == 0) return kErrInvalidImage;
  // The record comes back from the program: its layout must fit the
  // buffer the driver handed out before a byte of it is read.
  PreviewPicture picture;
  if (!MakePreviewPicture(*page, available, &picture)) return kErrInvalidImage;
  previewPixels_ = page->pixels;
  // Copied while the lock is held, since the member may change once it is released. On this path
  // the caller gets its lock back unlocked; the earlier returns leave it locked.
  void* window = previewWindow_;
  lock.unlock();
  // Without a window to draw in the sheet is only kept.
  if (window && !preview_.show(window, std::move(picture))) return kErrInvalidParameter;
  return kOk;
}

// ---- scanning ----

KdxResult Driver::startScan() {
  std::lock_guard lock(mutex_);
  if (!connected_) return kErrNotConnected;
  if (scan_.running) return kErrBusy;
  // An empty feeder is filled again: the person trying the program puts the
  // stack back in.
  if (nextSheet_ >= scenario_.sheets.size()) nextSheet_ = 0;
  // The counter outlives the reset of the other fields. A first scan runs as generation 1, its end
  // makes 2 and the next scan runs as 3, so a wait from the first can never take the third for its
  // own.
  const unsigned generation = scan_.generation + 1;
  scan_ = ScanState{};
  scan_.generation = generation;
  scan_.running = true;
  pageHasCodeLine_ = false;
  pageCodeLine_.clear();
  pageOcrText_.clear();
  log_.note("scan started");
  return kOk;
}

// Returns its argument so that readPage can end the scan and report the reason in one statement.
// The request flags stay set until startScan clears them; running is what tells that the scan is
// over.
KdxResult Driver::endScanLocked(KdxResult code) {
  scan_.running = false;
  ++scan_.generation;
  scan_.pending.clear();
  wake_.notify_all();
  log_.note("scan ended " + std::to_string(code));
  return code;
}

bool Driver::supersededLocked(unsigned generation) const {
  // Testing running alone would not do: if the scan ended and a new one began during a wait,
  // running is true again and only the generation differs.
  return !scan_.running || scan_.generation != generation;
}

void Driver::raiseEventLocked(std::unique_lock<std::mutex>& lock, std::int32_t reason, std::intptr_t lParam,
                              std::int32_t status) {
  // Copied under the lock, so a change of callback during the event does not affect this call.
  // Without a callback the event is neither raised nor logged.
  const KdxEventCallback callback = eventCallback_;
  if (!callback) return;
  log_.note("event " + std::to_string(reason) + " " + std::to_string(lParam) + " " + std::to_string(status));
  if (scenario_.callbacks == CallbackThread::Caller) {
    lock.unlock();
    callback(reason, lParam, status);
    lock.lock();
    return;
  }
  const unsigned generation = scan_.generation;
  // Shared because the wait below may be given up while the callback still runs; the task then
  // sets the flag after this function has returned.
  auto done = std::make_shared<bool>(false);  // guarded by mutex_
  events_.post([this, callback, reason, lParam, status, done] {
    callback(reason, lParam, status);
    {
      // Set under the mutex, so the waiting thread cannot miss the change between testing its
      // condition and going to sleep.
      std::lock_guard relock(mutex_);
      *done = true;
    }
    wake_.notify_all();
  });
  // Waiting releases the mutex, which lets the callback call the driver. A return from here does
  // not prove that the callback has finished, as a stop, an abort or the end of the scan also ends
  // the wait.
  wake_.wait(lock, [&] {
    return *done || scan_.stopRequested || scan_.abortRequested || supersededLocked(generation);
  });
}

namespace {

const ImageSource& sourceOf(const Sheet& sheet, SheetImage image) {
  return image == SheetImage::Front    ? sheet.front
         : image == SheetImage::Front2 ? sheet.front2
         : image == SheetImage::Back   ? sheet.back
                                       : sheet.back2;
}

}  // namespace

std::shared_ptr<const Raster> Driver::imageFileLocked(std::size_t sheetIndex, SheetImage image) {
  const ImageSource& source = sourceOf(scenario_.sheets[sheetIndex], image);
  std::string why;
  auto raster = files_.get(source.fullPath, why);
  if (!raster) {
    log_.note("sheet " + std::to_string(sheetIndex + 1) + ": " + why);
    std::fprintf(stderr, "libTarsDrova: %s\n", why.c_str());
  }
  return raster;
}

std::shared_ptr<const Raster> Driver::renderLocked(std::size_t sheetIndex, SheetImage image,
                                                   const std::shared_ptr<const Raster>& file) const {
  const Sheet& sheet = scenario_.sheets[sheetIndex];
  const ImageSource& source = sourceOf(sheet, image);
  // The second back image is marked "IMAGE 2" like the second front image.
  const bool second = image == SheetImage::Front2 || image == SheetImage::Back2;
  // The source type decides which face is drawn, not the position: a back image of type Cheque
  // shows the front with its code line. The result is never null; a File source without a picture
  // gives an empty raster.
  switch (source.type) {
    case ImageSource::Type::File:
      return file ? file : std::make_shared<const Raster>();
    case ImageSource::Type::Endorsement:
      return std::make_shared<const Raster>(renderCheque(
          resolution_, image == SheetImage::Back2 ? SheetImage::Back2 : SheetImage::Back, sheet.number, ""));
    case ImageSource::Type::Cheque:
      break;
  }
  return std::make_shared<const Raster>(renderCheque(resolution_,
                                                     second ? SheetImage::Front2 : SheetImage::Front,
                                                     sheet.number, sheet.codeLine.value_or("")));
}

KdxResult Driver::fillRecordLocked(PageRecord* record, const Raster& raster, ImageKind kind, int resolution) {
  const PixelLayout layout = layoutOf(kind);
  // Both checks come before a buffer is adopted, so a failed call hands out no pixels and leaves
  // the record as it was.
  const auto rowBytes = paddedRowBytes(raster.width, raster.height, layout);
  if (!rowBytes) return kErrInvalidImage;
  // Compared with 2147483647 before narrowing, because the record holds the size in 32 bits.
  const std::int64_t imageSize = *rowBytes * raster.height;
  if (imageSize > std::numeric_limits<std::int32_t>::max()) return kErrOutOfMemory;
  std::uint8_t* pixels = images_.adopt(packRaster(raster, kind, static_cast<int>(*rowBytes)));
  // Clearing the record would also wipe the caller's size, which later calls compare with
  // sizeof(PageRecord).
  const std::uint32_t size = record->size;
  *record = PageRecord{};
  record->size = size;
  record->pixels = pixels;
  record->width = raster.width;
  record->height = raster.height;
  record->bytesPerRow = static_cast<std::int32_t>(*rowBytes);
  record->imageSize = static_cast<std::int32_t>(imageSize);
  record->bitsPerSample = layout.bitsPerSample;
  record->samplesPerPixel = layout.samplesPerPixel;
  record->flag = 1;
  record->xResolution = resolution;
  record->yResolution = resolution;
  return kOk;
}

KdxResult Driver::readPage(PageRecord* record) {
  if (!record || record->size != sizeof(PageRecord)) return kErrInvalidParameter;
  std::unique_lock lock(mutex_);
  if (!connected_) return kErrNotConnected;
  // Comes before the test for a running scan and leaves queue, feeder position and code line
  // alone, so the outer read still decides what happens to the sheet.
  if (doubleFedSheet_ >= 0) {
    // Read from inside the double-feed event: the sheets that were fed together.
    const auto sheet = static_cast<std::size_t>(doubleFedSheet_);
    std::shared_ptr<const Raster> file;
    if (scenario_.sheets[sheet].front.type == ImageSource::Type::File) {
      file = imageFileLocked(sheet, SheetImage::Front);
      if (!file) return kErrFile;
    }
    return fillRecordLocked(record, *renderLocked(sheet, SheetImage::Front, file), imageKind_, resolution_);
  }
  if (!scan_.running) return kErrNotScanning;
  const unsigned generation = scan_.generation;
  // Each turn either returns or changes something and starts over. Feeding only queues a sheet's
  // images; the next turn delivers the first. With one image per side in duplex, this call returns
  // the front and the following call the back, without feeding.
  for (;;) {
    // Tested before the requests, so a read left over from an old scan cannot end a newer one. If
    // both requests are set, abort wins.
    if (supersededLocked(generation)) return kErrScanAborted;
    // Stopped or aborted from another thread: this read ends the scan, and
    // images scanned but not yet read are dropped.
    if (scan_.abortRequested) return endScanLocked(kErrScanAborted);
    if (scan_.stopRequested) return endScanLocked(kErrScanStopped);
    if (!scan_.pending.empty()) {
      const PendingImage next = std::move(scan_.pending.front());
      scan_.pending.pop_front();
      const Sheet& sheet = scenario_.sheets[next.sheet];
      const KdxResult result =
          fillRecordLocked(record, *renderLocked(next.sheet, next.image, next.file), imageKind_, resolution_);
      if (result != kOk) return endScanLocked(result);
      // Kept apart from the text so that a sheet without a code line differs from one whose code
      // line is empty.
      pageHasCodeLine_ = micr_ && sheet.codeLine.has_value();
      pageCodeLine_ = micr_ ? sheet.codeLine.value_or("") : "";
      // The recognised text goes with the first front image; the sheet's other images carry none.
      pageOcrText_ = next.image == SheetImage::Front ? sheet.ocrText : "";
      return kOk;
    }
    // Stands after the queue, so all images of the single sheet are delivered before the scan
    // ends: with front and back, the third read returns this code.
    if (par17_ == 0 && scan_.sheetsFed > 0)
      return endScanLocked(kEndNoPaper);  // one sheet per single-page scan
    emptyDuePocketsLocked();
    if (pocketsFull_) {
      // Emptying the pocket during the event does not carry this scan on; it helps the next one.
      // If the scan was aborted or replaced meanwhile, the top of the loop picks the code.
      raiseEventLocked(lock, kEventPocket, pocketsFull_, 0);
      if (supersededLocked(generation) || scan_.abortRequested) continue;
      return endScanLocked(kEndPocketFull);
    }
    if (nextSheet_ >= scenario_.sheets.size()) return endScanLocked(scenario_.endCode);

    if (scenario_.feedDelayMs > 0) {
      // Lets a test find out that a read is really waiting here before it stops or aborts the
      // scan.
      ++readsWaitingForFeeder_;
      const bool interrupted = wake_.wait_for(lock, std::chrono::milliseconds(scenario_.feedDelayMs), [&] {
        return scan_.stopRequested || scan_.abortRequested || supersededLocked(generation);
      });
      --readsWaitingForFeeder_;
      if (interrupted) continue;
    }
    const std::size_t sheetIndex = nextSheet_;
    // This reference stays good across the events below because useScenario refuses to replace the
    // sheets during a scan. A callback can end the scan, though, so supersededLocked must be asked
    // after each event before the sheet is used again.
    const Sheet& sheet = scenario_.sheets[sheetIndex];
    if (sheet.failCode) {
      // Without this step the next scan would start on the same failing sheet.
      ++nextSheet_;  // the user takes the sheet out
      return endScanLocked(sheet.failCode);
    }
    if (sheet.doubleFeed && detectingDoubleFeedsLocked()) {
      doubleFedSheet_ = static_cast<std::ptrdiff_t>(sheetIndex);
      // Ending is the default: with no callback, or one that leaves this false, the sheet is
      // skipped and the scan ends with kErrDoubleFeed.
      continueAfterDoubleFeed_ = false;
      raiseEventLocked(lock, kEventDoubleFeed, 1, 1);
      doubleFedSheet_ = -1;
      // nextSheet_ has not moved yet, so after a stop or abort here the next scan begins with this
      // same sheet.
      if (supersededLocked(generation) || scan_.abortRequested || scan_.stopRequested) continue;
      if (!continueAfterDoubleFeed_) {
        ++nextSheet_;
        return endScanLocked(kErrDoubleFeed);
      }
    }
    if (sheet.imprinterWarning) {
      // Only a warning: the sheet is still fed, and a stop or abort requested meanwhile takes
      // effect at the top of the next turn.
      raiseEventLocked(lock, kEventImprinterWarning, 0, sheet.imprinterWarning);
      if (supersededLocked(generation)) continue;
    }
    // The sheet's pictures are made now, not when the scenario was loaded:
    // image files are read (once for all sheets naming them) as the sheet
    // is fed; cheques are drawn when their image is read.
    std::vector<SheetImage> images{SheetImage::Front};
    // The order of this list is the order of reading. Two front images and one back image in
    // duplex make three reads: Front, Front2, Back.
    if (scenario_.frontImages == 2) images.push_back(SheetImage::Front2);
    if (feeder_ == 1 && scenario_.backImages >= 1) images.push_back(SheetImage::Back);
    if (feeder_ == 1 && scenario_.backImages == 2) images.push_back(SheetImage::Back2);
    // Collected apart from the queue, so nothing of a sheet can be read unless all its image files
    // have loaded.
    std::vector<PendingImage> fed;
    for (const SheetImage image : images) {
      PendingImage next{sheetIndex, image, nullptr};
      if (sourceOf(sheet, image).type == ImageSource::Type::File) {
        next.file = imageFileLocked(sheetIndex, image);
        if (!next.file) {
          ++nextSheet_;  // the user takes the sheet out
          return endScanLocked(kErrFile);
        }
      }
      fed.push_back(std::move(next));
    }
    ++nextSheet_;
    ++scan_.sheetsFed;
    for (PendingImage& image : fed) scan_.pending.push_back(std::move(image));
    pocketsHoldingSheets_ |= 0x01;  // sheets go to pocket 1
    if (sheet.pocketFullAfter) {
      pocketsFull_ |= sheet.pocketFullAfter;
      // Shifting turns full bits into the matching holding bits: 0x20 for pocket 2 becomes 0x02.
      pocketsHoldingSheets_ |= sheet.pocketFullAfter >> 4;
      // As a person at the scanner would, after a while.
      const auto when =
          std::chrono::steady_clock::now() + std::chrono::milliseconds(sheet.pocketEmptyAfterMs);
      for (std::size_t p = 0; p < operatorEmpties_.size(); ++p)
        if (sheet.pocketFullAfter & kPocketFullBits[p]) operatorEmpties_[p] = when;
    }
  }
}

KdxResult Driver::stopScan() {
  return requestEnd(&ScanState::stopRequested);
}

KdxResult Driver::abortScan() {
  return requestEnd(&ScanState::abortRequested);
}

// kOk means the request was noted, not that the scan is over. The waiting read, or else the next
// one, ends it; until then startScan answers kErrBusy.
KdxResult Driver::requestEnd(bool ScanState::*request) {
  std::lock_guard lock(mutex_);
  if (!connected_) return kErrNotConnected;
  if (!scan_.running) return kErrNotScanning;
  scan_.*request = true;
  wake_.notify_all();  // a read waiting for the feeder or for a callback returns now
  return kOk;
}

// ---- images ----

KdxResult Driver::createImage(PageRecord* record) {
  if (!record || record->size != sizeof(PageRecord)) return kErrInvalidParameter;
  // The caller sets the size, dimensions and sample layout beforehand; the rest of the layout is
  // worked out from them.
  const auto kind = kindFromLayout(record->bitsPerSample, record->samplesPerPixel);
  if (!kind) return kErrInvalidParameter;
  const auto rowBytes = paddedRowBytes(record->width, record->height, layoutOf(*kind));
  if (!rowBytes) return kErrInvalidParameter;
  const std::int64_t imageSize = *rowBytes * record->height;
  if (imageSize > std::numeric_limits<std::int32_t>::max()) return kErrOutOfMemory;
  // The buffer starts zeroed and belongs to the registry until releaseImage gives it back.
  record->pixels = images_.adopt(std::vector<std::uint8_t>(static_cast<std::size_t>(imageSize), 0));
  record->reserved1 = record->reserved2 = 0;
  record->bytesPerRow = static_cast<std::int32_t>(*rowBytes);
  record->imageSize = static_cast<std::int32_t>(imageSize);
  record->flag = 1;
  return kOk;
}

KdxResult Driver::releaseImage(PageRecord* record) {
  if (!record) {
    images_.countReleaseError();
    return kErrInvalidImage;
  }
  // Kept for the comparison below, since the record loses its pointer; the pixels themselves are
  // not read after the release.
  const std::uint8_t* pixels = record->pixels;
  if (!images_.release(pixels)) return kErrInvalidImage;
  record->pixels = nullptr;  // a second hand-back of this record is then plainly unknown
  std::lock_guard lock(mutex_);
  // A later buffer may get the same address and must not be taken for the previewed page.
  if (previewPixels_ == pixels) previewPixels_ = nullptr;
  return kOk;
}

KdxResult Driver::loadImage(const char* path, PageRecord* record) {
  if (!path || !record || record->size != sizeof(PageRecord)) return kErrInvalidParameter;
  Raster raster;
  std::string error;
  // Decoded before the mutex is taken, so a slow file does not hold up other calls.
  if (!readImageFile(path, raster, error)) return kErrFile;
  const ImageKind kind = raster.bilevel         ? ImageKind::Bilevel
                         : raster.channels == 3 ? ImageKind::Color
                                                : ImageKind::Gray8;
  std::lock_guard lock(mutex_);
  // The picture keeps the kind found in the file, whatever the scan parameters say, and a
  // resolution of 0 is recorded.
  return fillRecordLocked(record, raster, kind, 0);
}

KdxResult Driver::saveImage(const char* path, const PageRecord* record) {
  if (!path || !record || record->size != sizeof(PageRecord)) return kErrInvalidParameter;
  // Checked before any pixel is read, because the record comes from the program and may name a
  // buffer already released.
  if (!images_.isOutstanding(record->pixels)) return kErrInvalidImage;
  const auto kind = kindFromLayout(record->bitsPerSample, record->samplesPerPixel);
  // An unknown layout leaves this empty as well, so the next test rejects it before kind is
  // dereferenced.
  const auto rowBytes = kind ? paddedRowBytes(record->width, record->height, layoutOf(*kind)) : std::nullopt;
  if (!rowBytes || record->bytesPerRow < *rowBytes) return kErrInvalidParameter;
  const Raster raster = unpackPage(record->pixels, record->width, record->height, record->bytesPerRow, *kind);
  std::string error;
  return writePnmFile(path, raster, error) ? kOk : kErrFile;
}

// ---- test controls ----

KdxResult Driver::useScenario(Scenario scenario) {
  std::lock_guard lock(mutex_);
  if (scan_.running) return kErrBusy;
  // Lets a probe succeed again after the scenario named by the environment failed to load.
  scenarioError_.clear();
  applyScenarioLocked(std::move(scenario));
  return kOk;
}

std::string Driver::parameterLog() const {
  std::lock_guard lock(mutex_);
  std::string text;
  for (const std::string& line : parameterLog_) text += line + "\n";
  return text;
}

int Driver::readsWaitingForFeeder() const {
  std::lock_guard lock(mutex_);
  return readsWaitingForFeeder_;
}

KdxResult Driver::pressPanelButton(std::int32_t button, std::int32_t action) {
  if ((button != kPanelStart && button != kPanelStop && button != kPanelDoubleFeed) ||
      (action != kPanelPressed && action != kPanelHeld))
    return kErrInvalidParameter;
  std::lock_guard lock(mutex_);
  if (!connected_) return kErrNotConnected;
  const KdxPanelCallback callback = panelCallback_;
  if (!callback) return kErrNotAvailable;
  // Only queued: the callback runs later on the panel thread without the mutex, so it may call the
  // driver.
  panel_.post([callback, button, action] { callback(0, button, action); });
  return kOk;
}

KdxResult Driver::emptyPocket(std::int32_t pocket) {
  if (pocket < 1 || pocket > 3) return kErrInvalidParameter;
  std::lock_guard lock(mutex_);
  pocketsFull_ &= ~kPocketFullBits[pocket - 1];
  pocketsHoldingSheets_ &= ~kPocketEmptyBits[pocket - 1];
  // Cancels the planned emptying too; otherwise the old time could empty the pocket early after it
  // has filled again.
  operatorEmpties_[static_cast<std::size_t>(pocket - 1)].reset();
  return kOk;
}

void Driver::reset() {
  {
    // Done in two steps. Ending the scan and dropping the callbacks first stops new events; the
    // mutex must then be free while the threads finish, because a queued event task locks it after
    // its callback and would otherwise wait forever.
    std::lock_guard lock(mutex_);
    if (scan_.running) endScanLocked(kErrScanAborted);
    connected_ = false;
    eventCallback_ = nullptr;
    panelCallback_ = nullptr;
  }
  events_.finish();  // callbacks still queued run before the state goes
  panel_.finish();
  preview_.end();
  std::lock_guard lock(mutex_);
  scenarioError_.clear();
  // The environment is read again, so a test can name another scenario file before calling reset.
  applyScenarioLocked(startingScenario(scenarioError_));
  // From here on come the values that applyScenarioLocked does not set; a new member of that sort
  // has to be added here as well.
  par8_ = par19_ = par172_ = par436_ = 0;
  par17_ = 1;
  previewWindow_ = nullptr;
  previewPixels_ = nullptr;
  doubleFedSheet_ = -1;
  pageHasCodeLine_ = false;
  pageCodeLine_.clear();
  pageOcrText_.clear();
  parameterLog_.clear();
  settingsPath_.clear();
  images_.clear();
  files_.clear();
  log_.reset();
}

}  // namespace kdx
