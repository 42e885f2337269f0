// imgtool jbigencode and jbigdecode: the JBIG codec library between PBM (or
// bi-level PNG) images and JBIG files, through the library's exports as any
// program would call them. They let a user reach the codec from the command
// line and the benchmarks time it against other JBIG coders.
#include <cstdio>
#include <string>
#include <vector>

#include "image/tiff/tiff_file.h"
#include "jbig.h"
#include "tools/imgtool/command_registry.h"
#include "tools/imgtool/image_input.h"
#include "tools/imgtool/pnm.h"

namespace {

struct EncodeSettings {
  int layers = 0;
  int stripe = 0;    // lines per stripe of the lowest layer; 0: the library's default
  int order = -1;    // the header's order byte; -1: the library's default
  int options = -1;  // the header's options byte; -1: the library's default
  int mx = -1;
  bool index = true;
};

// Takes "--name VALUE" options out of the arguments; false after a message.
bool ParseEncodeSettings(const std::vector<std::string>& all, std::vector<std::string>* files,
                         EncodeSettings* s) {
  struct Numeric {
    const char* name;
    int* value;
    int low, high;
  };
  const Numeric numeric[] = {{"--layers", &s->layers, 0, 31},
                             {"--stripe", &s->stripe, 1, 0x7FFFFFFF},
                             {"--order", &s->order, 0, 15},
                             {"--options", &s->options, 0, 127},
                             {"--mx", &s->mx, 0, 127}};
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == "--no-index") {
      s->index = false;
      continue;
    }
    const Numeric* match = nullptr;
    for (const Numeric& n : numeric)
      if (all[i] == n.name) match = &n;
    if (!match) {
      files->push_back(all[i]);
      continue;
    }
    if (i + 1 == all.size() || !ImgtoolParseInt(all[++i], match->name, match->value)) return false;
    if (*match->value < match->low || *match->value > match->high) {
      std::fprintf(stderr, "imgtool: %s is %d to %d\n", match->name, match->low, match->high);
      return false;
    }
  }
  return true;
}

JbigOptions OptionsFor(const BufferImage& image, const EncodeSettings& s) {
  JbigOptions o{};
  jbigEncodeCreatDefaultOptions(&o, static_cast<std::uint32_t>(image.width),
                                static_cast<std::uint32_t>(image.height), s.layers,
                                s.index ? 0 : JBIG_NO_INDEX);
  if (s.stripe > 0) o.l0 = static_cast<std::uint32_t>(s.stripe);
  if (s.mx >= 0) o.mx = static_cast<std::uint8_t>(s.mx);
  if (s.order >= 0) {
    o.hitolo = s.order >> 3 & 1;
    o.seq = s.order >> 2 & 1;
    o.ileave = s.order >> 1 & 1;
    o.smid = s.order & 1;
  }
  if (s.options >= 0) {
    o.lrltwo = s.options >> 6 & 1;
    o.vlength = s.options >> 5 & 1;
    o.tpdon = s.options >> 4 & 1;
    o.tpbon = s.options >> 3 & 1;
    o.dpon = s.options >> 2 & 1;
    o.dppriv = s.options >> 1 & 1;
    o.dplast = s.options & 1;
  }
  return o;
}

// jbigencode IN OUT [options]
int RunJbigEncode(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  EncodeSettings settings;
  if (!ParseEncodeSettings(args, &files, &settings) || files.size() != 2) return ImgtoolUsage("jbigencode");
  BufferImage image;
  if (!ReadImageInput(files[0], &image)) return 1;
  if (image.bits_per_pixel != 1) {
    std::fprintf(stderr, "imgtool: jbigencode takes a bi-level image\n");
    return 1;
  }
  JbigOptions options = OptionsFor(image, settings);
  const JbigHandle encoder = jbigEncodeProlog(files[1].c_str(), &options);
  if (encoder == kJbigInvalidHandle) {
    std::fprintf(stderr, "imgtool: cannot encode %s with these options\n", files[1].c_str());
    return 1;
  }
  const JbigImage rows{options.xd, options.yd,         static_cast<std::int32_t>(image.stride), 1, 0,
                       0,          image.pixels.data()};
  bool coded = jbigEncodeSetOrgDataFromRect(encoder, &rows) == 0;
  for (int layer = settings.layers; coded && layer >= 0; --layer) coded = jbigEncode(encoder) == 0;
  const bool closed = jbigEncodeEpilog(encoder) == 0;
  if (!coded || !closed) {
    std::fprintf(stderr, "imgtool: cannot write %s\n", files[1].c_str());
    std::remove(files[1].c_str());
    return 1;
  }
  return 0;
}

// jbigdecode IN OUT [--layer N]
int RunJbigDecode(const std::vector<std::string>& all) {
  std::vector<std::string> files;
  int layer = -1;  // the top layer
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == "--layer") {
      if (i + 1 == all.size() || !ImgtoolParseInt(all[++i], "--layer", &layer) || layer < 0) {
        return ImgtoolUsage("jbigdecode");
      }
    } else {
      files.push_back(all[i]);
    }
  }
  if (files.size() != 2) return ImgtoolUsage("jbigdecode");
  JbigOptions options{};
  const JbigHandle decoder = jbigDecodeProlog(files[0].c_str(), &options);
  if (decoder == kJbigInvalidHandle) {
    std::fprintf(stderr, "imgtool: cannot open %s as a JBIG image this decoder reads\n", files[0].c_str());
    return 1;
  }
  if (layer < 0 || layer > options.d) layer = options.d;
  // The decoder keeps the image it decodes. A target of one row asks for the
  // decode; the file is then written from the decoder's own rows, with no
  // page-sized copy of them.
  std::uint32_t width = 0, height = 0;
  jbigDecodeGetImageSize(decoder, &width, &height, layer);
  std::vector<std::uint8_t> firstRow(static_cast<std::size_t>(TiffRowStride(width, 1)));  // a DIB row
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 1;
  JbigImage decoded{};
  const bool ok = width > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF &&
                  jbigDecodeToWinDIBits(decoder, firstRow.data(), &info, layer) != 0 &&
                  jbigDecodeGetImageAddress(decoder, &decoded) != -1 && decoded.width == width &&
                  decoded.height == height;
  if (!ok) {
    jbigDecodeEpilog(decoder);
    std::fprintf(stderr, "imgtool: cannot decode %s\n", files[0].c_str());
    return 1;
  }
  std::FILE* out = ImgtoolOpenOutput(files[1]);
  bool written = false;
  if (out) {
    const PnmRows rows{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 1, decoded.stride,
                       decoded.topRow};
    written = ImgtoolFinishOutput(out, files[1], WritePnmRows(out, rows));
  }
  jbigDecodeEpilog(decoder);
  return written ? 0 : 1;
}

const ImgtoolRegistrar jbig_encode{
    {"jbigencode", "IN OUT [--layers D] [--stripe L0] [--order N] [--options N] [--mx N] [--no-index]",
     "a PBM or bi-level PNG image as a JBIG file (order and options as the header's bytes)", RunJbigEncode}};
const ImgtoolRegistrar jbig_decode{
    {"jbigdecode", "IN OUT [--layer N]", "a JBIG file (its top layer, or layer N) as PBM", RunJbigDecode}};

}  // namespace
