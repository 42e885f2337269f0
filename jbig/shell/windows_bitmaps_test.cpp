// Encoding from Windows bitmaps and DIBs, and decoding into them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <optional>
#include <vector>

#include "context.h"
#include "handles.h"
#include "test_support.h"

using namespace jbigtest;

namespace {

// Windows' row lengths: device bitmaps in 16-bit words, DIBs in 32-bit words.
std::size_t BitmapRow(std::uint32_t w) {
  // Counts whole 16-bit words, then doubles for bytes: 13 pixels give 28 / 16 = 1 word, 2 bytes;
  // 40 pixels give 3 words, 6 bytes, one more than the pixels need.
  return (w + 15) / 16 * 2;
}
std::size_t DibRow(std::uint32_t w) {
  // The same rounding to 32-bit words: 45 pixels give 76 / 32 = 2 words, 8 bytes, of which the
  // pixels fill 6.
  return (w + 31) / 32 * 4;
}

// Windows' monochrome bits of a picture (0 = black). The pad bits and bytes
// hold black, which the library must not let into the coded rows.
std::vector<std::uint8_t> WindowsRows(const Bitmap& b, std::size_t rowBytes) {
  // Zero is black in Windows' polarity, so whatever the loop leaves unwritten stays black padding.
  // rowBytes must be at least the picture's stride, or one row would run into the next.
  std::vector<std::uint8_t> rows(rowBytes * b.height, 0x00);
  for (std::uint32_t y = 0; y < b.height; ++y)
    for (std::uint32_t i = 0; i < b.Stride(); ++i) {
      // The test pictures hold 1 for black, Windows 0, so each byte is complemented.
      std::uint8_t v = static_cast<std::uint8_t>(~b.Row(y)[i]);
      // The complement has just set the clear pad bits to 1; the mask puts them back to 0. At
      // width 13 it is 0xF8, which keeps the five pixels of the second byte. A width that is a
      // multiple of 8 skips this, since a shift by 8 would wipe a full byte.
      if (i == b.Stride() - 1 && b.width % 8) v &= static_cast<std::uint8_t>(0xFF << (8 - b.width % 8));
      rows[y * rowBytes + i] = v;
    }
  return rows;
}

Bitmap Inverted(const Bitmap& b) {
  Bitmap out = b;
  for (auto& byte : out.bits) byte = static_cast<std::uint8_t>(~byte);
  // Complementing also set the pad bits. They are cleared again so that the result can be compared
  // with ==, byte by byte, to a decoded picture whose pad bits are clear.
  if (b.width % 8)
    for (std::uint32_t y = 0; y < b.height; ++y)
      out.bits[std::size_t{y} * b.Stride() + b.Stride() - 1] &=
          static_cast<std::uint8_t>(0xFF << (8 - b.width % 8));
  return out;
}

HBITMAP MonoBitmap(const Bitmap& b) {
  const auto rows = WindowsRows(b, BitmapRow(b.width));
  // CreateBitmap copies the bits and expects rows padded to 16-bit words, top line first. The
  // vector may therefore go away on return; the caller owns the bitmap and deletes it.
  return CreateBitmap(static_cast<int>(b.width), static_cast<int>(b.height), 1, 1, rows.data());
}

// A 32-bit DIB section holding the picture in black and white.
HBITMAP ColourSection(const Bitmap& b) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(b.width);
  // A negative height makes the section top-down, so picture line y is also row y in memory.
  info.bmiHeader.biHeight = -static_cast<LONG>(b.height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) return nullptr;
  // The pixel memory belongs to the section and goes with DeleteObject. At 32 bits a pixel rows
  // need no padding, so pixel (x, y) is simply at y * width + x.
  auto* px = static_cast<std::uint32_t*>(bits);
  for (std::uint32_t y = 0; y < b.height; ++y)
    for (std::uint32_t x = 0; x < b.width; ++x)
      px[std::size_t{y} * b.width + x] = (b.Row(y)[x / 8] & (0x80 >> (x % 8))) ? 0x000000u : 0xFFFFFFu;
  return section;
}

// What PackedDib is to build, including headers that do not fit their block. The tests fill it by
// position, as in {40, 20, 1, 40, 0, false, -1}, so the order of the fields matters.
struct DibShape {
  LONG width = 0;
  LONG height = 0;  // negative: top-down
  WORD bitCount = 1;
  // 12 selects the short core header. Another value is only written into biSize: the block is
  // still laid out with a 40-byte header, which lets a test announce more than the block holds.
  DWORD headerSize = sizeof(BITMAPINFOHEADER);
  // A nonzero count is announced in the header, but no table is then put into the block.
  DWORD clrUsed = 0;
  bool whiteAtZero = false;       // a palette that calls bit 0 white
  std::ptrdiff_t sizeChange = 0;  // bytes added to (or cut from) the block
};

// A packed DIB in moveable global memory: header, two colour entries (or
// the table its bit count asks for), rows with the picture's Windows bits.
HGLOBAL PackedDib(const Bitmap& b, const DibShape& shape) {
  // A 1-bit DIB gets 2 entries, a 4-bit one 16 and an 8-bit one 256; deeper ones have no table,
  // nor does a shape that announces its own count.
  const std::size_t entries =
      shape.clrUsed ? 0 : (shape.bitCount <= 8 ? std::size_t{1} << shape.bitCount : 0);
  const std::size_t rowBytes =
      (static_cast<std::size_t>(shape.width < 0 ? 0 : shape.width) * shape.bitCount + 31) / 32 * 4;
  const std::size_t rows = static_cast<std::size_t>(shape.height < 0 ? -shape.height : shape.height);
  const std::size_t header = shape.headerSize == 12 ? 12 : sizeof(BITMAPINFOHEADER);
  // Worked out with signed numbers because sizeChange may be negative: a 40 x 20 1-bit DIB takes
  // 40 + 8 + 160 = 208 bytes, and a change of -1 makes it 207.
  const std::size_t size = static_cast<std::size_t>(
      static_cast<std::ptrdiff_t>(header + entries * 4 + rowBytes * rows) + shape.sizeChange);
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, size);
  auto* p = static_cast<std::uint8_t*>(GlobalLock(dib));
  // A nonzero filler, so parts that are not written below do not pass for zeroed fields or black
  // pixels.
  std::memset(p, 0xCC, size);
  if (shape.headerSize == 12) {
    // The core header's four 16-bit fields are packed in pairs after the 32-bit size, the first of
    // each pair in the low half, as little-endian memory wants it.
    const std::uint32_t core[3] = {
        12, static_cast<std::uint32_t>(shape.width) | (static_cast<std::uint32_t>(shape.height) << 16),
        1u | (std::uint32_t{shape.bitCount} << 16)};
    // A block cut shorter than its header gets only the part that fits, here and for the long
    // header below.
    std::memcpy(p, core, std::min<std::size_t>(12, size));
  } else {
    BITMAPINFOHEADER h{};
    h.biSize = shape.headerSize;
    h.biWidth = shape.width;
    h.biHeight = shape.height;
    h.biPlanes = 1;
    h.biBitCount = shape.bitCount;
    h.biClrUsed = shape.clrUsed;
    std::memcpy(p, &h, std::min(sizeof h, size));
    // Only the first two entries are set, and only when the block has room for them; a 4-bit or
    // 8-bit table keeps the filler in the rest.
    if (entries >= 2 && size >= header + 8) {
      const RGBQUAD black{0, 0, 0, 0}, white{255, 255, 255, 0};
      const RGBQUAD table[2] = {shape.whiteAtZero ? white : black, shape.whiteAtZero ? black : white};
      std::memcpy(p + header, table, sizeof table);
    }
    // Real pixels go in only for an uncut 1-bit block of the picture's width; other shapes keep
    // the filler, which is enough where the header alone leads to a refusal. The shape's height
    // must not exceed the picture's, since the lines are read from its rows.
    if (shape.bitCount == 1 && shape.sizeChange >= 0 && static_cast<std::uint32_t>(shape.width) == b.width) {
      const auto win = WindowsRows(b, rowBytes);
      std::uint8_t* bits = p + header + entries * 4;
      for (std::size_t k = 0; k < rows; ++k) {
        const std::size_t line = shape.height > 0 ? rows - 1 - k : k;
        std::memcpy(bits + k * rowBytes, win.data() + line * rowBytes, rowBytes);
      }
    }
  }
  GlobalUnlock(dib);
  return dib;
}

// The positive height asks for bottom-up rows, the only order the encoder's DIB input takes.
DibShape ShapeOf(const Bitmap& b) {
  return DibShape{static_cast<LONG>(b.width), static_cast<LONG>(b.height)};
}

enum class Source { MonoBitmap, ColourSection, Dib };

// Encodes the picture taken from a Windows image; the coded bytes, or none.
std::optional<Bytes> EncodeFrom(const Bitmap& picture, Source source, std::int16_t flags) {
  // JBIG_MEMORY has the coded bytes handed back through codedData and codedBytes of these options,
  // so `o` must outlive the handle.
  JbigOptions o = DefaultOptions(picture, static_cast<std::int16_t>(flags | JBIG_MEMORY));
  const JbigHandle h = jbigEncodeProlog(nullptr, &o);
  if (h == kJbigInvalidHandle) return std::nullopt;
  int result = -1;
  if (source == Source::Dib) {
    HGLOBAL dib = PackedDib(picture, ShapeOf(picture));
    result = jbigEncodeSetOrgDataFromWinDIB(h, dib);
    // Can be freed before encoding, because the call has copied the rows into the encoder's own
    // image. The same holds for the bitmap below.
    GlobalFree(dib);
  } else {
    HBITMAP bitmap = source == Source::MonoBitmap ? MonoBitmap(picture) : ColourSection(picture);
    result = jbigEncodeSetOrgDataFromWinBitmap(h, bitmap);
    DeleteObject(bitmap);
  }
  // Without an image jbigEncode is not called at all. On either failure the handle is still
  // closed, and the epilog's own result no longer matters.
  if (result != 0 || jbigEncode(h) != 0) {
    jbigEncodeEpilog(h);
    return std::nullopt;
  }
  // The epilog comes before the coded bytes are read: only after it succeeds are codedData and
  // codedBytes taken as final.
  if (jbigEncodeEpilog(h) != 0) return std::nullopt;
  Bytes coded(o.codedData, o.codedData + o.codedBytes);
  // The coded buffer comes from the process heap and is the caller's to free, hence the copy
  // first.
  HeapFree(GetProcessHeap(), 0, o.codedData);
  return coded;
}

const char* Name(Source s) {
  return s == Source::MonoBitmap      ? "monochrome bitmap"
         : s == Source::ColourSection ? "colour DIB section"
                                      : "DIB";
}

// A decoder over coded bytes held in a global block.
class Decoder {
 public:
  explicit Decoder(const Bytes& coded, std::int16_t flags = 0) : block_(coded) {
    options_ = block_.Options();
    // The flags the block's options already carry are kept; the test's flags, such as
    // JBIG_KEEP_POLARITY, are added to them.
    options_.flags = static_cast<std::int16_t>(options_.flags | flags);
    handle_ = jbigDecodeProlog(nullptr, &options_);
  }
  // The handle is closed here, before the members are destroyed, so the coded block and the
  // options are still there while the epilog runs.
  ~Decoder() {
    if (handle_ != kJbigInvalidHandle) jbigDecodeEpilog(handle_);
  }
  // A copy would close the same handle a second time.
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  JbigHandle handle() const { return handle_; }
  // The image the handle holds now, as a picture.
  Bitmap Current() const {
    JbigImage image{};
    // With no image yet the result is an empty Bitmap, which a test compares with Bitmap{} to show
    // that nothing was decoded.
    if (jbigDecodeGetImageAddress(handle_, &image) == -1) return {};
    Bitmap b = Blank(image.width, image.height);
    // Rows are found through the image's own stride, in signed arithmetic, and only the pixel
    // bytes are copied, so any padding of the library's rows stays out of the comparison.
    for (std::uint32_t y = 0; y < image.height; ++y)
      std::memcpy(b.bits.data() + std::size_t{y} * b.Stride(),
                  image.topRow + std::ptrdiff_t{y} * image.stride, b.Stride());
    return b;
  }

 private:
  // The block is declared before the options because they are made from it, and members are built
  // in this order.
  GlobalCopy block_;
  JbigOptions options_{};
  JbigHandle handle_ = kJbigInvalidHandle;
};

// A picture's 1-bit DIB rows, bottom-up, 1 = black (the library's own DIBs).
std::vector<std::uint8_t> DibRowsOf(const Bitmap& b) {
  // Unlike WindowsRows this does not complement the bits, and the padding is 0. Picture line y
  // lands in row height - 1 - y.
  const std::size_t rowBytes = DibRow(b.width);
  std::vector<std::uint8_t> rows(rowBytes * b.height, 0);
  for (std::uint32_t y = 0; y < b.height; ++y)
    std::memcpy(rows.data() + (b.height - 1 - y) * rowBytes, b.Row(y), b.Stride());
  return rows;
}

const Bitmap& Page() {
  // Rendered once, on first use, and shared by the tests.
  static const Bitmap page = TextPage(640, 480);
  return page;
}

}  // namespace

TEST(JbigWindowsInput, PicturesComeInWithTheirPolarity) {
  // A failed rendering shows up as a wrong width; stopping here keeps it from looking like a fault
  // of the encoder.
  ASSERT_EQ(Page().width, 640u) << "ImageMagick could not render the page";
  // Widths 13, 1 and 77 end inside a byte and need different padding in the two formats: 77 pixels
  // take 10 bytes in a bitmap row and 12 in a DIB row. A 640-pixel row needs none.
  const Bitmap pictures[] = {Noise(13, 7, 1), Noise(1, 1, 2), Black(1, 3), Noise(77, 40, 3, 0.2), Page()};
  for (const Bitmap& picture : pictures)
    for (Source source : {Source::MonoBitmap, Source::ColourSection, Source::Dib})
      for (std::int16_t flags : {std::int16_t{0}, std::int16_t{JBIG_KEEP_POLARITY}}) {
        SCOPED_TRACE(testing::Message() << Name(source) << " " << picture.width << " x " << picture.height
                                        << (flags ? " keeping polarity" : ""));
        const auto coded = EncodeFrom(picture, source, flags);
        ASSERT_TRUE(coded.has_value());
        // Under JBIG_KEEP_POLARITY the Windows bits go in as they are: the
        // black of a Windows image (0) becomes JBIG's white.
        EXPECT_EQ(Decode(nullptr, &*coded), flags ? Inverted(picture) : picture);
      }
}

// The bits past the width read as white to the coder, whatever the Windows
// image held there and whichever polarity applies.
TEST(JbigWindowsInput, PadBitsAreClearInEveryRow) {
  // Only the size of this picture is used; the pixels come from the white images made below.
  const Bitmap picture = Black(13, 5);
  for (Source source : {Source::MonoBitmap, Source::Dib})
    for (std::int16_t flags : {std::int16_t{0}, std::int16_t{JBIG_KEEP_POLARITY}}) {
      SCOPED_TRACE(testing::Message() << Name(source) << (flags ? " keeping polarity" : ""));
      JbigOptions o = DefaultOptions(picture, static_cast<std::int16_t>(flags | JBIG_MEMORY));
      const JbigHandle h = jbigEncodeProlog(nullptr, &o);
      ASSERT_NE(h, kJbigInvalidHandle);
      HGLOBAL dib = PackedDib(Blank(13, 5), ShapeOf(picture));  // white: 1 bits in Windows' polarity
      // Five rows of 2 bytes, all ones, so here the pad bits are 1 while PackedDib leaves them 0.
      // Between them the two sources cover both values.
      HBITMAP bitmap = CreateBitmap(13, 5, 1, 1, std::vector<std::uint8_t>(10, 0xFF).data());
      ASSERT_EQ(source == Source::Dib ? jbigEncodeSetOrgDataFromWinDIB(h, dib)
                                      : jbigEncodeSetOrgDataFromWinBitmap(h, bitmap),
                0);
      // Looks into the encoder's context before jbigEncode runs, while the rows are still as the
      // input call left them.
      const JbigContext* ctx = jbigCheckHandle(h, JBIG_ENCODER);
      for (std::uint32_t y = 0; y < 5; ++y) {
        // 13 pixels fill byte 0 and the top five bits of byte 1, which leaves 0x07 as padding. In
        // the default polarity FinishRow sets these bits and the inversion clears them; when
        // polarity is kept it clears them directly.
        EXPECT_EQ(ctx->current.rows[y][1] & 0x07, 0) << "row " << y;
        // The byte after the row. The inversion covers only the row's own 2 bytes, so the 0 that
        // FinishRow stored here stays.
        EXPECT_EQ(ctx->current.rows[y][2], 0) << "row " << y;
      }
      EXPECT_EQ(ctx->current.nextLine, 5u) << "every row was given";
      GlobalFree(dib);
      DeleteObject(bitmap);
      // Runs only to bring the handle to its regular end; the results are not part of this test.
      jbigEncode(h);
      jbigEncodeEpilog(h);
      HeapFree(GetProcessHeap(), 0, o.codedData);
    }
}

TEST(JbigWindowsInput, RefusesImagesItCannotTake) {
  // One handle goes through all the refusals and then takes a good DIB, which shows that a refusal
  // does not spoil it.
  const Bitmap picture = Noise(40, 20, 5);
  JbigOptions o = DefaultOptions(picture, JBIG_MEMORY);
  const JbigHandle h = jbigEncodeProlog(nullptr, &o);
  ASSERT_NE(h, kJbigInvalidHandle);

  // Widths 39 and 41 need 8-byte DIB rows just as 40 does, so the block's size gives nothing away
  // and only the comparison of the dimensions can refuse them.
  for (const auto& [dw, dh] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
    SCOPED_TRACE(testing::Message() << "size change " << dw << ", " << dh);
    const Bitmap other = Noise(40 + dw, 20 + dh, 6);
    HBITMAP bitmap = MonoBitmap(other);
    EXPECT_EQ(jbigEncodeSetOrgDataFromWinBitmap(h, bitmap), -1);
    DeleteObject(bitmap);
    HGLOBAL dib = PackedDib(other, ShapeOf(other));
    EXPECT_EQ(jbigEncodeSetOrgDataFromWinDIB(h, dib), -1);
    GlobalFree(dib);
  }

  // 8 bytes by 20 rows, 160 in all.
  const std::size_t rows = DibRow(40) * 20;
  struct Case {
    const char* what;
    DibShape shape;
  };
  // The cut blocks are measured from the regular 208 bytes. One byte short leaves 159 for 160
  // bytes of rows, "no rows" leaves the 48 bytes of header and table, and the last case leaves 20
  // bytes, half a header.
  const Case cases[] = {
      {"top-down rows", {40, -20}},
      {"4 bits per pixel", {40, 20, 4}},
      {"8 bits per pixel", {40, 20, 8}},
      {"a core header", {40, 20, 1, 12}},
      {"a header longer than the block", {40, 20, 1, 4096}},
      {"a colour table past the block", {40, 20, 1, 40, 0x40000000}},
      {"rows one byte short", {40, 20, 1, 40, 0, false, -1}},
      {"no rows at all", {40, 20, 1, 40, 0, false, -static_cast<std::ptrdiff_t>(rows)}},
      {"a block shorter than its header",
       {40, 20, 1, 40, 0, false, -static_cast<std::ptrdiff_t>(rows + 8 + 20)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HGLOBAL dib = PackedDib(picture, c.shape);
    EXPECT_EQ(jbigEncodeSetOrgDataFromWinDIB(h, dib), -1);
    GlobalFree(dib);
  }
  // Holds because the input calls make the image only after their checks of size and header have
  // passed.
  EXPECT_EQ(jbigCheckHandle(h, JBIG_ENCODER)->current.rows, nullptr)
      << "a refused input leaves no image behind";
  EXPECT_EQ(jbigEncodeSetOrgDataFromWinDIB(h, nullptr), -1);
  EXPECT_EQ(jbigEncodeSetOrgDataFromWinBitmap(h, nullptr), -1);

  // The colour table is not looked at: bit 0 is black even when the table
  // calls it white.
  DibShape reversed = ShapeOf(picture);
  reversed.whiteAtZero = true;
  HGLOBAL dib = PackedDib(picture, reversed);
  EXPECT_EQ(jbigEncodeSetOrgDataFromWinDIB(h, dib), 0);
  GlobalFree(dib);
  ASSERT_EQ(jbigEncode(h), 0);
  ASSERT_EQ(jbigEncodeEpilog(h), 0);
  const Bytes coded(o.codedData, o.codedData + o.codedBytes);
  HeapFree(GetProcessHeap(), 0, o.codedData);
  // The picture comes back as it was although the palette was swapped, so the palette had no say.
  EXPECT_EQ(Decode(nullptr, &coded), picture);

  // Only encoder handles take images.
  Decoder decoder(coded);
  // The bitmap has the right size, so the refusal is due to the kind of handle.
  HBITMAP bitmap = MonoBitmap(picture);
  EXPECT_EQ(jbigEncodeSetOrgDataFromWinBitmap(decoder.handle(), bitmap), -1);
  DeleteObject(bitmap);
}

TEST(JbigWindowsOutput, BitmapHoldsWindowsPolarity) {
  const auto coded = EncodeFrom(Page(), Source::Dib, 0);
  ASSERT_TRUE(coded.has_value());
  for (std::int16_t flags : {std::int16_t{0}, std::int16_t{JBIG_KEEP_POLARITY}}) {
    SCOPED_TRACE(flags ? "keeping polarity" : "default polarity");
    Decoder decoder(*coded, flags);
    HBITMAP bitmap = jbigDecodeToWinBitmap(decoder.handle(), -1);
    ASSERT_NE(bitmap, JBIG_INVALID_BITMAP);
    BITMAP record{};
    // On success GetObject returns the number of bytes it stored, here the size of the whole
    // record.
    ASSERT_EQ(GetObjectA(bitmap, sizeof record, &record), static_cast<int>(sizeof record));
    EXPECT_EQ(record.bmWidth, 640);
    EXPECT_EQ(record.bmHeight, 480);
    EXPECT_EQ(record.bmBitsPixel, 1);
    EXPECT_EQ(record.bmPlanes, 1);
    // 640 / 8 = 80, already a whole number of 16-bit words.
    EXPECT_EQ(record.bmWidthBytes, 80);

    // Read back as a 1-bit DIB, whose colour table says 0 = black.
    std::vector<std::uint8_t> infoBlock(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(infoBlock.data());
    // The negative height asks GetDIBits for top-down rows, the order in which WindowsRows lays
    // out the expected ones.
    info->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 640, -480, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<std::uint8_t> bits(DibRow(640) * 480);
    HDC dc = CreateCompatibleDC(nullptr);
    // Returns the number of lines read. The bitmap must not be selected into a device context
    // during the call, and the info block needs room for the two colours it fills in.
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 480, bits.data(), info, DIB_RGB_COLORS), 480);
    DeleteDC(dc);
    DeleteObject(bitmap);
    // When polarity is kept, the bitmap holds JBIG's bits as they are, 1 for black, which Windows
    // reads as white: the picture is seen inverted.
    const Bitmap expected = flags ? Inverted(Page()) : Page();
    EXPECT_EQ(bits, WindowsRows(expected, DibRow(640)));
    // Making a bitmap in Windows' polarity must leave the decoder's own image in JBIG's, as a
    // later layer builds on it.
    EXPECT_EQ(decoder.Current(), Page()) << "the decoded image keeps 1 for black";
    EXPECT_EQ(jbigDecodeGetDecodedBytes(decoder.handle()), static_cast<int>(coded->size() - 20 - 18))
        << "the stripe data of the one layer, without header and trailer";
  }
}

// The decoder only moves up: a layer at or below the last one decoded is
// refused; a layer above the top decodes up to the top.
TEST(JbigWindowsOutput, LayersOnlyMoveUp) {
  const auto coded = EncodeFrom(Noise(33, 17, 4), Source::MonoBitmap, 0);
  ASSERT_TRUE(coded.has_value());
  {
    Decoder decoder(*coded);
    EXPECT_EQ(jbigDecodeGetDecodedBytes(decoder.handle()), -1) << "nothing decoded yet";
    HBITMAP first = jbigDecodeToWinBitmap(decoder.handle(), 0);
    ASSERT_NE(first, JBIG_INVALID_BITMAP);
    DeleteObject(first);
    EXPECT_GT(jbigDecodeGetDecodedBytes(decoder.handle()), 0);
    // Layer 0 has been used up. The refusal also sets the byte count back to -1, so the count
    // belongs to the last request and not to the last success.
    EXPECT_EQ(jbigDecodeToWinBitmap(decoder.handle(), 0), JBIG_INVALID_BITMAP);
    EXPECT_EQ(jbigDecodeGetDecodedBytes(decoder.handle()), -1);
    // -1 asks for the next layer, and a one-layer file has none after layer 0.
    EXPECT_EQ(jbigDecodeToWinBitmap(decoder.handle(), -1), JBIG_INVALID_BITMAP);
    EXPECT_EQ(jbigDecodeToWinDIB(decoder.handle(), -1), JBIG_INVALID_DIB);
  }
  {
    // A fresh decoder is needed, since the one above has reached its top layer.
    Decoder decoder(*coded);
    HGLOBAL dib = jbigDecodeToWinDIB(decoder.handle(), 5);
    ASSERT_NE(dib, JBIG_INVALID_DIB);
    GlobalFree(dib);
  }
  EXPECT_EQ(jbigDecodeToWinBitmap(kJbigInvalidHandle, -1), JBIG_INVALID_BITMAP);
  EXPECT_EQ(jbigDecodeToWinDIB(0, -1), JBIG_INVALID_DIB);
}

TEST(JbigWindowsOutput, DibIsBottomUpWithItsPalette) {
  const Bitmap picture = Noise(45, 31, 8, 0.3);
  const auto coded = EncodeFrom(picture, Source::MonoBitmap, 0);
  ASSERT_TRUE(coded.has_value());
  for (std::int16_t flags : {std::int16_t{0}, std::int16_t{JBIG_KEEP_POLARITY}}) {
    SCOPED_TRACE(flags ? "keeping polarity" : "default polarity");
    Decoder decoder(*coded, flags);
    HGLOBAL dib = jbigDecodeToWinDIB(decoder.handle(), -1);
    ASSERT_NE(dib, JBIG_INVALID_DIB);
    const std::size_t rowsBytes = DibRow(45) * 31;
    // 40 bytes of header, 8 of colour table and 31 rows of 8 bytes: 296 in all. The pixels thus
    // start at offset 48.
    ASSERT_EQ(GlobalSize(dib), sizeof(BITMAPINFOHEADER) + 8 + rowsBytes);
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(dib));
    BITMAPINFOHEADER h;
    std::memcpy(&h, p, sizeof h);
    EXPECT_EQ(h.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(h.biWidth, 45);
    EXPECT_EQ(h.biHeight, 31);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 1);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, 0u);
    // Zero means the full table for the bit count, two entries here.
    EXPECT_EQ(h.biClrUsed, 0u);
    const std::uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0}, black[4] = {0, 0, 0, 0};
    // When polarity is kept the two entries swap places, while the pixel bits below are the same
    // in both runs.
    EXPECT_EQ(std::memcmp(p + 40, flags ? black : white, 4), 0) << "entry 0";
    EXPECT_EQ(std::memcmp(p + 44, flags ? white : black, 4), 0) << "entry 1";
    // The bits are JBIG's own (1 = black) either way; the palette colours them.
    EXPECT_EQ(std::vector<std::uint8_t>(p + 48, p + 48 + rowsBytes), DibRowsOf(picture));
    GlobalUnlock(dib);

    if (!flags) {
      // Taken back as input, bit 0 is black again: the picture comes back inverted.
      JbigOptions o = DefaultOptions(picture, JBIG_MEMORY);
      const JbigHandle h2 = jbigEncodeProlog(nullptr, &o);
      ASSERT_EQ(jbigEncodeSetOrgDataFromWinDIB(h2, dib), 0);
      ASSERT_EQ(jbigEncode(h2), 0);
      ASSERT_EQ(jbigEncodeEpilog(h2), 0);
      const Bytes again(o.codedData, o.codedData + o.codedBytes);
      HeapFree(GetProcessHeap(), 0, o.codedData);
      // The DIB marks black with 1 and says so in its palette, but the encoder's input ignores the
      // palette and takes 0 as black.
      EXPECT_EQ(Decode(nullptr, &again), Inverted(picture));
    }
    GlobalFree(dib);
  }
}

TEST(JbigWindowsOutput, DibitsHeaderWithoutDecoding) {
  const Bitmap picture = Noise(45, 31, 9);
  const auto coded = EncodeFrom(picture, Source::Dib, 0);
  ASSERT_TRUE(coded.has_value());
  for (std::int16_t flags : {std::int16_t{0}, std::int16_t{JBIG_KEEP_POLARITY}}) {
    Decoder decoder(*coded, flags);
    // Filled with a pattern so that a call that should write nothing can be told from one that
    // writes zeros.
    std::vector<std::uint8_t> infoBlock(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD), 0xAB);
    auto* info = reinterpret_cast<BITMAPINFO*>(infoBlock.data());
    // Layer -1 names the last layer decoded: there is none yet.
    EXPECT_EQ(jbigDecodeToWinDIBits(decoder.handle(), nullptr, info, -1), 0);
    EXPECT_EQ(infoBlock, std::vector<std::uint8_t>(infoBlock.size(), 0xAB)) << "no layer, no header";
    // The result counts lines written, so it is 0 for a header-only call too. Success shows only
    // in the header, checked next.
    EXPECT_EQ(jbigDecodeToWinDIBits(decoder.handle(), nullptr, info, 0), 0);
    const BITMAPINFOHEADER expected{sizeof(BITMAPINFOHEADER), 45, 31, 1, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&info->bmiHeader, &expected, sizeof expected), 0);
    const std::uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0}, black[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&info->bmiColors[0], flags ? black : white, 4), 0);
    // Reached by its byte offset, 40 + 4, because BITMAPINFO declares room for a single colour
    // entry.
    EXPECT_EQ(std::memcmp(infoBlock.data() + 44, flags ? white : black, 4), 0);
    EXPECT_EQ(jbigDecodeGetDecodedBytes(decoder.handle()), -1) << "nothing was decoded";
    // Asking for the header alone leaves the handle without an image.
    EXPECT_EQ(decoder.Current(), Bitmap{});
  }
}

TEST(JbigWindowsOutput, DibitsWritesTheRowsItReports) {
  const Bitmap picture = Noise(45, 31, 10, 0.4);
  const auto coded = EncodeFrom(picture, Source::Dib, 0);
  ASSERT_TRUE(coded.has_value());
  const std::size_t rowBytes = DibRow(45);
  const std::vector<std::uint8_t> bottomUp = DibRowsOf(picture);

  struct Case {
    const char* what;
    LONG height;
    int written;
  };
  for (const Case& c : {Case{"the image's size", 31, 31}, Case{"a taller DIB", 36, 31},
                        Case{"a shorter DIB", 20, 20}, Case{"top-down rows", -31, 31}}) {
    SCOPED_TRACE(c.what);
    // Each case needs its own decoder, because writing the rows uses up the only layer.
    Decoder decoder(*coded);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 45, c.height, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
    const std::size_t rows = static_cast<std::size_t>(c.height < 0 ? -c.height : c.height);
    // The filler shows which rows the call left alone.
    std::vector<std::uint8_t> bits(rowBytes * rows, 0xEE);
    EXPECT_EQ(jbigDecodeToWinDIBits(decoder.handle(), bits.data(), &info, -1), c.written);
    for (std::size_t r = 0; r < rows; ++r) {
      // Picture line of DIB row r, or none when the row lies outside the picture.
      const std::ptrdiff_t line =
          c.height < 0 ? static_cast<std::ptrdiff_t>(r)
                       : static_cast<std::ptrdiff_t>(rows) - 1 - static_cast<std::ptrdiff_t>(r);
      const std::vector<std::uint8_t> got(bits.begin() + r * rowBytes, bits.begin() + (r + 1) * rowBytes);
      if (line >= c.written) {
        EXPECT_EQ(got, std::vector<std::uint8_t>(rowBytes, 0xEE)) << "row " << r << " is not the image's";
      } else {
        const std::size_t from = (picture.height - 1 - line) * rowBytes;
        EXPECT_EQ(got, std::vector<std::uint8_t>(bottomUp.begin() + from, bottomUp.begin() + from + rowBytes))
            << "row " << r;
      }
    }
  }
}

// Deeper destinations are not written, so they are refused, and before the
// layer is used up: the caller can ask again for one bit per pixel.
TEST(JbigWindowsOutput, DibitsRefusesWhatItCannotWrite) {
  const auto coded = EncodeFrom(Noise(16, 8, 11), Source::Dib, 0);
  ASSERT_TRUE(coded.has_value());
  Decoder decoder(*coded);
  // Big enough for the deepest case, 16 x 8 pixels of 4 bytes.
  std::vector<std::uint8_t> bits(16 * 8 * 4, 0x77);
  struct Case {
    DWORD size;
    WORD bitCount;
    LONG width, height;
  };
  for (const Case& c :
       {Case{40, 4, 16, 8}, Case{40, 8, 16, 8}, Case{40, 16, 16, 8}, Case{40, 24, 16, 8}, Case{40, 32, 16, 8},
        Case{40, 2, 16, 8}, Case{12, 1, 16, 8}, Case{40, 1, 0, 8}, Case{40, 1, 16, 0}}) {
    SCOPED_TRACE(testing::Message() << c.size << "-byte header, " << c.bitCount << " bits, " << c.width
                                    << " x " << c.height);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{c.size, c.width, c.height, 1, c.bitCount, BI_RGB, 0, 0, 0, 0, 0};
    EXPECT_EQ(jbigDecodeToWinDIBits(decoder.handle(), bits.data(), &info, -1), 0);
  }
  EXPECT_EQ(bits, std::vector<std::uint8_t>(bits.size(), 0x77));
  // Together with the untouched buffer this shows that the header is judged before any decoding
  // starts.
  EXPECT_EQ(jbigDecodeGetDecodedBytes(decoder.handle()), -1) << "no layer was used up";
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 16, 8, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  // The same handle still has its layer and now delivers all 8 lines.
  EXPECT_EQ(jbigDecodeToWinDIBits(decoder.handle(), bits.data(), &info, -1), 8);
  // Bits without a header, and below a bad handle, give 0 lines.
  EXPECT_EQ(jbigDecodeToWinDIBits(decoder.handle(), bits.data(), nullptr, -1), 0);
  EXPECT_EQ(jbigDecodeToWinDIBits(kJbigInvalidHandle, bits.data(), &info, -1), 0);
}

// Without bits the layer argument names a layer by number, so the size of
// a layer not yet decoded can be had. A file of four layers whose stripes
// are empty is enough for the header.
TEST(JbigWindowsOutput, DibitsHeaderOfALowerLayer) {
  Bytes file = {0, 3, 1, 0, 0, 0, 0x06, 0xC0, 0, 0, 0x09, 0x23, 0, 0, 0, 8, 8, 0, 0x08, 0x48};
  // Rounds up: 2402 / 64 = 37 stripes. Each layer has the same number, so the loop appends 4 * 37
  // = 148 empty ones.
  const std::uint32_t stripes = (2339 + 63) / 64;
  for (std::uint32_t i = 0; i < 4 * stripes; ++i) {
    file.push_back(0xFF);
    file.push_back(0x02);
  }
  Decoder decoder(file);
  ASSERT_NE(decoder.handle(), kJbigInvalidHandle);
  std::vector<std::uint8_t> infoBlock(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(infoBlock.data());
  EXPECT_EQ(jbigDecodeToWinDIBits(decoder.handle(), nullptr, info, 0), 0);
  // Three halvings below the top: 1728, 864, 432, 216.
  EXPECT_EQ(info->bmiHeader.biWidth, 216);
  // An odd height rounds up when halved: 2339, 1170, 585, 293.
  EXPECT_EQ(info->bmiHeader.biHeight, 293);
  EXPECT_EQ(jbigDecodeToWinDIBits(decoder.handle(), nullptr, info, 3), 0);
  EXPECT_EQ(info->bmiHeader.biWidth, 1728);
  EXPECT_EQ(info->bmiHeader.biHeight, 2339);
}

namespace {

// A picture coded with D differential layers; the image of every layer as
// the encoder made it, lowest first.
struct Layered {
  // Both members stay empty when the coding fails; the tests notice by the number of layers.
  Bytes coded;
  std::vector<Bitmap> layers;
};

Layered EncodeLayers(const Bitmap& picture, int d, Source source) {
  Layered out;
  JbigOptions o{};
  jbigEncodeCreatDefaultOptions(&o, picture.width, picture.height, d, JBIG_MEMORY);
  const JbigHandle h = jbigEncodeProlog(nullptr, &o);
  if (h == kJbigInvalidHandle) return out;
  // Both images are made whatever the source, which keeps the clean-up in one place. They can go
  // right after the call, which copies the pixels.
  HGLOBAL dib = PackedDib(picture, ShapeOf(picture));
  HBITMAP bitmap = MonoBitmap(picture);
  const int given = source == Source::Dib ? jbigEncodeSetOrgDataFromWinDIB(h, dib)
                                          : jbigEncodeSetOrgDataFromWinBitmap(h, bitmap);
  GlobalFree(dib);
  DeleteObject(bitmap);
  std::vector<Bitmap> layers = {picture};
  bool ok = given == 0;
  // Layers are coded from the top down, one jbigEncode call each, so d = 3 takes four calls.
  for (int layer = d; ok && layer >= 0; --layer) {
    ok = jbigEncode(h) == 0;
    JbigImage reduced{};
    // After a differential layer is coded, the handle holds the reduced image that the next call
    // will code. Layer 0 has nothing below it, so no image is fetched then.
    if (ok && layer > 0 && jbigEncodeGetImageAddress(h, &reduced) != -1) {
      Bitmap b = Blank(reduced.width, reduced.height);
      for (std::uint32_t y = 0; y < reduced.height; ++y)
        std::memcpy(b.bits.data() + std::size_t{y} * b.Stride(),
                    reduced.topRow + std::ptrdiff_t{y} * reduced.stride, b.Stride());
      // Inserted in front, since the lower layers come later and the list runs from the lowest up.
      layers.insert(layers.begin(), b);
    }
  }
  // The epilog stands first in the condition so that the handle is closed even when an earlier
  // step failed.
  if (jbigEncodeEpilog(h) != 0 || !ok) return out;
  out.coded.assign(o.codedData, o.codedData + o.codedBytes);
  HeapFree(GetProcessHeap(), 0, o.codedData);
  out.layers = std::move(layers);
  return out;
}

// A bitmap's pixels as a picture (1 = black).
Bitmap PictureOf(HBITMAP bitmap) {
  BITMAP record{};
  if (GetObjectA(bitmap, sizeof record, &record) == 0) return {};
  const auto w = static_cast<std::uint32_t>(record.bmWidth), h = static_cast<std::uint32_t>(record.bmHeight);
  std::vector<std::uint8_t> infoBlock(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(infoBlock.data());
  // Top-down again, so that row y read back is picture line y.
  info->bmiHeader = BITMAPINFOHEADER{
      sizeof(BITMAPINFOHEADER), record.bmWidth, -record.bmHeight, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> bits(DibRow(w) * h);
  HDC dc = CreateCompatibleDC(nullptr);
  const int lines = GetDIBits(dc, bitmap, 0, h, bits.data(), info, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (lines != static_cast<int>(h)) return {};
  // Windows' 0 = black turned into 1 = black, pad bits clear.
  Bitmap windows = Blank(w, h);
  for (std::uint32_t y = 0; y < h; ++y)
    std::memcpy(windows.bits.data() + std::size_t{y} * windows.Stride(), bits.data() + y * DibRow(w),
                windows.Stride());
  // Also clears the pad bits, without which == against a layer's image could fail on bits outside
  // the picture.
  return Inverted(windows);
}

}  // namespace

// Layer -1 steps one layer up per call; each bitmap is that layer's image.
TEST(JbigWindowsLayers, NextLayerStepsUpToTheTop) {
  // Odd dimensions make the halving round up on the way down: 333, 167, 84, 42 wide and 251, 126,
  // 63, 32 high.
  const Bitmap picture = TextPage(333, 251);
  ASSERT_EQ(picture.width, 333u);
  for (Source source : {Source::MonoBitmap, Source::Dib}) {
    SCOPED_TRACE(Name(source));
    const Layered coded = EncodeLayers(picture, 3, source);
    ASSERT_EQ(coded.layers.size(), 4u);
    EXPECT_EQ(coded.layers.back(), picture);
    // A single decoder serves the whole loop, as each layer is built on the one before.
    Decoder decoder(coded.coded);
    for (int layer = 0; layer <= 3; ++layer) {
      HBITMAP bitmap = jbigDecodeToWinBitmap(decoder.handle(), -1);
      ASSERT_NE(bitmap, JBIG_INVALID_BITMAP) << "layer " << layer;
      EXPECT_EQ(PictureOf(bitmap), coded.layers[layer]) << "layer " << layer;
      DeleteObject(bitmap);
      EXPECT_GT(jbigDecodeGetDecodedBytes(decoder.handle()), 0);
    }
    // The four layers are used up, so a fifth request has nothing to decode.
    EXPECT_EQ(jbigDecodeToWinBitmap(decoder.handle(), -1), JBIG_INVALID_BITMAP);
  }
}

// A layer by number decodes every layer up to it and reports their bytes
// together; without bits, the layer number only names a size.
TEST(JbigWindowsLayers, LayerByNumberDecodesTheLayersBelow) {
  const Layered coded = EncodeLayers(Noise(97, 61, 12, 0.1), 2, Source::Dib);
  ASSERT_EQ(coded.layers.size(), 3u);
  std::int64_t one = 0, two = 0;
  {
    // This decoder takes the two layers one at a time to learn the size of each; a second one then
    // takes them in a single call.
    Decoder decoder(coded.coded);
    HGLOBAL first = jbigDecodeToWinDIB(decoder.handle(), 0);
    ASSERT_NE(first, JBIG_INVALID_DIB);
    GlobalFree(first);
    one = jbigDecodeGetDecodedBytes(decoder.handle());
    HGLOBAL second = jbigDecodeToWinDIB(decoder.handle(), 1);
    ASSERT_NE(second, JBIG_INVALID_DIB);
    GlobalFree(second);
    // Counts layer 1 alone, because the number covers the last request and does not add up over
    // the handle's life.
    two = jbigDecodeGetDecodedBytes(decoder.handle());
  }
  Decoder decoder(coded.coded);
  std::vector<std::uint8_t> infoBlock(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(infoBlock.data());
  EXPECT_EQ(jbigDecodeToWinDIBits(decoder.handle(), nullptr, info, 1), 0);
  // Layer 1 of a 97 x 61 picture with two differential layers is one halving down: 49 x 31.
  EXPECT_EQ(info->bmiHeader.biWidth, 49);
  EXPECT_EQ(info->bmiHeader.biHeight, 31);
  std::vector<std::uint8_t> bits(DibRow(49) * 31);
  // The header filled in by the call before serves as the description of the target: 49 x 31, one
  // bit, bottom-up.
  EXPECT_EQ(jbigDecodeToWinDIBits(decoder.handle(), bits.data(), info, 1), 31);
  EXPECT_EQ(jbigDecodeGetDecodedBytes(decoder.handle()), one + two) << "layers 0 and 1 together";
  EXPECT_EQ(bits, DibRowsOf(coded.layers[1]));
  EXPECT_EQ(jbigDecodeToWinDIBits(decoder.handle(), nullptr, info, -1), 0);
  EXPECT_EQ(info->bmiHeader.biWidth, 49) << "-1 names the last layer decoded";
  EXPECT_EQ(jbigDecodeToWinDIBits(decoder.handle(), bits.data(), info, 1), 0) << "the decoder only moves up";
  // The refused request before this has not spoiled the handle: it goes on from layer 1 to layer
  // 2, the top.
  HBITMAP top = jbigDecodeToWinBitmap(decoder.handle(), 7);
  ASSERT_NE(top, JBIG_INVALID_BITMAP) << "a layer above the top decodes up to the top";
  EXPECT_EQ(PictureOf(top), coded.layers[2]);
  DeleteObject(top);
}

// Once a differential layer has reduced the image, a Windows image of the
// full size has nowhere to go, and neither have rows from a buffer: all are
// refused, and the reduced image that the next layer codes is left as it is.
TEST(JbigWindowsLayers, NoInputIntoAReducedImage) {
  const Bitmap picture = Noise(40, 30, 13);
  JbigOptions o{};
  jbigEncodeCreatDefaultOptions(&o, 40, 30, 1, JBIG_MEMORY);
  const JbigHandle h = jbigEncodeProlog(nullptr, &o);
  ASSERT_NE(h, kJbigInvalidHandle);
  HGLOBAL dib = PackedDib(picture, ShapeOf(picture));
  ASSERT_EQ(jbigEncodeSetOrgDataFromWinDIB(h, dib), 0);
  // Codes the differential layer, after which the handle holds the reduced image for the second
  // call.
  ASSERT_EQ(jbigEncode(h), 0);
  JbigImage reduced{};
  ASSERT_NE(jbigEncodeGetImageAddress(h, &reduced), -1);
  // Takes the rows as one run from the first line on, which needs a positive stride.
  const auto rows_of = [](const JbigImage& im) {
    return Bytes(im.topRow, im.topRow + static_cast<std::size_t>(im.stride) * im.height);
  };
  // A copy is needed because `reduced` only points at the encoder's memory; comparing it later
  // with itself would show nothing.
  const Bytes reduced_before = rows_of(reduced);

  // The very DIB that was accepted above, so the refusal comes from the state of the encoder, not
  // from the input.
  EXPECT_EQ(jbigEncodeSetOrgDataFromWinDIB(h, dib), -1);
  HBITMAP bitmap = MonoBitmap(picture);
  EXPECT_EQ(jbigEncodeSetOrgDataFromWinBitmap(h, bitmap), -1);
  DeleteObject(bitmap);
  GlobalFree(dib);
  JbigImage rows{picture.width,
                 picture.height,
                 static_cast<std::int32_t>(picture.Stride()),
                 1,
                 0,
                 0,
                 const_cast<std::uint8_t*>(picture.bits.data())};
  EXPECT_EQ(jbigEncodeSetOrgDataFromRect(h, &rows), -1);
  // Reads the same memory once more, through the address fetched before the refused calls.
  EXPECT_EQ(rows_of(reduced), reduced_before);

  // The second and last call codes the reduced image, so the encoder can still finish normally
  // after the refusals.
  ASSERT_EQ(jbigEncode(h), 0);
  ASSERT_EQ(jbigEncodeEpilog(h), 0);
  HeapFree(GetProcessHeap(), 0, o.codedData);
}
