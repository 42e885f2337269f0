// The double-fed sheet shown in the window the program names for it: the
// driver takes a copy of the sheet, draws it into the window scaled to fit,
// and draws it again whenever the window is painted, until the preview ends.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "kdx/driver_interface.h"

namespace kdx {

// A page record's picture as a top-down 24-bit DIB (blue, green, red).
struct PreviewPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgr;  // rows of (3 x width + 3) / 4 x 4 bytes
};

// Converts a record whose pixel buffer holds `available` bytes; false when
// the record's layout does not fit its buffer or is of no known kind.
bool MakePreviewPicture(const PageRecord& page, std::size_t available, PreviewPicture* picture);

class PreviewWindow {
 public:
  ~PreviewWindow();
  // Shows the picture in the window (a live window of this process) at once
  // and on every paint; a picture shown before is replaced.
  bool show(void* window, PreviewPicture picture);
  // Gives the window its own painting back.
  void end();

 private:
  std::mutex mutex_;
  void* window_ = nullptr;
};

}  // namespace kdx
