// PNG input for imgtool's commands. The reader lives in a module of its own
// (libimgtool_png.so, with libpng behind it) that imgtool loads the first
// time it meets a PNG, so that a command reading PBM, PGM or TIFF starts
// without libpng and zlib.
#pragma once

#include <cstdio>
#include <string>

#include "tools/imgtool/pnm.h"

// PNG: a grey image of 1 bit per pixel gives 1 bit (1 = black), any other
// grey image 8 bits, a colour or palette image 24 bits; 16-bit samples are
// reduced to 8 and transparent pixels laid on white. Reads the stream from
// its current position to its end. False with a message in *error (also
// when the module cannot be loaded).
bool ReadPng(std::FILE* in, BufferImage* image, std::string* error);

// The module's entry, which ReadPng looks up by this name.
extern "C" bool ImgtoolPngModuleRead(std::FILE* in, BufferImage* image, std::string* error);
