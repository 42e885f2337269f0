// The system's standard icons (error, question, warning, information): one
// picture each, drawn by message boxes and loaded by LoadIconA with a null
// instance, so a dialog's icon looks just like a message box's.
#pragma once

#include <win/base_types.h>
#include <win/resources.h>

namespace winplat::user {

constexpr int kStandardIconSize = 32;

// Draws the icon of a message box kind (MB_ICONHAND, MB_ICONQUESTION,
// MB_ICONEXCLAMATION, MB_ICONASTERISK) with its top left corner at x, y;
// nothing for another kind.
void DrawStandardIcon(HDC hdc, int x, int y, UINT kind);

// The same picture as an icon for the id LoadIconA is given (IDI_HAND,
// IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK and their other names); null
// for another id. Made on first use, kept for the program's life.
const winres::Icon* StandardIcon(UINT id);

}  // namespace winplat::user
