// The JPEG quality settings in config.ini:
//   "JPEG_Value"          quality 0 to 100 (default 75; out of range reads as 75)
//   "JPEG_QType"          preset: 0 high quality, 1 standard, 2 high compression,
//                         3 user (default 1; out of range reads as 1)
//   "JPEG_ValueQuality"   quality of the high-quality preset (90)
//   "JPEG_ValueNormal"    quality of the standard preset (75)
//   "JPEG_ValueCompress"  quality of the high-compression preset (10)
//   "JPEG_ValueAny"       quality last set by hand (75)
// The three preset values are only ever changed in the file.
#pragma once

inline constexpr int kJpegPresetHighQuality = 0;
inline constexpr int kJpegPresetStandard = 1;
inline constexpr int kJpegPresetHighCompression = 2;
inline constexpr int kJpegPresetUser = 3;

struct JpegSettings {
  int quality = 75;
  int preset = kJpegPresetStandard;
  int high_quality = 90;
  int standard = 75;
  int high_compression = 10;
  int user = 75;

  // The quality a preset stands for.
  int PresetValue(int which) const;
};

// Reads the six keys. A preset value that is missing is written with its
// default at once, so the file shows where to change it.
JpegSettings LoadJpegSettings();

// Keeps what the JPEG options dialog chose: quality, preset and user value.
void SaveJpegSettings(const JpegSettings& settings);

// The preset a "JPEG_QType" text stands for: "FALSE" (missing) and values
// outside 0..3 give the standard preset, a text without a number 0.
int JpegPresetFromSetting(const char* text);
