// The coding context behind every handle: header fields, the image being
// coded, the byte stream, the coder state and the stripe index.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "arith_decoder.h"
#include "arith_encoder.h"
#include "diff_state.h"
#include "jbig_types.h"
#include "stream.h"

// Coded bytes held in memory until every layer is coded, for an order that
// does not put the layers highest first, one after another.
class JbigStagedOutput final : public JbigByteSink {
 public:
  bool Write(const std::uint8_t* data, std::size_t n) override {
    try {
      bytes.insert(bytes.end(), data, data + n);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  std::vector<std::uint8_t> bytes;
};

inline constexpr std::uint32_t kJbigMagic = 0x4A424947;        // "JBIG"
inline constexpr std::uint32_t kJbigRoleEncoder = 0x454E4300;  // "ENC"
inline constexpr std::uint32_t kJbigRoleDecoder = 0x44454300;  // "DEC"
inline constexpr std::uint32_t kJbigRoleConstant = 0x022E0000;

// Order bits of the header.
enum : std::uint32_t { kJbigHitolo = 0x08, kJbigSeq = 0x04, kJbigIleave = 0x02, kJbigSmid = 0x01 };
// Option bits of the header.
enum : std::uint32_t {
  kJbigLrltwo = 0x40,
  kJbigVlength = 0x20,
  kJbigTpdon = 0x10,
  kJbigTpbon = 0x08,
  kJbigDpon = 0x04,
  kJbigDppriv = 0x02,
  kJbigDplast = 0x01,
};

// Where one stripe data entity lies. A length of kJbigDamagedStripe marks an
// entity the scan could not delimit (or one that runs past the data).
struct JbigStripeEntry {
  std::uint32_t offset;
  std::uint32_t length;
};
inline constexpr std::uint32_t kJbigDamagedStripe = 0xFFFFFFFFu;

// One image at one resolution, with the state of the layer being coded.
struct JbigImageBlock {
  std::uint8_t** rows = nullptr;  // height + 1 rows; the last is the zero guard row
  std::uint8_t* line2 = nullptr;  // two above the current line
  std::uint8_t* line1 = nullptr;  // the line above
  std::uint8_t* line = nullptr;   // the current line
  std::uint8_t* extra[3] = {};    // lines of the differential layers
  std::uint32_t stride = 0;
  std::uint32_t guardRow = 0;
  std::uint32_t firstLine = 0;  // differential decoding: lines above it read as white (after SDRST)
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t linesPerStripe = 0;
  std::int32_t layer = 0;
  std::uint32_t stripesBegun = 0;
  std::uint32_t bytesPerRow = 0;  // (width + 15) / 8
  std::uint32_t nextLine = 0;     // encoder: rows given so far; coders: the next line
  std::uint32_t splitWhole = 0;
  std::uint32_t splitRest = 0;
  // Encoder from the caller's rows (jbigEncodeOneLayerFrom): the image, whose
  // lines are copied one at a time into `rows`, three of them and the guard.
  const std::uint8_t* source = nullptr;
  std::int64_t sourceStride = 0;
  // Decoder into a band of rows used over and over (jbigDecodeOneLayer):
  // each line is cleared before it is decoded.
  bool reusedRows = false;
};

struct JbigContext {
  std::uint32_t magic = kJbigMagic;
  std::uint32_t role = 0;
  std::uint32_t constant = 0;
  JbigContext* self = nullptr;
  std::size_t blockSize = 0;
  void* blockHandle = nullptr;  // the shell's: the global block the context lives in

  JbigImageBlock current;
  JbigImageBlock other;

  // Header fields.
  std::uint32_t dl = 0, d = 0, p = 0;
  std::uint32_t xd = 0, yd = 0, l0 = 0;
  std::uint32_t mx = 0, my = 0;
  std::uint32_t order = 0;
  std::uint32_t options = 0;

  JbigOptions* callerOptions = nullptr;  // encoder: where the epilog hands a memory result back
  std::int32_t decodedBytes = -1;        // decoder: bytes of the last decode into a Windows image
  std::uint64_t imageOffset = 0;         // decoder: where the BIH starts in the input
  std::uint64_t imageLength = 0;         // decoder: bytes of the image, 0 when not given

  std::int32_t flags = 0;

  std::int64_t stripesPerLayer = -1;
  std::int32_t layerCounter = -1;  // encoder: next layer to code; decoder: last layer decoded
  bool stripeMajor = false;
  std::uint32_t ltp = 1;  // typical prediction of the lowest layer
  JbigDiffState diff;     // prediction state of the differential layers

  JbigStream stream;
  std::uint64_t layerBytes = 0;  // decoder: bytes of the stripe data entities of this layer
  JbigArithEncoder enc;
  JbigArithDecoder dec;
  JbigStagedOutput staged;  // encoder: the coder's sink when the order asks for another layout

  // Stripe index: one row per layer, one entry per stripe.
  JbigStripeEntry** index = nullptr;
  std::uint32_t indexPlanes = 0;
  std::uint32_t indexLayers = 0;
  std::uint32_t indexStripes = 0;

  std::uint8_t io[kJbigIoBufferSize];  // the index scan's buffer
};

// Sets up a context just constructed for the flag word and file name (null
// for memory): its stream with `services` (null: memory alone) and the
// coders on that stream.
void jbigInitContext(JbigContext* ctx, const char* fileName, std::int32_t flags,
                     const JbigStreamServices* services);
// A context on the heap for the flag word (exactly one of JBIG_ENCODER and
// JBIG_DECODER) over a memory stream, for the codec without a shell; null
// for another flag word. jbigDeleteContext frees it with its images, index
// and output block.
JbigContext* jbigNewContext(std::int32_t flags);
void jbigDeleteContext(JbigContext* ctx);
// Frees the stripe index and the images.
void jbigReleaseContextData(JbigContext* ctx);

// Reopens the stream's file for reading; 0 or -1 (memory always succeeds).
int jbigReopenStream(JbigContext* ctx);
int jbigCloseStream(JbigContext* ctx);

// The stripes of one layer: ceil(yd / (l0 << d)).
std::uint64_t jbigStripeCount(std::uint32_t yd, std::uint32_t l0, std::uint32_t d);
// A size halved `times` times, rounding up.
std::uint32_t jbigHalve(std::uint32_t v, std::uint32_t times);
