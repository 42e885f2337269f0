// The driver's exported functions: each forwards to the one driver object.
#include "driver.h"
#include "error_texts.h"
#include "text_copy.h"

#include <cstdio>

// C linkage keeps the plain function names, so a program can look them up with dlsym; default
// visibility keeps them exported even when the library is built with hidden symbols.
#define KDX_EXPORT extern "C" __attribute__((visibility("default")))

using kdx::Driver;

KDX_EXPORT KdxResult KdxProbe() {
  return Driver::instance().probe();
}
KDX_EXPORT KdxResult KdxProbe2(const char* text, std::int32_t method) {
  return Driver::instance().probe2(text, method);
}
KDX_EXPORT KdxResult KdxTerminate() {
  return Driver::instance().terminate();
}
KDX_EXPORT KdxResult KdxGetDeviceList(std::int32_t kinds, std::int32_t* count, DeviceListEntry** list) {
  return Driver::instance().getDeviceList(kinds, count, list);
}
KDX_EXPORT KdxResult KdxParGet(std::int32_t number, void* buffer) {
  return Driver::instance().parGet(number, buffer);
}
// `value` carries either a number or an address cast to an integer; the parameter's row decides
// which.
KDX_EXPORT KdxResult KdxParSet(std::int32_t number, std::intptr_t value) {
  return Driver::instance().parSet(number, value);
}
// The three arguments belong to the signature but are ignored: scanning starts the same way
// whatever is passed.
KDX_EXPORT KdxResult KdxStartScan(std::int32_t, std::int32_t, std::int32_t) {
  return Driver::instance().startScan();
}
KDX_EXPORT KdxResult KdxReadPage(PageRecord* record) {
  return Driver::instance().readPage(record);
}
KDX_EXPORT KdxResult KdxCreateImage(PageRecord* record) {
  return Driver::instance().createImage(record);
}
KDX_EXPORT KdxResult KdxReleaseImage(PageRecord* record) {
  return Driver::instance().releaseImage(record);
}
// Works without the driver object, so a code can be turned into text whatever state the driver is
// in.
KDX_EXPORT KdxResult KdxFormatString(KdxResult code, char* buffer, std::int32_t* size) {
  const char* text = kdx::errorText(code);
  if (text) return kdx::copyText(text, buffer, size);
  char unknown[64];
  // The longest result, for the code -2147483648, takes 41 characters and the zero, so 64 bytes
  // never cut it.
  std::snprintf(unknown, sizeof unknown, "Unknown scanner error (code %d).", code);
  const KdxResult copied = kdx::copyText(unknown, buffer, size);
  // An unknown code still gives the program a readable text, but the result says the code was not
  // valid. If the copy itself failed, that error is returned instead.
  return copied == kdx::kOk ? kdx::kErrInvalidParameter : copied;
}
KDX_EXPORT KdxResult KdxDrvSetDialog(std::int32_t reserved, void* owner) {
  return Driver::instance().settingsDialog(reserved, owner);
}
KDX_EXPORT KdxResult KdxStopScan() {
  return Driver::instance().stopScan();
}
KDX_EXPORT KdxResult KdxAbortScan() {
  return Driver::instance().abortScan();
}
KDX_EXPORT KdxResult KdxLoadImage(const char* path, PageRecord* record) {
  return Driver::instance().loadImage(path, record);
}
KDX_EXPORT KdxResult KdxSaveImage(const char* path, const PageRecord* record) {
  return Driver::instance().saveImage(path, record);
}
KDX_EXPORT KdxResult KdxGetScannerName(char* buffer, std::int32_t* size) {
  return Driver::instance().scannerName(buffer, size);
}
