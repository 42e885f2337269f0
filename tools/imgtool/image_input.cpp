/*
 * Picks the PNG or the PNM reader by the first byte of a stream, which is put back so that the
 * reader sees the image from its start.
 */
#include "tools/imgtool/image_input.h"

#include <cstdint>

#include "tools/imgtool/command_registry.h"
#include "tools/imgtool/png_reader.h"

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

bool ReadImageStream(std::FILE* in, BufferImage* image, std::string* error) {
  const int first = std::fgetc(in);
  if (first != EOF) std::ungetc(first, in);
  // An empty stream gives EOF, which equals no byte value, so it falls to ReadPnm.
  if (first == kPngSignature[0]) return ReadPng(in, image, error);
  return ReadPnm(in, image, error);
}

bool ReadImageInput(const std::string& path, BufferImage* image) {
  std::FILE* in = ImgtoolOpenInput(path);
  if (!in) return false;
  std::string error;
  const bool read = ReadImageStream(in, image, &error);
  ImgtoolCloseFile(in);
  if (!read) std::fprintf(stderr, "imgtool: %s: %s\n", path.c_str(), error.c_str());
  return read;
}
