// The print commands' helpers that tests reach.
#pragma once

#include <functional>

// For tests: called with the page number (from 1) before each sheet of a
// print job is started; empty to stop.
void SetPrintSheetHookForTesting(std::function<void(int page)> hook);
