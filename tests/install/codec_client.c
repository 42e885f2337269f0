/* Another program using the installed codec libraries: built with nothing but
 * their headers and `pkg-config --cflags --libs faxcodec jbigcodec`. It codes
 * one small page with each library and decodes it again.
 *   codec_client SCRATCH_FOLDER
 * Exit 0 when both pages come back pixel for pixel. */
#include <faxcodec.h>
#include <jbigcodec.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kWidth = 100, kHeight = 37, kStride = (kWidth + 7) / 8 };

/* A page with a frame, a diagonal and a filled block; 1 = black. */
static void draw_page(unsigned char* page) {
  memset(page, 0, kStride * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int frame = x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
      const int diagonal = x == y * 2;
      const int block = x >= 60 && x < 81 && y >= 10 && y < 20;
      if (frame || diagonal || block) page[y * kStride + x / 8] |= (unsigned char)(0x80 >> (x % 8));
    }
  }
}

/* Whether two packed rows hold the same pixels (bits past the width aside). */
static int same_row(const unsigned char* a, const unsigned char* b) {
  const unsigned char last = (unsigned char)(0xFF << (kStride * 8 - kWidth));
  return memcmp(a, b, kStride - 1) == 0 && ((a[kStride - 1] ^ b[kStride - 1]) & last) == 0;
}

/* CCITT T.6 (MMR) through the line coder, decoded by the strip decoder. */
static int fax_round_trip(const unsigned char* page, const char* folder) {
  unsigned char coded[kStride * kHeight * 5 + 64];
  int32_t current[kWidth + 4], reference[kWidth + 4];
  unsigned char* cursor = coded;
  int32_t bit = 0;
  memset(coded, 0, sizeof coded);
  for (int i = 0; i < kWidth + 4; ++i) reference[i] = kWidth;
  for (int y = 0; y < kHeight; ++y) {
    edge_search(page + y * kStride, kWidth, current);
    enc_mr(current, reference, kWidth, &cursor, &bit);
    memcpy(reference, current, sizeof reference);
  }
  mmr_end(&cursor, &bit);
  const int32_t length = (int32_t)(cursor - coded) + (bit + 7) / 8;
  filo_change(coded, length);

  char path[4096];
  snprintf(path, sizeof path, "%s/page.g4", folder);
  FILE* file = fopen(path, "w+b");
  if (!file || fwrite(coded, 1, (size_t)length, file) != (size_t)length || fseek(file, 0, SEEK_SET) != 0) {
    fprintf(stderr, "cannot write %s\n", path);
    return 1;
  }
  unsigned char decoded[kStride * kHeight];
  const int32_t result = decode_mmr(file, kWidth, kHeight, decoded);
  fclose(file);
  if (result != 0) {
    fprintf(stderr, "faxcodec: decode_mmr gave %d\n", (int)result);
    return 1;
  }
  for (int y = 0; y < kHeight; ++y) {
    if (!same_row(decoded + y * kStride, page + y * kStride)) {
      fprintf(stderr, "faxcodec: row %d of the page did not come back\n", y);
      return 1;
    }
  }
  return 0;
}

/* JBIG: the handle API writes a file; the DIB export decodes it into rows of
 * a 1-bit DIB (bottom-up when its height is positive, 4-byte rows). */
static int jbig_round_trip(unsigned char* page, const char* folder) {
  char path[4096];
  snprintf(path, sizeof path, "%s/page.jbg", folder);
  JbigOptions options;
  memset(&options, 0, sizeof options);
  jbigEncodeCreatDefaultOptions(&options, kWidth, kHeight, 0, 0);
  const JbigHandle encoder = jbigEncodeProlog(path, &options);
  const JbigImage image = {kWidth, kHeight, kStride, 1, 0, 0, page};
  if (encoder == -1 || jbigEncodeSetOrgDataFromRect(encoder, &image) != 0 || jbigEncode(encoder) != 0 ||
      jbigEncodeEpilog(encoder) != 0) {
    fprintf(stderr, "jbigcodec: cannot encode %s\n", path);
    return 1;
  }

  JbigOptions read_options;
  memset(&read_options, 0, sizeof read_options);
  read_options.flags = JBIG_KEEP_POLARITY;
  const JbigHandle decoder = jbigDecodeProlog(path, &read_options);
  uint32_t width = 0, height = 0;
  if (decoder == -1 || jbigDecodeGetImageSize(decoder, &width, &height, 0) != 0 || width != kWidth ||
      height != kHeight) {
    fprintf(stderr, "jbigcodec: %s does not read back as %d x %d\n", path, kWidth, kHeight);
    return 1;
  }
  /* A BITMAPINFOHEADER (40 bytes) and two colours. */
  uint32_t info[12];
  memset(info, 0, sizeof info);
  enum { kDibStride = (kWidth + 31) / 32 * 4 };
  unsigned char bits[kDibStride * kHeight];
  if (jbigDecodeToWinDIBits(decoder, NULL, (struct BITMAPINFO*)info, 0) != 0 ||
      jbigDecodeToWinDIBits(decoder, bits, (struct BITMAPINFO*)info, 0) != kHeight) {
    fprintf(stderr, "jbigcodec: cannot decode %s\n", path);
    return 1;
  }
  int32_t dib_height;
  memcpy(&dib_height, (const unsigned char*)info + 8, sizeof dib_height);
  jbigDecodeEpilog(decoder);
  for (int y = 0; y < kHeight; ++y) {
    const int row = dib_height > 0 ? kHeight - 1 - y : y;
    if (!same_row(bits + row * kDibStride, page + y * kStride)) {
      fprintf(stderr, "jbigcodec: row %d of the page did not come back\n", y);
      return 1;
    }
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: codec_client SCRATCH_FOLDER\n");
    return 2;
  }
  unsigned char page[kStride * kHeight];
  draw_page(page);
  if (fax_round_trip(page, argv[1]) != 0 || jbig_round_trip(page, argv[1]) != 0) return 1;
  printf("faxcodec and jbigcodec: a %d x %d page coded and decoded\n", kWidth, kHeight);
  return 0;
}
