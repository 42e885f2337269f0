// Conversions of pixel rows: packed 4-bit grey (left pixel in the high nibble)
// to and from 8-bit grey, and 24-bit colour between red-green-blue and
// blue-green-red order.
#pragma once

#include <cstdint>

void Expand4BitRow(std::uint8_t* dest, const std::uint8_t* source, int pixels);
void Expand4BitImage(std::uint8_t* dest, int dest_stride, const std::uint8_t* source, int source_stride,
                     int width, int rows);
int Pack4BitRow(std::uint8_t* dest, const std::uint8_t* source, int pixels);
void Pack4BitImage(std::uint8_t* dest, int dest_stride, const std::uint8_t* source, int source_stride,
                   int width, int rows);
// Safe in place (source == dest).
void SwapRgbRow(const std::uint8_t* source, int pixels, std::uint8_t* dest);
void SwapRgbImage(std::uint8_t* dest, int dest_stride, const std::uint8_t* source, int source_stride,
                  int width, int rows);
