// CPoint, CSize and CRect: the framework's value types over POINT, SIZE and
// RECT, usable wherever those are expected.
#pragma once

#include <windows.h>

// Adds no data and no virtual functions to SIZE, so the layout stays that of the Windows
// structure. Negative extents are allowed.
class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int x, int y) : SIZE{x, y} {}
  CSize(SIZE s) : SIZE(s) {}  // NOLINT: as in the framework
  bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const SIZE& o) const { return !(*this == o); }
  CSize operator+(SIZE o) const { return CSize(cx + o.cx, cy + o.cy); }
  CSize operator-(SIZE o) const { return CSize(cx - o.cx, cy - o.cy); }
};

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x_, int y_) : POINT{x_, y_} {}
  CPoint(POINT p) : POINT(p) {}  // NOLINT: as in the framework
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  bool operator!=(const POINT& o) const { return !(*this == o); }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  // Point minus point is a distance, while point minus size is a moved point: (5, 7) - (2, 3)
  // gives the size 3 by 4.
  CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}  // NOLINT: as in the framework
  // Right and bottom lie just past the area: point (10, 20) with size 30 by 40 gives {10, 20, 40,
  // 60}, whose Width is 30 again.
  CRect(POINT top_left, SIZE size)
      : RECT{top_left.x, top_left.y, top_left.x + size.cx, top_left.y + size.cy} {}

  // Hands out this object itself, so a call that fills a RECT writes straight into it.
  operator LPRECT() { return this; }         // NOLINT: as in the framework
  operator LPCRECT() const { return this; }  // NOLINT

  // Negative when right is less than left; nothing here swaps the edges.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // The division drops the fraction towards zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Wider than IsRectNull: {5, 5, 5, 9} has no width and is empty, but it is not null.
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // Left and top count as inside, right and bottom do not, so rectangles that share an edge never
  // both contain a point. {0, 0, 10, 10} holds (9, 9) but not (10, 9).
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  // Both sides move, so the width grows by twice dx: {10, 10, 20, 20} inflated by 2 and 3 becomes
  // {8, 7, 22, 23}.
  void InflateRect(int dx, int dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
  }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  // The overlap of two rectangles; empty (all zero) when they do not meet.
  bool IntersectRect(const RECT& a, const RECT& b) {
    // All four edges are computed before SetRect stores any, so a or b may be this rectangle. {0,
    // 0, 10, 10} and {5, 5, 20, 20} give {5, 5, 10, 10}.
    SetRect(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
    // Rectangles that only touch count as not meeting.
    if (IsRectEmpty()) {
      SetRectEmpty();
      return false;
    }
    return true;
  }
  bool operator==(const RECT& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const RECT& o) const { return !(*this == o); }
};
