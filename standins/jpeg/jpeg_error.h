// libjpeg reports fatal errors through a callback that must not return; ours
// jumps back to the call that started the work, which then fails cleanly.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
// (after jpeglib.h, which it needs)
#include <jerror.h>

struct JpegErrorTrap {
  jpeg_error_mgr manager;  // first, so the library's pointer is ours
  std::jmp_buf jump;
  // The library warned that it made up pixels the data did not give.
  bool pixels_made_up = false;
};

// Warnings after which the library goes on with pixels that it did not
// decode from the data: the data ended early, a marker or a bad code stood
// inside the scan, or the scans do not fit together. The others (extra bytes
// between segments, an unknown JFIF revision or colour transform, a bad ICC
// marker) leave every pixel decoded.
inline bool WarningMakesUpPixels(int code) {
  switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
      return true;
    default:
      return false;
  }
}

// Warnings (level -1) are counted and sorted, never printed; trace messages
// are dropped.
inline void JpegSortMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  ++info->err->num_warnings;
  if (WarningMakesUpPixels(info->err->msg_code))
    reinterpret_cast<JpegErrorTrap*>(info->err)->pixels_made_up = true;
}

inline void JpegErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrorTrap*>(info->err)->jump, 1);
}

inline void JpegSilentMessage(j_common_ptr) {}

inline jpeg_error_mgr* InstallErrorTrap(JpegErrorTrap* trap) {
  jpeg_error_mgr* manager = jpeg_std_error(&trap->manager);
  manager->error_exit = JpegErrorExit;
  manager->emit_message = JpegSortMessage;
  manager->output_message = JpegSilentMessage;
  return manager;
}
