// The scanner's events during a scan: a pocket became full, two sheets were
// fed at once, the imprinter needs attention. The driver reports them on a
// thread of its choice; the dialogs and boxes they bring are shown there,
// owned by the main window.
#pragma once

#include <atomic>
#include <cstdint>

// The driver's event callback: reasons 5 (pockets), 9 (double feed) and 10
// (imprinter); others are ignored. Returns the recorded pocket bits for
// reason 5, the reason less 10 for ignored ones and 0 for 9 and 10.
extern "C" std::int32_t DecidePocket(std::int32_t reason, std::intptr_t lparam, std::int32_t status);

// Set when the user aborts at a double feed or a batch page fails: the batch
// drops further pages and its end becomes the application's stop.
extern std::atomic<int> BatchStopFlag;
