/*
 * Holds one page image for the document's views and keeps track of who must free its pixels.
 * SetPageImage takes a driver's page record and SetImageInfo a buffer from AllocImageBuffer; both
 * drop the old image, check the layout, widen 4-bit grey and then show the page. m_Image describes
 * the pixels shown, while m_PageRecord keeps the driver's record as long as those pixels are the
 * driver's, because ReleaseImage needs it. Rotating puts a buffer of the document's own in place
 * of either kind. The rotate command handlers take ViewsLock; the methods they call do not.
 */
#include "app/document/test_doc.h"

#include "app/application/test_app.h"
#include "app/application/views_lock.h"
#include "app/res/command_ids.h"
#include "app/view/test_view.h"
#include "image/raster/pixel_rows.h"

#include "image/raster/rotate.h"

#include <dib/row_stride.h>
#include <cstring>

namespace {

constexpr std::int32_t kDefaultResolution = 200;

std::int32_t ResolutionOrDefault(std::int32_t dpi) {
  return dpi == 0 ? kDefaultResolution : dpi;
}

// The bytes a row of the given layout takes when packed as delivered (4-bit
// grey two pixels per byte).
std::int64_t PackedRowBytes(std::int64_t width, std::int64_t samples, std::int64_t bits) {
  // Adding 7 rounds up to whole bytes: 5 pixels of 4-bit grey are 20 bits, and 27 / 8 gives 3
  // bytes.
  return (width * samples * bits + 7) / 8;
}

// True when rows of `stride` bytes hold `width` packed pixels and the whole
// image fits the size limit.
bool IsLayoutUsable(const ImageDesc& image) {
  if (image.samplesPerPixel <= 0 || image.bitsPerSample <= 0) return false;
  if (!IsImageSizeAcceptable(image.width, image.height, image.bytesPerRow)) return false;
  // Padding may make a row longer than its pixels, never shorter: 10 colour pixels of 24 bits need
  // 30 bytes, so 32 passes and 28 fails.
  return image.bytesPerRow >= PackedRowBytes(image.width, image.samplesPerPixel, image.bitsPerSample);
}

bool IsFourBitGrey(const ImageDesc& image) {
  return image.samplesPerPixel == 1 && image.bitsPerSample == 4;
}

// Widens packed 4-bit grey into a new buffer of a byte per pixel (value x
// 17); null when the memory cannot be had.
std::uint8_t* WidenFourBit(const ImageDesc& packed, std::int32_t* stride) {
  *stride = static_cast<std::int32_t>(ImageRowBytes(packed.width, 1, 4));
  // The size is checked again because widening lengthens the rows: 5 pixels grow from 3 packed
  // bytes to a stride of 8, so an image within the limit when packed may exceed it here.
  if (!IsImageSizeAcceptable(packed.width, packed.height, *stride)) return nullptr;
  std::uint8_t* wide = AllocImageBuffer(std::int64_t{*stride} * packed.height);
  if (wide) Expand4BitImage(wide, *stride, packed.pixels, packed.bytesPerRow, packed.width, packed.height);
  return wide;
}

// Calls fn for each attached CTestView; views of another class are skipped by the cast.
template <class Fn>
void ForEachView(const CTestDoc& document, Fn fn) {
  POSITION position = document.GetFirstViewPosition();
  while (position) {
    if (auto* view = dynamic_cast<CTestView*>(document.GetNextView(position))) fn(*view);
  }
}

}  // namespace

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
ON_COMMAND(ID_ROTATE_LEFT, OnRotateLeft)
ON_COMMAND(ID_ROTATE_RIGHT, OnRotateRight)
ON_UPDATE_COMMAND_UI(ID_ROTATE_LEFT, OnUpdateRotate)
ON_UPDATE_COMMAND_UI(ID_ROTATE_RIGHT, OnUpdateRotate)
END_MESSAGE_MAP()

CTestDoc::CTestDoc() = default;

CTestDoc::~CTestDoc() {
  ClearImage();
}

BOOL CTestDoc::OnNewDocument() {
  return CDocument::OnNewDocument();
}

BOOL CTestDoc::OnOpenDocument(LPCSTR) {
  // Reports success without reading the path, since the image comes in through SetPageImage or
  // SetImageInfo.
  return TRUE;
}

void CTestDoc::Serialize(CArchive&) {}

void CTestDoc::CalcStride(ImageDesc* image) {
  const std::int64_t stride = ImageRowBytes(image->width, image->samplesPerPixel, image->bitsPerSample);
  // ImageRowBytes gives -1 for sample counts other than 1 and 3; the row length then stays as it
  // was.
  if (stride >= 0) image->bytesPerRow = static_cast<std::int32_t>(stride);
}

// Clears the record after the release, so the same pixels cannot be handed back a second time.
void CTestDoc::HandBackDriverPixels() {
  CScanner* scanner = GetAppScanner();
  if (scanner && m_PageRecord.pixels) scanner->ReleaseImage(&m_PageRecord);
  m_PageRecord = PageRecord{};
}

// The owner field decides where the pixels go. Resetting the whole description also clears the
// label and hasImage, which makes a second call harmless.
void CTestDoc::ClearImage() {
  if (m_Image.hasImage) {
    if (m_Image.owner == kImageDriverPixels) {
      HandBackDriverPixels();
    } else {
      FreeImageBuffer(m_Image.pixels);
    }
  }
  m_Image = ImageDesc{};
}

// False for 4-bit grey alone, because that layout is copied into a widened buffer and the driver's
// pixels are not kept.
bool CTestDoc::KeepsDriverPixels(const PageRecord& record) {
  return !(record.samplesPerPixel == 1 && record.bitsPerSample == 4);
}

int CTestDoc::SetPageImage(LPCSTR title, const PageRecord* record) {
  // Taking the driver page it holds again keeps it: handing it back first
  // would leave the document with pixels the driver has freed.
  const bool same_page =
      record && m_Image.hasImage && m_Image.owner == kImageDriverPixels && record->pixels == m_Image.pixels;
  if (same_page) {
    m_Image = ImageDesc{};
    m_PageRecord = PageRecord{};
  } else {
    ClearImage();
  }
  // A null record therefore serves to empty the document, with -1 as the result.
  if (!record) return -1;
  // Copied before the checks, because HandBackDriverPixels releases through m_PageRecord and a
  // refused page must go back too.
  m_PageRecord = *record;

  ImageDesc page{};
  page.width = record->width;
  page.height = record->height;
  page.samplesPerPixel = record->samplesPerPixel;
  page.bitsPerSample = record->bitsPerSample;
  page.bytesPerRow = record->bytesPerRow;
  page.pixels = record->pixels;
  page.xResolution = ResolutionOrDefault(record->xResolution);
  page.yResolution = ResolutionOrDefault(record->yResolution);

  // A widened 4-bit page leaves the driver's pixels to the caller; any other
  // page is the document's to hand back, also when it cannot be shown.
  const bool four_bit = !KeepsDriverPixels(*record);
  if (!page.pixels || !IsLayoutUsable(page)) {
    if (!four_bit) HandBackDriverPixels();
    m_PageRecord = PageRecord{};
    return -1;
  }
  if (four_bit) {
    std::int32_t stride = 0;
    std::uint8_t* wide = WidenFourBit(page, &stride);
    // The driver's pixels stay with the caller here, so the copy is dropped, or a later release
    // would hand them back from the document as well.
    m_PageRecord = PageRecord{};
    if (!wide) return -2;
    page.owner = kImageOwnBuffer;
    page.bytesPerRow = stride;
    page.pixels = wide;
  } else {
    page.owner = kImageDriverPixels;
    if (page.samplesPerPixel == 3 && page.bitsPerSample == 8) {
      SwapRgbImage(page.pixels, page.bytesPerRow, page.pixels, page.bytesPerRow, page.width, page.height);
    }
  }
  page.hasImage = 1;
  // Set only once nothing can fail any more, so each error return leaves the document empty.
  m_Image = page;
  if (title) SetTitle(title);
  ShowInViews(true);
  return 0;
}

// Takes over the caller's buffer: it is kept on success and freed when the layout is refused or
// widening fails. A description with another owner is refused with its pixels untouched. The
// buffer must not be the one this document already holds, since ClearImage frees that first.
int CTestDoc::SetImageInfo(LPCSTR title, const ImageDesc* image) {
  ClearImage();
  if (!image || image->owner != kImageOwnBuffer) return -1;
  ImageDesc held = *image;
  held.label[sizeof held.label - 1] = '\0';
  if (!held.pixels) return -1;
  if (!IsLayoutUsable(held)) {
    FreeImageBuffer(held.pixels);
    return -1;
  }
  if (IsFourBitGrey(held)) {
    std::int32_t stride = 0;
    std::uint8_t* wide = WidenFourBit(held, &stride);
    // The packed buffer is freed whether or not widening worked, as it already belongs to the
    // document.
    FreeImageBuffer(held.pixels);
    if (!wide) return -2;
    held.bytesPerRow = stride;
    held.pixels = wide;
  }
  held.xResolution = ResolutionOrDefault(held.xResolution);
  held.yResolution = ResolutionOrDefault(held.yResolution);
  held.hasImage = 1;
  m_Image = held;
  if (title) SetTitle(title);
  ShowInViews(true);
  return 0;
}

// Copies the description but not the pixels: the pointer is good only until the image is cleared,
// replaced or rotated.
void CTestDoc::GetImageInfo(ImageDesc* image) const {
  if (image) *image = m_Image;
}

void CTestDoc::SetLabel(LPCSTR text) {
  std::memset(m_Image.label, 0, sizeof m_Image.label);
  // At most 127 characters are copied into the zeroed field, so the last byte remains the
  // terminator.
  if (text) std::strncpy(m_Image.label, text, sizeof m_Image.label - 1);
  ForEachView(*this, [](CTestView& view) { view.DrawLabel(); });
}

void CTestDoc::PrintPage(CDC* dc, CPrintInfo* info) {
  ForEachView(*this, [&](CTestView& view) { view.DoPrint(dc, info); });
}

void CTestDoc::RedrawViews() {
  ForEachView(*this, [](CTestView& view) { view.DrawNow(); });
}

// The scroll bars are adjusted before any drawing, since the new image may differ in size. Without
// draw_now the view is only marked for repainting, which needs an existing window.
void CTestDoc::ShowInViews(bool draw_now) {
  ForEachView(*this, [&](CTestView& view) {
    view.AdjustScrollBars();
    if (draw_now) {
      view.DrawNow();
    } else if (view.m_hWnd) {
      view.Invalidate(TRUE);
    }
  });
}

void CTestDoc::RotateLeft() {
  Rotate(true);
}

void CTestDoc::RotateRight() {
  Rotate(false);
}

// Turns the page into a new buffer and gives up the old pixels only afterwards, so a refused size
// or a failed allocation leaves the page as it was.
void CTestDoc::Rotate(bool left) {
  if (!m_Image.hasImage) return;
  const std::int64_t w = m_Image.width;
  const std::int64_t h = m_Image.height;
  // The turned page's buffer, with the slack the quarter turns may touch.
  int depth = 1;
  std::int64_t bytes = 0;
  std::int64_t stride = 0;
  switch (m_Image.bitsPerSample * m_Image.samplesPerPixel) {
    case 24:
      depth = 24;
      // Row padding adds at most 3 bytes, so the slack covers it: a page of 100 x 50 pixels gets
      // 107 * 51 * 3 = 16371 bytes, and its 100 turned rows of 152 bytes need 15200.
      bytes = (w + 7) * (h + 1) * 3;
      stride = dib::RowStride(h, 24);
      break;
    case 4:
    case 8:
      depth = 8;  // 4-bit grey is held a byte per pixel
      bytes = (w + 3) * (h + 7);
      stride = dib::RowStride(h, 8);
      break;
    default:
      depth = 1;
      stride = dib::RowStride(h, 1);
      bytes = stride * (w + 7);
      break;
  }
  // Height and width are passed in exchanged places because the turned page is h pixels wide and w
  // rows high.
  if (!IsImageSizeAcceptable(h, w, stride)) return;
  std::uint8_t* turned = AllocImageBuffer(bytes);
  if (!turned) return;  // the page stays as it was
  (left ? rotate_left : rotate_right)(depth, turned, static_cast<int>(stride), m_Image.pixels,
                                      m_Image.bytesPerRow, m_Image.width, m_Image.height);
  // The old pixels were the source of the turn, so they can go only now; the owner changes with
  // them, so that ClearImage later frees the new buffer instead of calling the driver.
  if (m_Image.owner == kImageDriverPixels) {
    HandBackDriverPixels();
    m_Image.owner = kImageOwnBuffer;
  } else {
    FreeImageBuffer(m_Image.pixels);
  }
  std::swap(m_Image.width, m_Image.height);
  m_Image.pixels = turned;
  m_Image.hasImage = 1;
  m_Image.bytesPerRow = static_cast<std::int32_t>(stride);  // what CalcStride gives for every held layout
  ShowInViews(false);
}

void CTestDoc::OnRotateLeft() {
  // Held until the handler returns, so it covers both the exchange of the pixels and the update of
  // the views.
  ViewsLock lock;
  RotateLeft();
}

void CTestDoc::OnRotateRight() {
  ViewsLock lock;
  RotateRight();
}

void CTestDoc::OnUpdateRotate(CCmdUI* cmd) {
  cmd->Enable(m_Image.hasImage != 0);
}
