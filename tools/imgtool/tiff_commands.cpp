// TIFF subcommands: a page to PNM, PNM to a one-page TIFF file, page count.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/tiff/tiff_file.h"
#include "tools/imgtool/command_registry.h"
#include "tools/imgtool/image_input.h"
#include "tools/imgtool/pnm.h"

namespace {

// tiff2pnm FILE PAGE [OUT]
int RunTiffToPnm(const std::vector<std::string>& args) {
  int page = 0;
  if (args.size() < 2 || args.size() > 3) return ImgtoolUsage("tiff2pnm");
  if (!ImgtoolParseInt(args[1], "PAGE", &page)) return 2;

  CTiffFile tiff;
  // TiffOpen reports success by returning the object's own address.
  if (tiff.TiffOpen(args[0].c_str(), "r") != &tiff) {
    std::fprintf(stderr, "imgtool: cannot open %s as TIFF\n", args[0].c_str());
    return 1;
  }
  BufferImage image;
  std::int32_t samples = 0, bits = 0;
  // Starts as failure and becomes 0 only after a full decode, so every refusal below still passes
  // through the one TiffClose.
  int status = 1;
  if (tiff.TiffSetPage(&tiff, page) != 0) {
    std::fprintf(stderr, "imgtool: cannot load page %d\n", page);
  } else {
    tiff.TiffGetTagOld(&tiff, kTiffTagImageWidth, &image.width);
    tiff.TiffGetTagOld(&tiff, kTiffTagImageLength, &image.height);
    tiff.TiffGetTagOld(&tiff, kTiffTagSamplesPerPixel, &samples);
    tiff.TiffGetTagOld(&tiff, kTiffTagBitsPerSample, &bits);
    // The product is taken in 64 bits because both factors come from the file. 3 samples of 8 bits
    // give 24 and are read; 4 samples of 8 give 32, which becomes depth 0 and is refused through
    // the stride test.
    const std::int64_t pixel_bits = std::int64_t{samples} * bits;
    image.bits_per_pixel = pixel_bits == 1 || pixel_bits == 4 || pixel_bits == 8 || pixel_bits == 24
                               ? static_cast<int>(pixel_bits)
                               : 0;
    image.stride = TiffRowStride(image.width, image.bits_per_pixel);
    // Height is checked before it divides, and dividing avoids a product that could overflow. If
    // the limit were 1000 bytes, 300 rows would allow a stride of 1000 / 300 = 3; a stride of 4
    // would need 1200 and is refused.
    if (image.stride == 0 || image.height <= 0 || image.stride > kTiffMaxImageBytes / image.height) {
      std::fprintf(stderr, "imgtool: page %d has %d x %d bits per pixel, not read\n", page, samples, bits);
    } else {
      image.pixels.assign(static_cast<std::size_t>(image.stride * image.height), 0);
      if (tiff.TiffReadImage(&tiff, image.pixels.data()) != 0) {
        std::fprintf(stderr, "imgtool: cannot decode page %d\n", page);
      } else {
        status = 0;
      }
    }
  }
  tiff.TiffClose(&tiff);
  if (status != 0) return status;

  // The output is opened only after the page has decoded, so a bad page leaves an existing OUT
  // file untouched.
  const std::string out_path = args.size() == 3 ? args[2] : "-";
  std::FILE* out = ImgtoolOpenOutput(out_path);
  if (!out) return 1;
  return ImgtoolFinishOutput(out, out_path, WritePnm(out, image)) ? 0 : 1;
}

bool ParseCompression(const std::string& text, int* compression) {
  // Each scheme is accepted by name or by its TIFF compression number.
  if (text == "none" || text == "1") {
    *compression = kTiffCompressionNone;
  } else if (text == "g4" || text == "4") {
    *compression = kTiffCompressionGroup4;
  } else if (text == "jpeg" || text == "6") {
    *compression = kTiffCompressionJpeg;
  } else {
    std::fprintf(stderr, "imgtool: compression is none, g4 or jpeg: %s\n", text.c_str());
    return false;
  }
  return true;
}

// pnm2tiff IN OUT COMPRESSION [DESCRIPTION] [--dpi N] [--quality Q]
int RunPnmToTiff(const std::vector<std::string>& all_args) {
  std::vector<std::string> args;
  int dpi = 200;
  // Negative means not given: the quality tag is then left unset.
  int quality = -1;
  for (std::size_t i = 0; i < all_args.size(); ++i) {
    const std::string& a = all_args[i];
    // Options may stand anywhere among the positional arguments, which are collected in order and
    // counted afterwards.
    if ((a == "--dpi" || a == "--quality") && i + 1 < all_args.size()) {
      if (!ImgtoolParseInt(all_args[++i], a.c_str(), a == "--dpi" ? &dpi : &quality)) return 2;
    } else {
      args.push_back(a);
    }
  }
  int compression = 0;
  if (args.size() < 3 || args.size() > 4) return ImgtoolUsage("pnm2tiff");
  if (!ParseCompression(args[2], &compression)) return 2;

  BufferImage image;
  // The input is read in full before the output is created, so an unreadable image does not cost
  // the user an existing file.
  if (!ReadImageInput(args[0], &image)) return 1;

  CTiffFile tiff;
  if (tiff.TiffOpen(args[1].c_str(), "w") != &tiff) {
    std::fprintf(stderr, "imgtool: cannot create %s\n", args[1].c_str());
    return 1;
  }
  // Splits the pixel depth into samples: 24 bits become 3 samples of 8, while 1, 4 or 8 bits stay
  // one sample of that depth.
  const int samples = image.bits_per_pixel == 24 ? 3 : 1;
  tiff.TiffSetTagOld(&tiff, kTiffTagImageWidth, 1, image.width);
  tiff.TiffSetTagOld(&tiff, kTiffTagImageLength, 1, image.height);
  tiff.TiffSetTagOld(&tiff, kTiffTagXResolution, 1, dpi);
  tiff.TiffSetTagOld(&tiff, kTiffTagYResolution, 1, dpi);
  tiff.TiffSetTagOld(&tiff, kTiffTagBitsPerSample, 1, image.bits_per_pixel / samples);
  tiff.TiffSetTagOld(&tiff, kTiffTagSamplesPerPixel, 1, samples);
  tiff.TiffSetTagOld(&tiff, kTiffTagCompression, 1, compression);
  if (quality >= 0) tiff.TiffSetTagOld(&tiff, kTiffTagJpegQuality, 1, quality);
  if (args.size() == 4) {
    // The count includes the terminating zero, so "scan" is stored as 5 bytes.
    tiff.TiffSetTag(&tiff, kTiffTagImageDescription, kTiffTypeAscii, static_cast<int>(args[3].size() + 1),
                    args[3].c_str());
  }
  int status = 0;
  // Rows go out one at a time, after the tags that describe them, and the first failure ends the
  // loop.
  for (std::int32_t y = 0; y < image.height && status == 0; ++y) {
    if (tiff.TiffWriteLines(&tiff, image.pixels.data() + y * image.stride, 1) != 0) status = 1;
  }
  // Closing runs even after a failed row, and its own result counts: a page whose rows were all
  // accepted still fails if the close does.
  if (tiff.TiffClose(&tiff) != 0) status = 1;
  if (status != 0) std::fprintf(stderr, "imgtool: cannot write %s as this TIFF page\n", args[1].c_str());
  return status;
}

// tiffpages FILE
int RunTiffPages(const std::vector<std::string>& args) {
  if (args.size() != 1) return ImgtoolUsage("tiffpages");
  CTiffFile tiff;
  if (tiff.TiffOpen(args[0].c_str(), "r") != &tiff) {
    std::fprintf(stderr, "imgtool: cannot open %s as TIFF\n", args[0].c_str());
    return 1;
  }
  // The count goes to the data stream and messages to standard error, so a script can read the
  // number alone.
  std::fprintf(ImgtoolDataOut(), "%d\n", tiff.TiffGetPageCount(&tiff));
  tiff.TiffClose(&tiff);
  return 0;
}

// These objects are never used by name; constructing them at static initialisation is what
// registers the commands.
const ImgtoolRegistrar tiff_to_pnm{
    {"tiff2pnm", "FILE PAGE [OUT]",
     "page PAGE (from 1) of a TIFF file as PBM, PGM or PPM (OUT or standard output)", RunTiffToPnm}};
const ImgtoolRegistrar pnm_to_tiff{
    {"pnm2tiff", "IN OUT none|g4|jpeg [DESCRIPTION] [--dpi N] [--quality Q]",
     "a PBM, PGM (4 bits when its maximum is 15 or less), PPM or PNG file as a one-page TIFF file",
     RunPnmToTiff}};
const ImgtoolRegistrar tiff_pages{{"tiffpages", "FILE", "the number of pages of a TIFF file", RunTiffPages}};

}  // namespace
