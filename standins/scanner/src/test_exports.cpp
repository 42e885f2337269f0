// Exports for tests only: load a scenario, read the accounting and the
// parameter log, press panel buttons, empty pockets, reset.
#include "driver.h"
#include "image_files.h"
#include "text_copy.h"

// C linkage keeps the names unmangled for lookup by name, and default visibility exports them even
// from a library built with hidden symbols.
#define KDX_EXPORT extern "C" __attribute__((visibility("default")))

using kdx::Driver;

namespace {

// Common end of both loaders: a scenario that parsed is moved into the driver, and one that did
// not gives kErrFile with the reason in `error`, if the caller gave a buffer.
KdxResult useParsed(bool parsed, kdx::Scenario& scenario, const std::string& why, char* error,
                    std::int32_t errorSize) {
  if (!parsed) {
    // A local copy, because copyText overwrites the size it is given. Its result is ignored: a
    // reason that had to be cut still gives kErrFile.
    std::int32_t size = errorSize;
    if (error && errorSize > 0) kdx::copyText(why, error, &size);
    return kdx::kErrFile;
  }
  return Driver::instance().useScenario(std::move(scenario));
}

}  // namespace

KDX_EXPORT KdxResult KdxTestLoadScenario(const char* path, char* error, std::int32_t errorSize) {
  if (!path) return kdx::kErrInvalidParameter;
  kdx::Scenario scenario;
  std::string why;
  const bool parsed = kdx::loadScenarioFile(path, scenario, why);
  return useParsed(parsed, scenario, why, error, errorSize);
}

KDX_EXPORT KdxResult KdxTestLoadScenarioText(const char* text, char* error, std::int32_t errorSize) {
  if (!text) return kdx::kErrInvalidParameter;
  kdx::Scenario scenario;
  std::string why;
  const bool parsed = kdx::parseScenario(text, ".", kdx::readImageInfo, scenario, why);
  return useParsed(parsed, scenario, why, error, errorSize);
}

KDX_EXPORT std::int32_t KdxTestOutstandingImages() {
  return Driver::instance().outstandingImages();
}
KDX_EXPORT std::int32_t KdxTestReleaseErrors() {
  return Driver::instance().releaseErrors();
}
KDX_EXPORT std::int32_t KdxTestReadsWaitingForFeeder() {
  return Driver::instance().readsWaitingForFeeder();
}
KDX_EXPORT KdxResult KdxTestReadParameterLog(char* buffer, std::int32_t* size) {
  // After kErrBufferTooSmall, *size holds the full length of the log, so a second call needs one
  // byte more than that for the terminator.
  return kdx::copyText(Driver::instance().parameterLog(), buffer, size);
}
KDX_EXPORT KdxResult KdxTestPressPanelButton(std::int32_t button, std::int32_t action) {
  return Driver::instance().pressPanelButton(button, action);
}
KDX_EXPORT KdxResult KdxTestEmptyPocket(std::int32_t pocket) {
  return Driver::instance().emptyPocket(pocket);
}
KDX_EXPORT void KdxTestReset() {
  Driver::instance().reset();
}
