#include "pdf_document.h"
#include "ink_mask.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace winplat::gdi {

struct PdfDocument::Cairo {
  cairo_surface_t* surface = nullptr;
  cairo_t* context = nullptr;
  ~Cairo() {
    if (context) cairo_destroy(context);
    if (surface) cairo_surface_destroy(surface);
  }
};

namespace {

cairo_status_t WriteOut(void* closure, const unsigned char* data, unsigned int length) {
  auto* write = static_cast<std::function<bool(const unsigned char*, std::size_t)>*>(closure);
  return (*write)(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Rows of a black and white page in each of the mask's pieces.
constexpr int kMaskRows = 256;

// A black and white page made into cairo's one-bit mask, in place.
bool MakeMask(Raster& page) {
  if (page.format != PixelFormat::Bilevel || page.stride <= 0 ||
      page.stride != cairo_format_stride_for_width(CAIRO_FORMAT_A1, page.width)) {
    return false;
  }
  MakeInkMask(page.top, page.RowBytes() * static_cast<std::size_t>(page.height));
  page.format = PixelFormat::Mono;  // no longer a page: its bytes are the mask's
  return true;
}

// A grey or colour page as a cairo image of 0x00RRGGBB words.
cairo_surface_t* ImageOf(const Raster& page) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, page.width, page.height);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return nullptr;
  }
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < page.height; ++y)
    DecodeRow(page, y, 0, page.width,
              reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride));
  cairo_surface_mark_dirty(image);
  return image;
}

}  // namespace

PdfDocument::PdfDocument(const PdfSheet& sheet, Writer write)
    : cairo_(std::make_unique<Cairo>()), sheet_(sheet), write_(std::move(write)) {
  cairo_->surface =
      cairo_pdf_surface_create_for_stream(WriteOut, &write_, sheet.width_points, sheet.length_points);
  cairo_->context = cairo_create(cairo_->surface);
}

PdfDocument::~PdfDocument() = default;

bool PdfDocument::Failed() const {
  return cairo_surface_status(cairo_->surface) != CAIRO_STATUS_SUCCESS ||
         cairo_status(cairo_->context) != CAIRO_STATUS_SUCCESS;
}

bool PdfDocument::Paint(const std::vector<Piece>& pieces, bool mask, const std::string& id, int times) {
  // One id per piece of a page image: cairo writes an image once however
  // often it is painted, so copies cost no more than their page descriptions.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string name = id + "-" + std::to_string(i);
    auto* copy = static_cast<unsigned char*>(std::malloc(name.size()));
    if (!copy) return false;
    std::memcpy(copy, name.data(), name.size());
    cairo_surface_set_mime_data(pieces[i].surface, CAIRO_MIME_TYPE_UNIQUE_ID, copy, name.size(), std::free,
                                copy);
  }
  cairo_t* cr = cairo_->context;
  for (int n = 0; n < times && !Failed(); ++n) {
    cairo_save(cr);
    cairo_scale(cr, 72.0 / sheet_.dpi_x, 72.0 / sheet_.dpi_y);
    if (mask) cairo_set_source_rgb(cr, 0, 0, 0);  // black ink through the mask on the white paper
    for (const Piece& piece : pieces) {
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(piece.surface);
      cairo_matrix_t place;
      cairo_matrix_init_translate(&place, -sheet_.offset_x, -(sheet_.offset_y + piece.top));
      cairo_pattern_set_matrix(pattern, &place);
      // Device pixels stay sharp: no smoothing when the sheet is rasterised.
      cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
      if (mask) {
        cairo_mask(cr, pattern);
      } else {
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
      }
      cairo_pattern_destroy(pattern);
    }
    cairo_restore(cr);
    cairo_show_page(cr);
  }
  return !Failed();
}

bool PdfDocument::AddImage(Raster& page, const std::string& id, int times) {
  std::vector<Piece> pieces;
  const bool mask = page.format == PixelFormat::Bilevel;
  if (mask) {
    // Strips of the page's own bytes: cairo makes each one's copy on its own
    // as it writes it, never one of the whole page.
    if (!MakeMask(page)) return false;
    for (int top = 0; top < page.height; top += kMaskRows) {
      const int rows = std::min(kMaskRows, page.height - top);
      pieces.push_back({cairo_image_surface_create_for_data(page.Row(top), CAIRO_FORMAT_A1, page.width, rows,
                                                            static_cast<int>(page.stride)),
                        top});
    }
  } else {
    pieces.push_back({ImageOf(page), 0});
  }
  bool painted = true;
  for (const Piece& piece : pieces)
    painted = painted && piece.surface && cairo_surface_status(piece.surface) == CAIRO_STATUS_SUCCESS;
  painted = painted && Paint(pieces, mask, id, times);
  for (const Piece& piece : pieces) {
    if (!piece.surface) continue;
    cairo_surface_finish(piece.surface);  // the document keeps what it needs, not the raster
    cairo_surface_destroy(piece.surface);
  }
  return painted;
}

bool PdfDocument::AddPage(Raster& page, int times) {
  if (Failed()) return false;
  return AddImage(page, "page-" + std::to_string(++pages_), times);
}

bool PdfDocument::KeepPage(const Raster& page) {
  if (page.stride <= 0) return false;
  KeptPage kept;
  kept.format = page.format;
  kept.width = page.width;
  kept.height = page.height;
  kept.row_bytes = page.RowBytes();
  const uLong size = static_cast<uLong>(kept.row_bytes * static_cast<std::size_t>(page.height));
  uLongf packed = compressBound(size);
  try {
    kept.deflated.resize(packed);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (compress2(kept.deflated.data(), &packed, page.top, size, Z_BEST_SPEED) != Z_OK) return false;
  kept.deflated.resize(packed);
  kept.deflated.shrink_to_fit();
  kept_.push_back(std::move(kept));
  return true;
}

bool PdfDocument::AddKept(std::size_t index) {
  if (Failed() || index >= kept_.size()) return false;
  const KeptPage& kept = kept_[index];
  Raster page;
  if (!Allocate(page, kept.format, kept.width, kept.height, kept.row_bytes, false)) return false;
  uLongf size = static_cast<uLongf>(page.storage.size());
  if (uncompress(page.storage.data(), &size, kept.deflated.data(),
                 static_cast<uLong>(kept.deflated.size())) != Z_OK ||
      size != page.storage.size()) {
    return false;
  }
  return AddImage(page, "page-" + std::to_string(index + 1), 1);
}

bool PdfDocument::Finish() {
  if (!Failed()) cairo_surface_finish(cairo_->surface);
  return !Failed();
}

}  // namespace winplat::gdi
