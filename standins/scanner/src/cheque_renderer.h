// Synthetic cheques: the pictures the simulated scanner delivers when a
// scenario does not give image files. The content depends only on the
// resolution, the sheet number, the side and the code line, so a test can
// render the expected image again.
#pragma once

#include <string>

#include "raster.h"

namespace kdx {

enum class SheetImage { Front, Front2, Back, Back2 };

// Cheque size in hundredths of an inch.
constexpr int kChequeWidthCentiInch = 600;
constexpr int kChequeHeightCentiInch = 275;

// A cheque in red-green-blue at `dpi` (0 meaning 200): a tinted paper with a
// border, bank name, number, date, payee, amount and signature line, the code
// line along the bottom edge; the back carries an endorsement; the second
// image of either side is marked "IMAGE 2".
Raster renderCheque(int dpi, SheetImage image, int sheetNumber, const std::string& codeLine);

}  // namespace kdx
