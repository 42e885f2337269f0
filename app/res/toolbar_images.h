// The pictures on the toolbar buttons, drawn in code: one square image per
// command, on the button-face grey that the toolbar replaces by its own face.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

// The grey an image leaves as background (the classic button face).
inline constexpr std::uint32_t kToolbarImageFace = 0xC0C0C0;

// A command's image: kToolbarImageSize squared pixels, 0x00RRGGBB, rows from
// the top. A command without a picture of its own gets an empty face.
std::vector<std::uint32_t> ToolbarImage(UINT command);

// A toolbar's bitmap: the images of its buttons side by side, left to right,
// one per button; separators (0) take none. Rows from the top.
std::vector<std::uint32_t> ToolbarBitmap(std::span<const UINT> buttons);
