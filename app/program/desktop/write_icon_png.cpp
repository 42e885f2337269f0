// Build-time helper: writes the program's icon (the main window's, from the
// resource tables) as a PNG file for the desktop entry.
#include "app/res/command_ids.h"
#include "app/res/program_resources.h"

#include <win/gdi_surface.h>
#include <win/resources.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  RegisterProgramResources();
  const winres::Icon* icon = winres::FindIcon(IDR_MAINFRAME);
  if (!icon || icon->pixels.size() != static_cast<std::size_t>(icon->width) * icon->height) {
    std::fprintf(stderr, "the program has no icon\n");
    return 1;
  }
  winplat::RgbImage image;
  image.width = icon->width;
  image.height = icon->height;
  for (std::uint32_t argb : icon->pixels) {
    image.pixels.push_back(RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
  }
  if (!winplat::WritePng(image, argv[1])) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
