// The writer's tag traces, for the debugger output only.
#pragma once

void TiffTrace(const char* text);
