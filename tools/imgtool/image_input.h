// Images read by imgtool's commands: binary PNM (see pnm.h) or PNG, told
// apart by their first bytes, so a user need not convert a PNG first.
#pragma once

#include <cstdio>
#include <string>

#include "tools/imgtool/pnm.h"

// PNG: a grey image of 1 bit per pixel gives 1 bit (1 = black), any other
// grey image 8 bits, a colour or palette image 24 bits; 16-bit samples are
// reduced to 8 and transparent pixels laid on white. PNM as ReadPnm.
// Returns false with a message in *error.
bool ReadImageStream(std::FILE* in, BufferImage* image, std::string* error);

// Opens the path ("-" for standard input) and reads it; false after a message
// naming the file on standard error.
bool ReadImageInput(const std::string& path, BufferImage* image);
