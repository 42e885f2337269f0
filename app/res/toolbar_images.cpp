/*
 * Draws the toolbar button pictures in code and joins them into one strip. ToolbarBitmap walks a
 * button list and asks ToolbarImage for each command's picture, which comes from one small drawing
 * function per picture. Such a function fills a fresh Canvas by painting shapes over one another,
 * so the order of its calls decides what hides what, and then takes the pixels out. A shape is a
 * function that tells whether a point lies inside it, so shapes combine freely before they are
 * painted. Nothing is kept between pictures.
 */
#include "app/res/toolbar_images.h"

#include "app/res/command_ids.h"
#include "app/res/program_resources.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace {

// Buffers and loops follow this size, but the drawings below use fixed coordinates on a 32 by 32
// grid and would not scale with it.
constexpr int kSide = kToolbarImageSize;

// The palette: dark outlines as on the classic desktop, so that a button's
// disabled form (its shapes embossed) still reads.
constexpr std::uint32_t kFace = kToolbarImageFace;
// Colours are 0xRRGGBB with the top byte zero, unlike the icons' pixels in program_resources.cpp,
// which carry alpha there.
constexpr std::uint32_t kInk = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kShadow = 0x808080;
constexpr std::uint32_t kTextLine = 0x8890A8;
constexpr std::uint32_t kFolder = 0xF0C850;
constexpr std::uint32_t kFolderDark = 0xC89828;
constexpr std::uint32_t kFolderEdge = 0x705010;
constexpr std::uint32_t kDisk = 0x2850A0;
constexpr std::uint32_t kMetal = 0xD8D8E0;
constexpr std::uint32_t kPencil = 0xF8D040;
constexpr std::uint32_t kTip = 0xE8C8A0;
constexpr std::uint32_t kMachine = 0xE0E0E0;
constexpr std::uint32_t kMachineDark = 0x585E68;
constexpr std::uint32_t kRed = 0xD02020;
constexpr std::uint32_t kGreen = 0x20A030;
constexpr std::uint32_t kDarkGreen = 0x106018;
constexpr std::uint32_t kBlue = 0x2060C8;
constexpr std::uint32_t kDarkBlue = 0x103070;
constexpr std::uint32_t kTitleBar = 0x000080;
constexpr std::uint32_t kGlass = 0xD8ECFF;
constexpr std::uint32_t kCheque = 0xD8F0D8;
constexpr std::uint32_t kChequeEdge = 0x306040;
constexpr std::uint32_t kAmber = 0xF0A020;

// In pixels from the top left corner, y running down; the pixel in column x and row y has its
// centre at x + 0.5, y + 0.5.
struct Point {
  double x;
  double y;
};

// Shapes are tests on a pixel's centre.
auto Box(double left, double top, double right, double bottom) {
  // Right and bottom are exclusive: Box(9, 7, 22, 8) is a line one pixel high, row 7, columns 9 to
  // 21.
  return [=](Point p) { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; };
}

auto Disc(double cx, double cy, double radius) {
  return [=](Point p) { return std::hypot(p.x - cx, p.y - cy) <= radius; };
}

// The part of a ring between two angles, in degrees clockwise from the right
// (rows run downwards), from `from` round to `to`.
auto Arc(double cx, double cy, double outer, double inner, double from, double to) {
  return [=](Point p) {
    const double d = std::hypot(p.x - cx, p.y - cy);
    if (d > outer || d < inner) return false;
    double angle = std::atan2(p.y - cy, p.x - cx) * 180 / std::numbers::pi;
    // An end below the start means going on past the right-hand side: 180 to 90 gives -90, then
    // 270, three quarters of the ring. Equal angles give a span of 0, not a full ring.
    double span = to - from;
    while (span < 0) span += 360;
    // atan2 yields -180 to 180, so the offset from the start is brought into 0 to 360 before
    // comparing. For 200 to 340, the top of the ring (-90) becomes -290, then 70, within the span
    // of 140; the bottom (90) becomes 250 and is out.
    double at = angle - from;
    while (at < 0) at += 360;
    while (at >= 360) at -= 360;
    return at <= span;
  };
}

auto Polygon(std::initializer_list<Point> corners) {
  // The returned function outlives the braced list, whose array ends with the calling expression,
  // so the corners must be copied.
  std::vector<Point> c(corners);
  return [c](Point p) {
    bool inside = false;
    for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
      // Counts the edges crossed by a ray going right from the point; an odd count means inside.
      // The first test drops horizontal edges, so the division never meets a zero height. In a
      // rectangle from x 2 to 30, a point at 10.5 crosses just the right edge and is inside.
      if ((c[i].y > p.y) != (c[j].y > p.y) &&
          p.x < (c[j].x - c[i].x) * (p.y - c[i].y) / (c[j].y - c[i].y) + c[i].x)
        inside = !inside;
    }
    return inside;
  };
}

// A stroke of the given width between two points, with round ends.
auto Stroke(Point a, Point b, double width) {
  return [=](Point p) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // The nearest place on the line, as a fraction from a to b. Clamping it to 0..1 gives the
    // round ends, and two equal points make a disc instead of dividing by zero.
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) <= width / 2;
  };
}

template <class A, class B>
auto Either(A a, B b) {
  // Both shapes are captured by value, so the result does not depend on the temporaries it was
  // built from.
  return [=](Point p) { return a(p) || b(p); };
}

template <class A, class B>
auto Without(A a, B b) {
  return [=](Point p) { return a(p) && !b(p); };
}

class Canvas {
 public:
  Canvas() : pixels_(static_cast<std::size_t>(kSide * kSide), kFace) {}

  // Paints the pixels inside a shape; those on its border (a neighbour
  // outside it) take the edge colour.
  template <class Shape>
  void Paint(Shape inside, std::uint32_t fill, std::uint32_t edge) {
    // Places off the canvas count as outside, so a shape cut off by the picture's rim gets its
    // edge colour there too.
    auto in = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < kSide && y < kSide && inside(Point{x + 0.5, y + 0.5});
    };
    // Starting from the present picture keeps what earlier calls painted wherever the shape does
    // not reach.
    std::vector<std::uint32_t> next = pixels_;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        if (!in(x, y)) continue;
        // Only the four direct neighbours count, and the edge lies within the shape. Fill
        // therefore needs at least three pixels each way: a 3 by 3 box shows it in its centre
        // pixel alone.
        const bool border = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
        next[static_cast<std::size_t>(y * kSide + x)] = border ? edge : fill;
      }
    }
    pixels_ = std::move(next);
  }
  template <class Shape>
  void Paint(Shape inside, std::uint32_t colour) {
    Paint(inside, colour, colour);
  }
  void Put(int x, int y, std::uint32_t colour) {
    if (x >= 0 && y >= 0 && x < kSide && y < kSide) pixels_[static_cast<std::size_t>(y * kSide + x)] = colour;
  }
  // Moves the pixels out, so it must be the last call on a canvas.
  std::vector<std::uint32_t> Take() { return std::move(pixels_); }

 private:
  // Row by row from the top, kSide * kSide entries; pixel x, y is at y * kSide + x.
  std::vector<std::uint32_t> pixels_;
};

// A sheet of paper with a folded top right corner and lines of text.
void Sheet(Canvas& c, int left, int top, int right, int bottom, bool lines = true) {
  // The fold is a third of the width, rounded down. A sheet from 7, 2 to 25, 30 has a fold of 6
  // and text lines in rows 10, 13 and so on to 25.
  const int fold = (right - left) / 3;
  c.Paint(Polygon({{left + 0.0, top + 0.0},
                   {right - fold + 0.0, top + 0.0},
                   {right + 0.0, top + fold + 0.0},
                   {right + 0.0, bottom + 0.0},
                   {left + 0.0, bottom + 0.0}}),
          kWhite, kInk);
  c.Paint(Polygon({{right - fold + 0.0, top + 0.0},
                   {right - fold + 0.0, top + fold + 0.0},
                   {right + 0.0, top + fold + 0.0}}),
          kMachine, kInk);
  if (!lines) return;
  for (int y = top + fold + 2; y < bottom - 2; y += 3) c.Paint(Box(left + 3, y, right - 3, y + 1), kTextLine);
}

// The cheque scanner from the front: a grey body with a slot on
// top, its lamp on the right.
void Scanner(Canvas& c, std::uint32_t lamp) {
  // The body starts at row 17 and covers the last row of a cheque, so cheques have to be painted
  // before the scanner.
  c.Paint(Polygon({{2, 17}, {30, 17}, {30, 29}, {2, 29}}), kMachine, kInk);
  c.Paint(Box(2, 25, 30, 29), kMachineDark, kInk);
  c.Paint(Box(5, 17, 27, 19), kInk);
  c.Paint(Box(23, 21, 27, 23), lamp, kInk);
}

// A cheque going into the scanner's slot, its lower part hidden.
void Cheque(Canvas& c, int left, int top) {
  // The bottom is fixed at 18 whatever the top, so every cheque reaches down to the scanner's
  // slot.
  c.Paint(Box(left, top, left + 20, 18), kCheque, kChequeEdge);
  c.Paint(Box(left + 3, top + 3, left + 12, top + 4), kChequeEdge);
  c.Paint(Box(left + 3, top + 6, left + 16, top + 7), kChequeEdge);
}

std::vector<std::uint32_t> Open() {
  Canvas c;
  c.Paint(Polygon({{2, 7}, {11, 7}, {13, 10}, {25, 10}, {25, 27}, {2, 27}}), kFolderDark, kFolderEdge);
  Sheet(c, 7, 3, 22, 20, false);
  // The folder's front comes last and hides the lower part of the sheet, which then seems to stand
  // inside.
  c.Paint(Polygon({{2, 27}, {8, 15}, {31, 15}, {25, 27}}), kFolder, kFolderEdge);
  return c.Take();
}

std::vector<std::uint32_t> SaveAs() {
  Canvas c;
  c.Paint(Polygon({{3, 3}, {24, 3}, {28, 7}, {28, 29}, {3, 29}}), kDisk, kInk);
  c.Paint(Box(7, 3, 24, 14), kWhite, kInk);
  c.Paint(Box(9, 7, 22, 8), kTextLine);
  c.Paint(Box(9, 10, 22, 11), kTextLine);
  c.Paint(Box(9, 19, 23, 29), kMetal, kInk);
  c.Paint(Box(18, 21, 21, 27), kDisk);
  // The pen that gives the copy its new name.
  c.Paint(Stroke({29, 14}, {19, 24}, 5), kPencil, kInk);
  c.Paint(Polygon({{17.5, 22}, {21, 25.5}, {15, 28}}), kTip, kInk);
  return c.Take();
}

std::vector<std::uint32_t> Print() {
  Canvas c;
  Sheet(c, 8, 2, 24, 16, false);
  c.Paint(Box(2, 13, 30, 25), kMachine, kInk);
  c.Paint(Box(2, 21, 30, 25), kMachineDark, kInk);
  c.Paint(Box(24, 15, 27, 18), kGreen, kDarkGreen);
  // Painted after the body, from within its dark strip, so that the page seems to come out of the
  // printer.
  c.Paint(Box(7, 22, 25, 30), kWhite, kInk);
  c.Paint(Box(10, 25, 22, 26), kTextLine);
  return c.Take();
}

// A red arrow with two heads along one axis.
void DoubleArrow(Canvas& c, bool horizontal, double from, double to, double at) {
  auto shape = [=](Point p) {
    // Swapping the coordinates lets the same formulas serve both directions; `at` is a row for a
    // horizontal arrow and a column for a vertical one.
    const Point q = horizontal ? p : Point{p.y, p.x};
    const double head = 6;
    if (std::abs(q.y - at) <= 1.5 && q.x >= from + head - 1 && q.x <= to - head + 1) return true;
    // Distance from the nearer tip. The heads widen by one pixel to each side per pixel of it, up
    // to 6; the shaft reaches one pixel into each head, leaving no gap.
    const double into = std::min(q.x - from, to - q.x);
    return into >= 0 && into <= head && std::abs(q.y - at) <= into;
  };
  c.Paint(shape, kRed, kInk);
}

std::vector<std::uint32_t> FitWidth() {
  Canvas c;
  Sheet(c, 7, 2, 25, 30);
  DoubleArrow(c, true, 0.5, 31.5, 16);
  return c.Take();
}

std::vector<std::uint32_t> FitWindow() {
  Canvas c;
  c.Paint(Box(1, 2, 31, 30), kWhite, kInk);
  c.Paint(Box(1, 2, 31, 7), kTitleBar, kInk);
  Sheet(c, 10, 9, 22, 28);
  DoubleArrow(c, false, 7.5, 29.5, 5);
  DoubleArrow(c, false, 7.5, 29.5, 27);
  return c.Take();
}

// A magnifying glass, with a plus or a minus in its lens.
std::vector<std::uint32_t> Zoom(bool in) {
  Canvas c;
  // The handle goes first so that the lens covers its upper end. The two discs, radius 11 and 8,
  // leave a rim about 3 pixels wide.
  c.Paint(Stroke({19, 19}, {28, 28}, 5), kMachineDark, kInk);
  c.Paint(Disc(13, 13, 11), kShadow, kInk);
  c.Paint(Disc(13, 13, 8), kGlass, kInk);
  c.Paint(Box(8, 12, 19, 15), kDarkBlue);
  if (in) c.Paint(Box(12, 8, 15, 19), kDarkBlue);
  return c.Take();
}

// A page turning a quarter, with a curved blue arrow over it whose head
// points the way of the turn.
std::vector<std::uint32_t> Rotate(bool clockwise) {
  Canvas c;
  Sheet(c, 10, 10, 22, 26, false);
  auto shaft = Arc(16, 17, 14, 10.5, 200, 340);
  auto head =
      clockwise ? Polygon({{23, 15.5}, {32, 15.5}, {27.5, 23}}) : Polygon({{0, 15.5}, {9, 15.5}, {4.5, 23}});
  c.Paint(Either(shaft, head), kBlue, kDarkBlue);
  return c.Take();
}

// Two pages, and a green arrow to the one before or after.
std::vector<std::uint32_t> Step(bool next) {
  Canvas c;
  Sheet(c, 4, 2, 20, 24, false);
  Sheet(c, 10, 7, 27, 30);
  // The arrow starts at x0 and runs along dir: 3 to 29 for the next page, 29 to 3 for the
  // previous. Box needs its left side first, hence the min and max. Shaft and head overlap by a
  // pixel and are painted as one shape, so no outline parts them.
  const double x0 = next ? 3 : 29, dir = next ? 1 : -1;
  auto arrow = Either(Box(std::min(x0, x0 + dir * 14), 13, std::max(x0, x0 + dir * 14), 19),
                      Polygon({{x0 + dir * 13, 8}, {x0 + dir * 13, 24}, {x0 + dir * 26, 16}}));
  c.Paint(arrow, kGreen, kDarkGreen);
  return c.Take();
}

// A cog wheel.
std::vector<std::uint32_t> Settings() {
  Canvas c;
  auto cog = [](Point p) {
    const double dx = p.x - 16, dy = p.y - 16;
    const double r = std::hypot(dx, dy);
    const double angle = std::atan2(dy, dx);
    // Eight teeth: the outline steps between two radii.
    const double phase = std::fmod(angle / (2 * std::numbers::pi) * 8 + 8.25, 1.0);
    // Adding 8.25 keeps the phase positive, since the angle alone gives -4 to 4, and centres a
    // tooth on the right: angle 0 has phase 0.25, the middle of the tooth half.
    const double outer = phase < 0.5 ? 14.5 : 11;
    return r <= outer && r >= 4.5;
  };
  c.Paint(cog, kMachineDark, kInk);
  c.Paint(Without(Disc(16, 16, 8), Disc(16, 16, 4.5)), kShadow, kInk);
  return c.Take();
}

std::vector<std::uint32_t> ScanPage() {
  Canvas c;
  Cheque(c, 6, 3);
  Scanner(c, kGreen);
  return c.Take();
}

std::vector<std::uint32_t> ScanBatch() {
  Canvas c;
  Cheque(c, 10, 1);
  Cheque(c, 8, 4);
  Cheque(c, 6, 7);
  Scanner(c, kGreen);
  return c.Take();
}

std::vector<std::uint32_t> ScanOverride() {
  Canvas c;
  Cheque(c, 6, 3);
  Scanner(c, kAmber);
  // The badge goes on last, over the cheque's right end and just above the scanner's body.
  c.Paint(Disc(24, 9, 7), kRed, kInk);
  c.Paint(Box(23, 4, 26, 11), kWhite);
  c.Paint(Box(23, 12, 26, 14), kWhite);
  return c.Take();
}

// The scanner's panel: its three buttons.
std::vector<std::uint32_t> Panel() {
  Canvas c;
  c.Paint(Box(1, 7, 31, 25), kMachineDark, kInk);
  c.Paint(Box(3, 9, 29, 23), kMachine, kInk);
  c.Paint(Disc(8.5, 16, 3.5), kGreen, kInk);
  c.Paint(Disc(16, 16, 3.5), kAmber, kInk);
  c.Paint(Disc(23.5, 16, 3.5), kRed, kInk);
  return c.Take();
}

// A blue disc with a white question mark.
std::vector<std::uint32_t> Help() {
  Canvas c;
  c.Paint(Disc(16, 16, 14.5), kBlue, kDarkBlue);
  // The hook runs from the left over the top and round to the bottom, 270 degrees, where the box
  // carries it on as the stem.
  auto mark = Either(Arc(16, 11.5, 6.5, 3, 180, 90), Box(14.5, 15, 17.5, 20));
  c.Paint(mark, kWhite);
  c.Paint(Box(14.5, 22, 17.5, 25), kWhite);
  return c.Take();
}

}  // namespace

// A command without a case gets a blank picture of full size, so the strip keeps one place per
// button. A new button needs its case here.
std::vector<std::uint32_t> ToolbarImage(UINT command) {
  switch (command) {
    case ID_FILE_OPEN:
      return Open();
    case ID_SAVE_AS:
      return SaveAs();
    case ID_FILE_PRINT:
      return Print();
    case ID_FIT_WIDTH:
      return FitWidth();
    case ID_FIT_WINDOW:
      return FitWindow();
    case ID_ZOOM_IN:
      return Zoom(true);
    case ID_ZOOM_OUT:
      return Zoom(false);
    case ID_ROTATE_LEFT:
      return Rotate(false);
    case ID_ROTATE_RIGHT:
      return Rotate(true);
    case ID_PREV_PAGE:
      return Step(false);
    case ID_NEXT_PAGE:
      return Step(true);
    case ID_SCANNER_SETTING:
      return Settings();
    case ID_SCAN_BATCH_FILE:
      return ScanBatch();
    case ID_SCAN_PAGE:
      return ScanPage();
    case ID_SCAN_PAGE_OVERRIDE:
      return ScanOverride();
    case ID_SCANNER_COMMAND:
      return Panel();
    case ID_SHOW_HELP:
      return Help();
    default:
      return Canvas().Take();
  }
}

// Separators take no place in the strip, so picture n belongs to the nth button that is not 0. An
// empty list gives an empty strip.
std::vector<std::uint32_t> ToolbarBitmap(std::span<const UINT> buttons) {
  std::vector<std::vector<std::uint32_t>> images;
  for (UINT id : buttons)
    if (id != 0) images.push_back(ToolbarImage(id));
  // Rows run across the whole strip, not picture by picture. With two pictures the width is 64,
  // and the second one's pixel at column 0, row 1 goes to 1 * 64 + 32 = 96.
  const std::size_t width = images.size() * kSide;
  std::vector<std::uint32_t> strip(width * kSide);
  for (std::size_t i = 0; i < images.size(); ++i)
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        strip[static_cast<std::size_t>(y) * width + i * kSide + static_cast<std::size_t>(x)] =
            images[i][static_cast<std::size_t>(y * kSide + x)];
  return strip;
}
