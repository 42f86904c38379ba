// A clip region as a list of disjoint rectangles: what a window DC may draw
// on after the windows above it have taken their share of the screen.
#pragma once

#include "platform/winapi.h"

#include <vector>

namespace device {

bool isEmpty(const RECT &r);
RECT intersect(const RECT &a, const RECT &b);
RECT offset(const RECT &r, int dx, int dy);

struct Region {
  std::vector<RECT> rects; // disjoint, none empty

  static Region of(const RECT &r);
  bool empty() const { return rects.empty(); }
  void intersectWith(const RECT &r);
  void add(const RECT &r); // the union with r
  RECT bounds() const;     // empty when the region is
  void subtract(const RECT &r);
  void offsetBy(int dx, int dy);
  bool contains(int x, int y) const;
};

} // namespace device
