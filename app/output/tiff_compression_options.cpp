/*
 * Turns the three stored list choices into TIFF compression codes and back into settings. Index 0
 * selects the compressed form of a page kind and any other value, negative ones included, selects
 * none.
 */
#include "app/output/tiff_compression_options.h"

#include "app/application/test_app.h"
#include "app/settings/settings_store.h"

#include <cstdio>

namespace {

constexpr char kGeneral[] = "General Settings";
// In the order of list_index: bi-level, grey, colour.
constexpr const char* kKeys[3] = {"TIFFCOMP_B", "TIFFCOMP_G", "TIFFCOMP_C"};

}  // namespace

int TiffCompressionOptions::BilevelCode() const {
  return list_index[0] == 0 ? kTiffCompressionGroup4 : kTiffCompressionNone;
}

int TiffCompressionOptions::GreyCode() const {
  return list_index[1] == 0 ? kTiffCompressionJpeg : kTiffCompressionNone;
}

int TiffCompressionOptions::ColourCode() const {
  return list_index[2] == 0 ? kTiffCompressionJpeg : kTiffCompressionNone;
}

int TiffCompressionOptions::CodeForPage(int samples_per_pixel, int bits_per_sample) const {
  // The depth matters only for one sample: 1 bit is bi-level, 4 or 8 bits grey.
  if (samples_per_pixel == 1) return bits_per_sample == 1 ? BilevelCode() : GreyCode();
  return ColourCode();
}

TiffCompressionOptions ReadTiffCompressionOptions() {
  TiffCompressionOptions options;
  for (int i = 0; i < 3; ++i) {
    char value[16] = "0";
    CTestApp::ReadSetting(kGeneral, kKeys[i], "0", value, sizeof value);
    options.list_index[i] = DecimalSettingValue(value);
  }
  return options;
}

int WriteTiffCompressionOptions(const TiffCompressionOptions& options) {
  int written = 1;
  for (int i = 0; i < 3; ++i) {
    char value[16];
    std::snprintf(value, sizeof value, "%d", options.list_index[i]);
    // A failed write does not stop the loop, so a result of 0 can still mean that some keys were
    // stored.
    if (!CTestApp::WriteSetting(kGeneral, kKeys[i], value)) written = 0;
  }
  return written;
}
