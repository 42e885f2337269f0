// Test-only exports of the simulated scanner (libTarsDrova.so). The program
// never binds them; tests find them with dlsym to drive the scanner.
#pragma once

#include <cstdint>

#include "kdx/driver_interface.h"

extern "C" {
// Loads a scenario file, or scenario text (relative image paths from the
// current folder). On a parse error returns kErrFile and puts "line N: what"
// into `error` (up to errorSize bytes, terminated) when it is given.
using KdxTestLoadScenarioFn = KdxResult (*)(const char* path, char* error, std::int32_t errorSize);
using KdxTestLoadScenarioTextFn = KdxResult (*)(const char* text, char* error, std::int32_t errorSize);
// Images handed out and not yet handed back; hand-backs that named no image.
using KdxTestOutstandingImagesFn = std::int32_t (*)();
using KdxTestReleaseErrorsFn = std::int32_t (*)();
// Reads blocked while the feeder brings the next sheet (a scenario's
// feed-delay); a stop or an abort wakes them.
using KdxTestReadsWaitingForFeederFn = std::int32_t (*)();
// Every KdxParSet since the last reset, one line each: "number value", texts
// in double quotes, addresses as "address" or "null".
using KdxTestReadParameterLogFn = KdxResult (*)(char* buffer, std::int32_t* size);
// Presses a panel button: the panel callback runs on the driver's thread.
using KdxTestPressPanelButtonFn = KdxResult (*)(std::int32_t button, std::int32_t action);
// The user empties pocket 1, 2 or 3.
using KdxTestEmptyPocketFn = KdxResult (*)(std::int32_t pocket);
// Back to the state after loading: not connected, the starting scenario, no
// callbacks, every image freed, counts and logs cleared.
using KdxTestResetFn = void (*)();
}
