// imgtool jbigencode and jbigdecode: the JBIG codec between PBM (or bi-level
// PNG) images and JBIG files. They call the codec's portable core directly,
// with the coded data in memory and the files read and written here, so they
// start without the Windows layer that the library's handle exports stand
// on; the files are the library's to the byte. They let a user reach the
// codec from the command line and the benchmarks time it against other JBIG
// coders.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "context.h"
#include "decoder.h"
#include "encoder.h"
#include "lowest_layer.h"
#include "tools/imgtool/command_registry.h"
#include "tools/imgtool/image_input.h"
#include "tools/imgtool/input_bytes.h"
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

JbigOptions OptionsFor(const JbigImage& image, const EncodeSettings& s) {
  JbigOptions o{};
  jbigDefaultOptions(&o, image.width, image.height, s.layers,
                     static_cast<std::int16_t>(JBIG_MEMORY | (s.index ? 0 : JBIG_NO_INDEX)));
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
  // A PBM file is coded where it lies; other input is read into a buffer.
  LoadedPbm loaded;
  BufferImage image;
  JbigImage rows{};
  rows.bitsPerPixel = 1;
  if (loaded.Load(files[0])) {
    rows.width = static_cast<std::uint32_t>(loaded.width);
    rows.height = static_cast<std::uint32_t>(loaded.height);
    rows.stride = static_cast<std::int32_t>(loaded.stride);
    rows.topRow = const_cast<std::uint8_t*>(loaded.top);
  } else {
    if (!ReadImageInput(files[0], &image)) return 1;
    if (image.bits_per_pixel != 1) {
      std::fprintf(stderr, "imgtool: jbigencode takes a bi-level image\n");
      return 1;
    }
    rows.width = static_cast<std::uint32_t>(image.width);
    rows.height = static_cast<std::uint32_t>(image.height);
    rows.stride = static_cast<std::int32_t>(image.stride);
    rows.topRow = image.pixels.data();
  }
  const JbigOptions options = OptionsFor(rows, settings);
  std::unique_ptr<JbigContext, void (*)(JbigContext*)> encoder(jbigNewContext(JBIG_ENCODER | options.flags),
                                                               jbigDeleteContext);
  if (!encoder) return 1;
  jbigSetEncoderHeader(encoder.get(), options);
  if (jbigStartEncoder(encoder.get()) != 0) {
    std::fprintf(stderr, "imgtool: cannot encode %s with these options\n", files[1].c_str());
    return 1;
  }
  // One layer is coded from the rows as they are; more take the image in.
  bool coded = settings.layers == 0 ? jbigEncodeOneLayer(encoder.get(), rows) == 0
                                    : jbigTakeRows(encoder.get(), rows) == 0;
  for (int layer = settings.layers; coded && settings.layers > 0 && layer >= 0; --layer)
    coded = jbigEncodeNextLayer(encoder.get()) == 0;
  if (!coded || jbigFinishEncoder(encoder.get()) != 0) {
    std::fprintf(stderr, "imgtool: cannot encode %s\n", files[0].c_str());
    return 1;
  }
  std::FILE* out = ImgtoolOpenOutput(files[1]);
  if (!out) return 1;
  // Written from the coder's block, not copied through the stream's buffer.
  const JbigStream& data = encoder->stream;
  iovec block{data.outBlock, data.outSize};
  const bool written = WritePartsDirect(out, &block, 1);
  return ImgtoolFinishOutput(out, files[1], written) ? 0 : 1;
}

// The PBM file of a one-layer image, written a stripe at a time as the
// decoder finishes it, straight from the decoder's band.
struct BandOutput {
  std::FILE* out;
  std::uint32_t rowBytes;
};

bool WriteBand(void* user, const std::uint8_t* first, std::uint32_t stride, std::uint32_t count) {
  const BandOutput& band = *static_cast<const BandOutput*>(user);
  return WriteRowsDirect(band.out, first, stride, band.rowBytes, count);
}

int DecodeInBands(JbigContext* decoder, const std::vector<std::string>& files) {
  std::FILE* out = ImgtoolOpenOutput(files[1]);
  if (!out) return 1;
  BandOutput band{out, (decoder->xd + 7) / 8};
  bool written = decoder->xd > 0 && decoder->xd <= 0x7FFFFFFF && decoder->yd <= 0x7FFFFFFF &&
                 std::fprintf(out, "P4\n%u %u\n", decoder->xd, decoder->yd) > 0;
  written = written && jbigDecodeOneLayer(decoder, WriteBand, &band) >= 0;
  if (!written) std::fprintf(stderr, "imgtool: cannot decode %s\n", files[0].c_str());
  return ImgtoolFinishOutput(out, files[1], written) ? 0 : 1;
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
  InputBytes input;
  if (!input.Read(files[0])) return 1;
  std::unique_ptr<JbigContext, void (*)(JbigContext*)> decoder(jbigNewContext(JBIG_DECODER),
                                                               jbigDeleteContext);
  if (!decoder) return 1;
  decoder->stream.SetMemoryInput(input.data(), input.size());
  if (jbigStartDecoder(decoder.get(), 0, 0) != 0) {
    std::fprintf(stderr, "imgtool: cannot open %s as a JBIG image this decoder reads\n", files[0].c_str());
    return 1;
  }
  const int top = static_cast<int>(decoder->d);
  if (layer < 0 || layer > top) layer = top;
  if (top == 0) return DecodeInBands(decoder.get(), files);
  // Layers come lowest first; the decoder keeps the last one decoded, and the
  // file is written from its rows.
  bool decoded = true;
  for (int n = 0; decoded && n <= layer; ++n) decoded = jbigDecodeNextLayer(decoder.get()) >= 0;
  const JbigImageBlock& image = decoder->current;
  if (!decoded || !image.rows || image.width == 0 || image.width > 0x7FFFFFFF || image.height > 0x7FFFFFFF) {
    std::fprintf(stderr, "imgtool: cannot decode %s\n", files[0].c_str());
    return 1;
  }
  std::FILE* out = ImgtoolOpenOutput(files[1]);
  if (!out) return 1;
  const PnmRows rows{static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height), 1,
                     static_cast<std::int64_t>(image.stride), image.rows[0]};
  return ImgtoolFinishOutput(out, files[1], WritePnmRows(out, rows)) ? 0 : 1;
}

const ImgtoolRegistrar jbig_encode{
    {"jbigencode", "IN OUT [--layers D] [--stripe L0] [--order N] [--options N] [--mx N] [--no-index]",
     "a PBM or bi-level PNG image as a JBIG file (order and options as the header's bytes)", RunJbigEncode}};
const ImgtoolRegistrar jbig_decode{
    {"jbigdecode", "IN OUT [--layer N]", "a JBIG file (its top layer, or layer N) as PBM", RunJbigDecode}};

}  // namespace
