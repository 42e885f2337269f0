// The writer's tag traces, for the debugger output only. The TIFF object
// traces nowhere by itself: the program installs where the traces go (its
// debugger output, see image/files/tiff_program_services.cpp).
#pragma once

void TiffTrace(const char* text);

// Installs `sink` (null: traces go nowhere) and returns the previous one.
using TiffTraceSink = void (*)(const char* text);
TiffTraceSink SetTiffTraceSink(TiffTraceSink sink);
