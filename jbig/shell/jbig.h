// jbigcodec: JBIG (ITU-T T.82) bi-level images between files or memory and
// row buffers, with a stripe index kept in a trailing comment segment.
//
// A handle is the address of the library's coding context, or -1 for none;
// every export that takes one checks it against the live contexts first.
// Records keep their field order; fields that hold addresses or handles are
// pointer-sized, so on a 64-bit build the records are larger than the 52 and
// 28 bytes of a 32-bit one.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "jbig_types.h"

extern "C" {
JbigOptions* WINAPI jbigEncodeCreatDefaultOptions(JbigOptions* options, std::uint32_t xd, std::uint32_t yd,
                                                  int d, std::int16_t flags);
JbigHandle WINAPI jbigEncodeProlog(const char* fileName, JbigOptions* options);
int WINAPI jbigEncodeSetOrgDataFromRect(JbigHandle handle, const JbigImage* image);
int WINAPI jbigEncode(JbigHandle handle);
// The record's address, or -1.
std::intptr_t WINAPI jbigEncodeGetImageAddress(JbigHandle handle, JbigImage* image);
int WINAPI jbigEncodeEpilog(JbigHandle handle);

JbigHandle WINAPI jbigDecodeProlog(const char* fileName, JbigOptions* options);
int WINAPI jbigDecodeGetMaxLayer(JbigHandle handle);
int WINAPI jbigDecodeGetImageSize(JbigHandle handle, std::uint32_t* width, std::uint32_t* height, int layer);
std::intptr_t WINAPI jbigDecodeGetImageAddress(JbigHandle handle, JbigImage* image);
int WINAPI jbigDecodeGetDecodedBytes(JbigHandle handle);
int WINAPI jbigDecodeEpilog(JbigHandle handle);

int WINAPI jbigAddPatInfo(const char* destination, const char* source);
int WINAPI jbigDelPatInfo(const char* destination, const char* source);
}

// ---- Windows bitmaps and DIBs -------------------------------------------
//
// JBIG rows hold 1 for black; a monochrome bitmap and the usual 1-bit DIB
// hold 0 for black. The bits are inverted on the way in and out unless the
// flag word holds JBIG_KEEP_POLARITY. Bitmaps and DIBs handed out belong to
// the caller (DeleteObject, GlobalFree).

// The failure result of the exports that return a bitmap or a DIB.
#define JBIG_INVALID_BITMAP (reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(-1)))
#define JBIG_INVALID_DIB (reinterpret_cast<HGLOBAL>(static_cast<std::intptr_t>(-1)))

extern "C" {
// The image to encode from a bitmap of exactly XD x YD pixels; 0 or -1.
int WINAPI jbigEncodeSetOrgDataFromWinBitmap(JbigHandle handle, HBITMAP bitmap);
// The image to encode from a packed bottom-up 1-bit DIB of exactly XD x YD
// pixels in global memory (the caller keeps it); 0 or -1. The colour table
// is not looked at: bit 0 is black unless JBIG_KEEP_POLARITY is set.
int WINAPI jbigEncodeSetOrgDataFromWinDIB(JbigHandle handle, HGLOBAL dib);
// Decode up to a layer (-1: the next one) into a new monochrome bitmap, or
// JBIG_INVALID_BITMAP.
HBITMAP WINAPI jbigDecodeToWinBitmap(JbigHandle handle, int layer);
// Decode up to a layer (-1: the next one) into a new packed 1-bit DIB, or
// JBIG_INVALID_DIB.
HGLOBAL WINAPI jbigDecodeToWinDIB(JbigHandle handle, int layer);
// With bits: decode up to a layer (-1: the next one) and write it as the
// scan lines of a 1-bit DIB described by info; the number of lines written,
// 0 on failure. Without bits: fill info with the 1-bit header and colour
// table of a layer (-1: the last layer decoded), decoding nothing; 0.
int WINAPI jbigDecodeToWinDIBits(JbigHandle handle, void* bits, BITMAPINFO* info, int layer);
}

// ---- Scan-line compression ----------------------------------------------
//
// Rows are pushed to a compressor that writes a single-layer file to the
// named output: bi-level rows as one bit plane, rows of 2, 4 or 8 bits per
// pixel as Gray-coded bit planes (plane 0 the most significant bit), the
// planes of each stripe one after another, no stripe-index trailer.

struct JbigCompressInfo;
using JbigDestinationCallback = int(WINAPI*)(JbigCompressInfo* info);

// A stdio destination (jbig_stdio_dest). The library calls only its init
// callback; the record and its buffer are the caller's to free (HeapFree on
// the process heap).
struct JbigDestination {
  std::uint8_t* nextByte;
  std::size_t freeBytes;
  JbigDestinationCallback init;
  JbigDestinationCallback empty;
  JbigDestinationCallback term;
  std::FILE* stream;
  std::uint8_t* buffer;
};

struct JbigCompressInfo {
  std::uint32_t reserved0;  // not used by the library
  std::uint8_t reserved1;   // set to 0 by jbig_create_compress
  std::int32_t state;       // 100 created, 101 started
  JbigDestination* destination;
  std::uint32_t width;         // set before jbig_create_compress
  std::uint32_t height;        // set before jbig_create_compress
  std::uint32_t bitsPerPixel;  // 1, 2, 4 or 8, set before jbig_start_compress
  std::uint32_t linesTaken;
  char fileName[256];   // the output file, zero-terminated
  JbigOptions options;  // P (options.p) may be changed before jbig_start_compress
  JbigHandle encoder;
};

inline constexpr std::int32_t kJbigCompressCreated = 100;
inline constexpr std::int32_t kJbigCompressStarted = 101;

extern "C" {
// Fills the options for the record's width and height; the options' address.
JbigOptions* WINAPI jbig_create_compress(JbigCompressInfo* info, std::size_t unused);
// Attaches a stdio stream as the record's destination; its address, or null.
JbigDestination* WINAPI jbig_stdio_dest(JbigCompressInfo* info, std::FILE* stream);
// Creates the output and writes the header; 0 or -1.
int WINAPI jbig_start_compress(JbigCompressInfo* info);
// Takes up to n lines (each packed most significant bit first); the lines
// taken, or -1. After a failure the compressor is gone and later calls fail.
int WINAPI jbig_write_scanlines(JbigCompressInfo* info, const std::uint8_t* const* lines, std::uint32_t n);
// Codes the last stripe and closes the output; 0, or -1 (also when lines
// are missing).
int WINAPI jbig_finish_compress(JbigCompressInfo* info);
}
