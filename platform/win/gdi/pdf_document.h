// A PDF document of printed pages, made with cairo and handed out as it
// grows: each page is one image of the printable area, placed on a sheet of
// the paper's size at the printer's margins.
#pragma once

#include "raster.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace winplat::gdi {

struct PdfSheet {
  double width_points = 0;  // the paper
  double length_points = 0;
  int dpi_x = 300;  // the page image's resolution
  int dpi_y = 300;
  int offset_x = 0;  // where the page image starts, in its pixels
  int offset_y = 0;
};

class PdfDocument {
 public:
  // `write` receives the document's bytes in order; false from it fails the
  // document (and every later call).
  using Writer = std::function<bool(const unsigned char* data, std::size_t size)>;
  PdfDocument(const PdfSheet& sheet, Writer write);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Adds the page `times` times over (the image is kept in the document
  // once); false when the document failed. A black and white page's bytes
  // are made into the document's mask in place: the page is used up.
  bool AddPage(Raster& page, int times);
  // Keeps a page to add again later (AddKept) in little memory: collated
  // copies come after the whole first set. Called for every page added, in
  // order and before it is added, so a page added again shares its image
  // with the first.
  bool KeepPage(const Raster& page);
  bool AddKept(std::size_t index);
  std::size_t KeptPages() const { return kept_.size(); }
  // Writes the end of the document; false when it failed.
  bool Finish();
  bool Failed() const;

 private:
  // A piece of a page image and the page row it starts at.
  struct Piece {
    cairo_surface_t* surface;
    int top;
  };
  bool Paint(const std::vector<Piece>& pieces, bool mask, const std::string& id, int times);
  bool AddImage(Raster& page, const std::string& id, int times);

  // A page kept compressed, as it was drawn.
  struct KeptPage {
    PixelFormat format = PixelFormat::Bilevel;
    int width = 0;
    int height = 0;
    std::size_t row_bytes = 0;
    std::vector<unsigned char> deflated;
  };

  struct Cairo;
  std::unique_ptr<Cairo> cairo_;
  PdfSheet sheet_;
  Writer write_;
  int pages_ = 0;
  std::vector<KeptPage> kept_;
};

}  // namespace winplat::gdi
