/* jbigcodec: JBIG (ITU-T T.82) bi-level images between files or memory and
 * row buffers, with a stripe index kept in a trailing comment segment, and a
 * compressor for pushed scan lines of 1 to 8 bits per pixel.
 *
 * A handle is the address of the library's coding context, or -1 for none;
 * every function that takes one checks it against the live contexts first.
 * Records keep their field order; fields that hold addresses or handles are
 * pointer-sized. Results are 0 for success and -1 for failure unless a
 * function says otherwise. Link with `pkg-config --libs jbigcodec`. */
#ifndef JBIGCODEC_H
#define JBIGCODEC_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef intptr_t JbigHandle;

/* Flag word bits (options record and context). */
#define JBIG_ENCODER 0x01
#define JBIG_DECODER 0x02
#define JBIG_NO_INDEX 0x08      /* encoder: write no stripe-index trailer */
#define JBIG_INDEX_ABSENT 0x10  /* decoder: no valid trailer, the index was rebuilt by scanning */
#define JBIG_KEEP_POLARITY 0x20 /* Windows images keep their bits as they are */
#define JBIG_OFFSET_VALID 0x40  /* decoder: imageOffset and imageLength are valid */
#define JBIG_MEMORY 0x80        /* the coded data lie in memory, not in a file */

/* The caller's options: the header values and the flag word, in both directions. */
typedef struct JbigOptions {
  uint32_t xd; /* width in pixels */
  uint32_t yd; /* height in lines */
  uint32_t l0; /* lines per stripe at the lowest resolution */
  uint8_t dl;
  uint8_t d; /* number of differential layers */
  uint8_t p; /* number of bit planes */
  uint8_t mx;
  uint8_t my;
  /* Order and option bits, 0 or 1 each (the encoder reads bit 0). */
  uint8_t hitolo;
  uint8_t seq;
  uint8_t ileave;
  uint8_t smid;
  uint8_t lrltwo;
  uint8_t vlength;
  uint8_t tpdon;
  uint8_t tpbon;
  uint8_t dpon;
  uint8_t dppriv;
  uint8_t dplast;
  uint32_t imageOffset; /* decoder input with JBIG_OFFSET_VALID: offset of the BIH in the file */
  uint32_t imageLength; /* decoder input with JBIG_OFFSET_VALID: bytes of the image, 0 up to the end */
  uint8_t* codedData;   /* encoder output with JBIG_MEMORY (free with HeapFree on the process heap) */
  uint32_t codedBytes;  /* with JBIG_MEMORY: encoder output, decoder input */
  void* codedHandle;    /* decoder input with JBIG_MEMORY: the global block (HGLOBAL) holding the data */
  int16_t flags;
  uint16_t unused;
} JbigOptions;

/* An image in the caller's memory: rows top first, 1 bit per pixel, most
 * significant bit leftmost, 1 = black. */
typedef struct JbigImage {
  uint32_t width;
  uint32_t height;
  int32_t stride;        /* bytes from one row to the next */
  uint32_t bitsPerPixel; /* 1 is the only value accepted or given */
  uint32_t reserved1;
  uint32_t reserved2;
  uint8_t* topRow;
} JbigImage;

/* Fills the options with the defaults for an XD x YD image with D
 * differential layers and the given flag word; the options' address. */
JbigOptions* jbigEncodeCreatDefaultOptions(JbigOptions* options, uint32_t xd, uint32_t yd, int d,
                                           int16_t flags);
/* An encoder writing to the named file (or to memory with JBIG_MEMORY), or -1. */
JbigHandle jbigEncodeProlog(const char* fileName, JbigOptions* options);
/* The image to encode, XD x YD pixels; the caller keeps it until jbigEncode. */
int jbigEncodeSetOrgDataFromRect(JbigHandle handle, const JbigImage* image);
int jbigEncode(JbigHandle handle);
/* Describes the reduced image of the differential layer last encoded; the
 * record's address, or -1. */
intptr_t jbigEncodeGetImageAddress(JbigHandle handle, JbigImage* image);
/* Ends the encoder and closes its output. */
int jbigEncodeEpilog(JbigHandle handle);

/* A decoder of the named file (or of memory with JBIG_MEMORY), or -1. */
JbigHandle jbigDecodeProlog(const char* fileName, JbigOptions* options);
/* The number of differential layers the data hold (the highest layer), or -1. */
int jbigDecodeGetMaxLayer(JbigHandle handle);
/* The size of a layer (-1: the layer last decoded). */
int jbigDecodeGetImageSize(JbigHandle handle, uint32_t* width, uint32_t* height, int layer);
/* Describes the layer last decoded (valid until the next decode or
 * jbigDecodeEpilog); the record's address, or -1 when none was decoded. */
intptr_t jbigDecodeGetImageAddress(JbigHandle handle, JbigImage* image);
/* The bytes of coded data read so far, or -1. */
int jbigDecodeGetDecodedBytes(JbigHandle handle);
int jbigDecodeEpilog(JbigHandle handle);

/* A copy of the file `source` with a stripe-index trailer added (source
 * must have none; destination may be source itself), and a copy of it with
 * the trailer taken away (destination must differ from source). */
int jbigAddPatInfo(const char* destination, const char* source);
int jbigDelPatInfo(const char* destination, const char* source);

/* ---- Windows bitmaps and DIBs --------------------------------------------
 *
 * The platform layer's own objects: a bitmap handle, and packed 1-bit DIBs
 * (a BITMAPINFOHEADER, the colour table, the rows bottom-up, each padded to
 * 4 bytes) in global memory or in the caller's buffers. JBIG rows hold 1 for
 * black; a monochrome bitmap and the usual 1-bit DIB hold 0 for black. The
 * bits are inverted on the way in and out unless the flag word holds
 * JBIG_KEEP_POLARITY. Bitmaps and DIBs handed out belong to the caller
 * (DeleteObject, GlobalFree). */

struct HBITMAP__;  /* HBITMAP */
struct BITMAPINFO; /* BITMAPINFO: the header, then the colour table */

/* The image to encode from a bitmap of exactly XD x YD pixels. */
int jbigEncodeSetOrgDataFromWinBitmap(JbigHandle handle, struct HBITMAP__* bitmap);
/* The image to encode from a packed bottom-up 1-bit DIB of exactly XD x YD
 * pixels in global memory (HGLOBAL; the caller keeps it). The colour table
 * is not looked at: bit 0 is black unless JBIG_KEEP_POLARITY is set. */
int jbigEncodeSetOrgDataFromWinDIB(JbigHandle handle, void* dib);
/* Decode up to a layer (-1: the next one) into a new monochrome bitmap, or
 * JBIG_INVALID_BITMAP (-1). */
struct HBITMAP__* jbigDecodeToWinBitmap(JbigHandle handle, int layer);
/* Decode up to a layer (-1: the next one) into a new packed 1-bit DIB in
 * global memory (HGLOBAL), or JBIG_INVALID_DIB (-1). */
void* jbigDecodeToWinDIB(JbigHandle handle, int layer);
/* With bits: decode up to a layer (-1: the next one) and write it as the
 * scan lines of a 1-bit DIB described by info; the number of lines written,
 * 0 on failure. Without bits: fill info (40 bytes of header and 8 of colour
 * table) with the 1-bit header and colour table of a layer (-1: the last
 * layer decoded), decoding nothing; 0. */
int jbigDecodeToWinDIBits(JbigHandle handle, void* bits, struct BITMAPINFO* info, int layer);

/* ---- Scan-line compression ----------------------------------------------
 *
 * Rows are pushed to a compressor that writes a single-layer file to the
 * named output: bi-level rows as one bit plane, rows of 2, 4 or 8 bits per
 * pixel as Gray-coded bit planes (plane 0 the most significant bit), the
 * planes of each stripe one after another, no stripe-index trailer. */

struct JbigCompressInfo;
typedef int (*JbigDestinationCallback)(struct JbigCompressInfo* info);

/* A stdio destination (jbig_stdio_dest). The library calls only its init
 * callback; the record and its buffer are the caller's to free (HeapFree on
 * the process heap). */
typedef struct JbigDestination {
  uint8_t* nextByte;
  size_t freeBytes;
  JbigDestinationCallback init;
  JbigDestinationCallback empty;
  JbigDestinationCallback term;
  FILE* stream;
  uint8_t* buffer;
} JbigDestination;

typedef struct JbigCompressInfo {
  uint32_t reserved0; /* not used by the library */
  uint8_t reserved1;  /* set to 0 by jbig_create_compress */
  int32_t state;      /* 100 created, 101 started */
  JbigDestination* destination;
  uint32_t width;        /* set before jbig_create_compress */
  uint32_t height;       /* set before jbig_create_compress */
  uint32_t bitsPerPixel; /* 1, 2, 4 or 8, set before jbig_start_compress */
  uint32_t linesTaken;
  char fileName[256];  /* the output file, zero-terminated */
  JbigOptions options; /* P (options.p) may be changed before jbig_start_compress */
  JbigHandle encoder;
} JbigCompressInfo;

/* Fills the options for the record's width and height; the options' address. */
JbigOptions* jbig_create_compress(JbigCompressInfo* info, size_t unused);
/* Attaches a stdio stream as the record's destination; its address, or null. */
JbigDestination* jbig_stdio_dest(JbigCompressInfo* info, FILE* stream);
/* Creates the output and writes the header. */
int jbig_start_compress(JbigCompressInfo* info);
/* Takes up to n lines (each packed most significant bit first); the lines
 * taken, or -1. After a failure the compressor is gone and later calls fail. */
int jbig_write_scanlines(JbigCompressInfo* info, const uint8_t* const* lines, uint32_t n);
/* Codes the last stripe and closes the output; 0, or -1 (also when lines
 * are missing). */
int jbig_finish_compress(JbigCompressInfo* info);

#ifdef __cplusplus
}
#endif

#endif
