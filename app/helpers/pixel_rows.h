// Conversions of pixel rows: packed 4-bit grey (left pixel in the high nibble)
// to and from 8-bit grey, and 24-bit colour between red-green-blue and
// blue-green-red order.
#pragma once

#include <win/base_types.h>

void Expand4BitRow(BYTE* dest, const BYTE* source, int pixels);
void Expand4BitImage(BYTE* dest, int dest_stride, const BYTE* source, int source_stride, int width, int rows);
int Pack4BitRow(BYTE* dest, const BYTE* source, int pixels);
void Pack4BitImage(BYTE* dest, int dest_stride, const BYTE* source, int source_stride, int width, int rows);
// Safe in place (source == dest).
void SwapRgbRow(const BYTE* source, int pixels, BYTE* dest);
void SwapRgbImage(BYTE* dest, int dest_stride, const BYTE* source, int source_stride, int width, int rows);
