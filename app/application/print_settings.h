// Print settings of the program (the printer selection itself is the
// framework's m_hDevMode and m_hDevNames).
#pragma once

#include "app/res/command_ids.h"

#include <afx/dc.h>

struct PrintSettings {
  // The print layout: ID_PRINT_ACTUAL_SIZE, ID_PRINT_FIT_PAPER or ID_PRINT_PIXEL.
  int m_nPrintMode = ID_PRINT_ACTUAL_SIZE;
  // The printer of a running print batch, its job open (no DC otherwise).
  CDC m_dcPrinter;
};
