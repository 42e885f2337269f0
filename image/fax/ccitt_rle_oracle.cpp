// Test oracle: writes a PBM page as a one-strip TIFF with compression 2
// (CCITT modified Huffman run length), coded by libtiff. Only the tests use
// it; the product links no TIFF library.
//   ccitt_rle_oracle in.pbm out.tif
#include <tiffio.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s in.pbm out.tif\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string magic;
  long width = 0, height = 0;
  in >> magic >> width >> height;
  if (magic != "P4" || width <= 0 || height <= 0 || width > 1 << 20 || height > 1 << 20) return 1;
  in.get();
  const std::size_t row_bytes = static_cast<std::size_t>(width + 7) / 8;
  std::vector<unsigned char> rows(row_bytes * static_cast<std::size_t>(height));
  if (!in.read(reinterpret_cast<char*>(rows.data()), static_cast<std::streamsize>(rows.size()))) return 1;

  TIFF* tif = TIFFOpen(argv[2], "w");
  if (!tif) return 1;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTRLE);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(height));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  for (long y = 0; y < height; ++y) {
    if (TIFFWriteScanline(tif, rows.data() + row_bytes * static_cast<std::size_t>(y),
                          static_cast<uint32_t>(y), 0) < 0) {
      TIFFClose(tif);
      return 1;
    }
  }
  TIFFClose(tif);
  return 0;
}
