// The driver's panel-button callback: runs on a thread of the driver's and
// only posts the button to the main window.
#pragma once

#include <cstdint>

extern "C" std::int32_t PanelEventCallback(std::int32_t unused, std::int32_t button, std::int32_t action);
