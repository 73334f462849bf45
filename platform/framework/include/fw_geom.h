// Points, sizes and rectangles over the system's records.
#ifndef FW_GEOM_H
#define FW_GEOM_H

#include "fw_base.h"

// Adds constructors, comparison and arithmetic to the system's SIZE, POINT and RECT without adding
// fields, so objects pass directly to Win32 calls. Points and sizes combine by kind: the
// difference of two points is a size, and a point plus a size is a point. Keep the classes free of
// virtual functions and new members, since CRect views its own corners in place as CPoint objects.
// Right and bottom count as just outside a rectangle.
class CSize : public SIZE {
 public:
  CSize() { cx = cy = 0; }
  CSize(int x, int y) {
    cx = x;
    cy = y;
  }
  CSize(SIZE s) {
    cx = s.cx;
    cy = s.cy;
  }
  CSize(DWORD dw) {
    // Each half is sign-extended: 0xFFFF0005 gives cx 5 and cy -1.
    cx = short(LOWORD(dw));
    cy = short(HIWORD(dw));
  }
  bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(SIZE s) const { return !(*this == s); }
  CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
};

class CPoint : public POINT {
 public:
  CPoint() { x = y = 0; }
  CPoint(int ix, int iy) {
    x = ix;
    y = iy;
  }
  CPoint(POINT p) {
    x = p.x;
    y = p.y;
  }
  CPoint(SIZE s) {
    x = s.cx;
    y = s.cy;
  }
  // From the packed coordinates of a mouse message.
  explicit CPoint(LPARAM dw) {
    // The cast to short keeps coordinates left of or above the origin negative: 0x0010FFF0 gives x
    // -16 and y 16.
    x = short(LOWORD(DWORD(dw)));
    y = short(HIWORD(DWORD(dw)));
  }
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  bool operator==(POINT p) const { return x == p.x && y == p.y; }
  bool operator!=(POINT p) const { return !(*this == p); }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  void operator+=(SIZE s) {
    x += s.cx;
    y += s.cy;
  }
  void operator-=(SIZE s) {
    x -= s.cx;
    y -= s.cy;
  }
};

class CRect : public RECT {
 public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  CRect(const RECT &r) { CopyRect(r); }
  // The pointer is read at once and must not be null.
  CRect(const RECT *r) { CopyRect(*r); }
  CRect(POINT p, SIZE s) {
    left = p.x;
    top = p.y;
    right = p.x + s.cx;
    bottom = p.y + s.cy;
  }
  CRect(POINT tl, POINT br) {
    left = tl.x;
    top = tl.y;
    right = br.x;
    bottom = br.y;
  }

  // Negative while left is greater than right; NormalizeRect puts that in order.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // Returns a view of left and top, not a copy, so writing to it moves that corner. It relies on
  // the two fields being adjacent and in x, y order.
  CPoint &TopLeft() { return *reinterpret_cast<CPoint *>(&left); }
  CPoint &BottomRight() { return *reinterpret_cast<CPoint *>(&right); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division drops the fraction toward zero: 0 to 5 gives 2, and -5 to 0 gives -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  // Empty means no width or no height, while null means four zeros: (5,5,5,5) is empty but not
  // null.
  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
  void SetRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetRectEmpty() { left = top = right = bottom = 0; }
  void CopyRect(const RECT &r) {
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
  }
  // Each side moves, so the width grows by twice x.
  void InflateRect(int x, int y) {
    left -= x;
    top -= y;
    right += x;
    bottom += y;
  }
  void InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  // Nothing stops at zero: a width of 10 deflated by 6 becomes -2.
  void DeflateRect(int x, int y) { InflateRect(-x, -y); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void OffsetRect(int x, int y) {
    left += x;
    right += x;
    top += y;
    bottom += y;
  }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // Returns 0 and leaves this rectangle empty when the two do not overlap.
  BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
  // An empty source rectangle is ignored, so the result is then the other one.
  BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }
  bool operator==(const RECT &r) const { return ::EqualRect(this, &r) != 0; }
  bool operator!=(const RECT &r) const { return !(*this == r); }
};

#endif
