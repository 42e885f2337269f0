#include "image/tiff/tiff_trace.h"

void TiffTrace(const char* /*text*/) {}
