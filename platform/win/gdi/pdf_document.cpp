#include "pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdlib>
#include <cstring>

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

// The page raster as a cairo image, without copying: both keep 0x00RRGGBB
// words in rows from the top.
cairo_surface_t* ImageOf(const Raster& page) {
  if (page.format != PixelFormat::Xrgb32 || page.stride <= 0 ||
      page.stride != cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, page.width)) {
    return nullptr;
  }
  return cairo_image_surface_create_for_data(page.top, CAIRO_FORMAT_RGB24, page.width, page.height,
                                             static_cast<int>(page.stride));
}

struct PngBytes {
  const std::vector<unsigned char>* bytes;
  std::size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* in = static_cast<PngBytes*>(closure);
  if (in->bytes->size() - in->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, in->bytes->data() + in->at, length);
  in->at += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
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

bool PdfDocument::Paint(cairo_surface_t* image, const std::string& id, int times) {
  // One id per page image: cairo writes an image once however often it is
  // painted, so copies cost no more than their page descriptions.
  auto* copy = static_cast<unsigned char*>(std::malloc(id.size()));
  if (!copy) return false;
  std::memcpy(copy, id.data(), id.size());
  cairo_surface_set_mime_data(image, CAIRO_MIME_TYPE_UNIQUE_ID, copy, id.size(), std::free, copy);
  cairo_t* cr = cairo_->context;
  for (int n = 0; n < times && !Failed(); ++n) {
    cairo_save(cr);
    cairo_scale(cr, 72.0 / sheet_.dpi_x, 72.0 / sheet_.dpi_y);
    cairo_set_source_surface(cr, image, sheet_.offset_x, sheet_.offset_y);
    // Device pixels stay sharp: no smoothing when the sheet is rasterised.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_show_page(cr);
  }
  return !Failed();
}

bool PdfDocument::AddPage(const Raster& page, int times) {
  if (Failed()) return false;
  cairo_surface_t* image = ImageOf(page);
  if (!image) return false;
  const bool painted = Paint(image, "page-" + std::to_string(++pages_), times);
  cairo_surface_finish(image);  // the document keeps what it needs, not the raster
  cairo_surface_destroy(image);
  return painted;
}

bool PdfDocument::KeepPage(const Raster& page) {
  cairo_surface_t* image = ImageOf(page);
  if (!image) return false;
  std::vector<unsigned char> png;
  const bool kept = cairo_surface_write_to_png_stream(image, AppendPng, &png) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(image);
  if (kept) kept_.push_back(std::move(png));
  return kept;
}

bool PdfDocument::AddKept(std::size_t index) {
  if (Failed() || index >= kept_.size()) return false;
  PngBytes in{&kept_[index]};
  cairo_surface_t* image = cairo_image_surface_create_from_png_stream(ReadPng, &in);
  const bool painted = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS &&
                       Paint(image, "page-" + std::to_string(index + 1), 1);
  cairo_surface_destroy(image);
  return painted;
}

bool PdfDocument::Finish() {
  if (!Failed()) cairo_surface_finish(cairo_->surface);
  return !Failed();
}

}  // namespace winplat::gdi
