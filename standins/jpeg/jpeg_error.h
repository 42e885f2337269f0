// libjpeg reports fatal errors through a callback that must not return; ours
// jumps back to the call that started the work, which then fails cleanly.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

struct JpegErrorTrap {
  jpeg_error_mgr manager;  // first, so the library's pointer is ours
  std::jmp_buf jump;
};

inline void JpegErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrorTrap*>(info->err)->jump, 1);
}

inline void JpegSilentMessage(j_common_ptr) {}

inline jpeg_error_mgr* InstallErrorTrap(JpegErrorTrap* trap) {
  jpeg_error_mgr* manager = jpeg_std_error(&trap->manager);
  manager->error_exit = JpegErrorExit;
  manager->output_message = JpegSilentMessage;
  return manager;
}
