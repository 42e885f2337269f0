/*
 * Moves the JPEG options between the settings store and a JpegSettings. Loading turns each stored
 * text into a number, with "FALSE" standing for a key that is absent, and fills in defaults;
 * saving writes back just the values the dialog can change, so preset qualities edited in the file
 * survive an OK.
 */
#include "app/output/jpeg_settings.h"

#include "app/application/test_app.h"
#include "app/settings/settings_store.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kGeneral[] = "General Settings";

// The stored text of a key, "FALSE" when it is missing.
void ReadJpegKey(const char* key, char (&value)[128]) {
  std::strcpy(value, "FALSE");
  CTestApp::ReadSetting(kGeneral, key, "FALSE", value, sizeof value);
}

void WriteNumber(const char* key, int number) {
  // Sixteen bytes hold any 32-bit int: "-2147483648" takes 11 characters and the closing null.
  char text[16];
  std::snprintf(text, sizeof text, "%d", number);
  CTestApp::WriteSetting(kGeneral, key, text);
}

// A preset value; a missing one is written with its default when asked.
int ReadPresetValue(const char* key, int default_value, bool write_missing) {
  char value[128];
  ReadJpegKey(key, value);
  if (std::strcmp(value, "FALSE") != 0) return DecimalSettingValue(value);
  if (write_missing) WriteNumber(key, default_value);
  return default_value;
}

}  // namespace

int JpegSettings::PresetValue(int which) const {
  switch (which) {
    case kJpegPresetHighQuality:
      return high_quality;
    case kJpegPresetStandard:
      return standard;
    case kJpegPresetHighCompression:
      return high_compression;
    default:
      return user;
  }
}

int JpegPresetFromSetting(const char* text) {
  if (std::strcmp(text, "FALSE") == 0) return kJpegPresetStandard;
  const int preset = DecimalSettingValue(text);
  // The check follows the conversion, so "3" stays 3, "4" and "-1" become 1, and a text without
  // digits, read as 0, passes as high quality.
  return preset < kJpegPresetHighQuality || preset > kJpegPresetUser ? kJpegPresetStandard : preset;
}

JpegSettings LoadJpegSettings() {
  JpegSettings settings;
  char value[128];
  ReadJpegKey("JPEG_Value", value);
  settings.quality = JpegQualityFromSetting(value);
  ReadJpegKey("JPEG_QType", value);
  settings.preset = JpegPresetFromSetting(value);
  settings.high_quality = ReadPresetValue("JPEG_ValueQuality", 90, true);
  settings.standard = ReadPresetValue("JPEG_ValueNormal", 75, true);
  settings.high_compression = ReadPresetValue("JPEG_ValueCompress", 10, true);
  // Not written when missing, so opening the dialog and cancelling leaves the key absent;
  // SaveJpegSettings creates it on OK.
  settings.user = ReadPresetValue("JPEG_ValueAny", 75, false);
  return settings;
}

void SaveJpegSettings(const JpegSettings& settings) {
  WriteNumber("JPEG_Value", settings.quality);
  WriteNumber("JPEG_QType", settings.preset);
  WriteNumber("JPEG_ValueAny", settings.user);
}
