#include "image/tiff/tiff_trace.h"

#include <windows.h>

void TiffTrace(const char* text) { OutputDebugStringA(text); }
