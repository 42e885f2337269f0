// The simulated QX-770k: one process-wide driver object behind the exported
// functions. It feeds sheets from a scenario, hands out page images and keeps
// account of them, and raises the scanner's events.
//
// Locking: one mutex guards the scanner's state. It is never held while the
// driver calls back into the program, so a callback may call the driver
// again; KdxStopScan and KdxAbortScan only set a flag and wake the waiting
// KdxReadPage, and never wait for a callback.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cheque_renderer.h"
#include "driver_log.h"
#include "event_thread.h"
#include "image_cache.h"
#include "image_registry.h"
#include "kdx/driver_interface.h"
#include "preview_window.h"
#include "scenario.h"
#include "settings_file.h"

namespace kdx {

class Driver {
 public:
  static Driver& instance();

  KdxResult probe();
  KdxResult probe2(const char* text, std::int32_t method);
  KdxResult terminate();
  KdxResult getDeviceList(std::int32_t kinds, std::int32_t* count, DeviceListEntry** list);
  KdxResult parGet(std::int32_t number, void* buffer);
  KdxResult parSet(std::int32_t number, std::intptr_t value);
  KdxResult startScan();
  KdxResult readPage(PageRecord* record);
  KdxResult createImage(PageRecord* record);
  KdxResult releaseImage(PageRecord* record);
  KdxResult stopScan();
  KdxResult abortScan();
  KdxResult loadImage(const char* path, PageRecord* record);
  KdxResult saveImage(const char* path, const PageRecord* record);
  KdxResult scannerName(char* buffer, std::int32_t* size);
  KdxResult settingsDialog(std::int32_t reserved, void* owner);

  // For tests.
  KdxResult useScenario(Scenario scenario);
  int outstandingImages() const { return images_.outstanding(); }
  int releaseErrors() const { return images_.releaseErrors(); }
  int readsWaitingForFeeder() const;
  std::string parameterLog() const;
  KdxResult pressPanelButton(std::int32_t button, std::int32_t action);
  KdxResult emptyPocket(std::int32_t pocket);
  void reset();

 private:
  struct PendingImage {
    std::size_t sheet;
    SheetImage image;
    std::shared_ptr<const Raster> file;  // an image file's picture, read when the sheet was fed
  };

  struct ScanState {
    bool running = false;
    unsigned generation = 0;  // a new scan (or the end of one) makes waits of the old one stale
    bool stopRequested = false;
    bool abortRequested = false;
    int sheetsFed = 0;
    std::deque<PendingImage> pending;  // scanned, not yet read
  };

  Driver();
  ~Driver() = default;

  void applyScenarioLocked(Scenario scenario);
  KdxResult connectLocked(const ScannerDevice& device);
  KdxResult endScanLocked(KdxResult code);
  KdxResult requestEnd(bool ScanState::*request);
  bool supersededLocked(unsigned generation) const;
  // Calls the event callback, on this thread or on the driver's, without the
  // lock; on the driver's thread waits until it returns or the scan is
  // stopped, aborted or ended.
  void raiseEventLocked(std::unique_lock<std::mutex>& lock, std::int32_t reason, std::intptr_t lParam,
                        std::int32_t status);
  KdxResult fillRecordLocked(PageRecord* record, const Raster& raster, ImageKind kind, int resolution);
  // The picture of a sheet's image: the file's raster itself (not a copy)
  // for a file image, else drawn now.
  std::shared_ptr<const Raster> renderLocked(std::size_t sheet, SheetImage image,
                                             const std::shared_ptr<const Raster>& file) const;
  // The picture of an image file the sheet names, decoded once for every
  // sheet naming it; null (with the reason logged) when it cannot be read.
  std::shared_ptr<const Raster> imageFileLocked(std::size_t sheet, SheetImage image);
  DriverSettings settingsLocked() const;
  void applySettingsLocked(const DriverSettings& settings);
  bool detectingDoubleFeedsLocked() const { return doubleFeedDetect_ && doubleFeedMode_ != 0; }
  // The parameters of KdxParGet and KdxParSet, one row each; null for a
  // number the scanner does not have.
  enum class SetValue;
  struct Parameter;
  static const Parameter* findParameter(std::int32_t number);
  void logParameterLocked(const Parameter* parameter, std::int32_t number, std::intptr_t value);
  // KDX_PAR_LOAD_SETTINGS: the file's settings, under what the scenario states.
  KdxResult loadSettingsLocked(const char* path);
  // KDX_PAR_PREVIEW_PAGE: shows the double-fed sheet the program hands back
  // (unlocks to draw).
  KdxResult showPreviewPage(const PageRecord* page, std::unique_lock<std::mutex>& lock);
  // The simulated operator empties the pockets whose time has come.
  void emptyDuePocketsLocked();

  mutable std::mutex mutex_;
  std::condition_variable wake_;

  Scenario scenario_;
  std::string scenarioError_;  // the scenario named by the environment could not be read
  bool connected_ = false;
  std::string deviceName_;
  std::size_t nextSheet_ = 0;
  ScanState scan_;
  int readsWaitingForFeeder_ = 0;

  // Parameters.
  int feeder_ = 1;
  int par8_ = 0, par17_ = 1, par19_ = 0, par172_ = 0, par436_ = 0;
  bool doubleFeedDetect_ = false;
  int doubleFeedMode_ = 1;
  bool micr_ = true;
  ImageKind imageKind_ = ImageKind::Bilevel;
  int resolution_ = 200;
  KdxEventCallback eventCallback_ = nullptr;
  KdxPanelCallback panelCallback_ = nullptr;
  void* previewWindow_ = nullptr;
  const std::uint8_t* previewPixels_ = nullptr;
  PreviewWindow preview_;  // draws without the driver's lock held

  // Pockets: the full bits (0x10, 0x20, 0x40) and which pockets hold sheets.
  int pocketsFull_ = 0;
  int pocketsHoldingSheets_ = 0;  // bits 0x01, 0x02, 0x04
  // When the operator empties each full pocket.
  std::array<std::optional<std::chrono::steady_clock::time_point>, 3> operatorEmpties_;

  // The double feed being decided: the sheet a read inside the callback returns.
  std::ptrdiff_t doubleFedSheet_ = -1;
  bool continueAfterDoubleFeed_ = false;

  // What the last page read carries.
  bool pageHasCodeLine_ = false;
  std::string pageCodeLine_;
  std::string pageOcrText_;

  std::vector<std::string> parameterLog_;
  std::string settingsPath_;  // the settings file last named by 186 or 187

  ImageRegistry images_;
  ImageCache files_{kMaxSheetImageBytes};
  DriverLog log_;
  // Panel buttons report on a thread of their own, so that a press still
  // arrives while an event's callback holds the event thread (a box open).
  EventThread panel_;
  EventThread events_;  // last: ends first, while the rest is still there for its tasks
};

}  // namespace kdx
