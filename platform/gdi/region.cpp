/*
 * Keeps a clip area as disjoint, non-empty rectangles. Subtracting a rectangle splits the ones it
 * overlaps, and adding one subtracts it first. The list lives inline until a fifth rectangle moves
 * it to the heap.
 */
#include "platform/gdi/region.h"

#include <algorithm>

namespace device::gdi {

void RectList::spill(RECT r) {
  // An empty spill_ means that inline_ holds the rectangles, so the first spill copies all four
  // across before it appends.
  if (spill_.empty())
    spill_.assign(inline_, inline_ + size_);
  spill_.push_back(r);
  ++size_;
}

// Emptied, the list is inline again; otherwise it stays on the heap, however small n is.
void RectList::shrinkSpill(size_t n) {
  if (n == 0)
    spill_.clear();
  else
    spill_.resize(n);
}

void Region::add(const RECT &r) {
  if (isEmpty(r))
    return;
  subtract(r); // keeps the rectangles disjoint
  rects.push_back(r);
}

RECT Region::bounds() const {
  if (rects.empty())
    return RECT{0, 0, 0, 0};
  RECT b = rects.front();
  for (const RECT &r : rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

// Cutting {4,4,6,6} from {0,0,10,10} leaves {0,0,10,4}, {0,6,10,10}, {0,4,4,6} and {6,4,10,6}; a
// cut that covers r leaves nothing of it.
void Region::subtract(const RECT &cut) {
  RectList out;
  for (const RECT &r : rects) {
    RECT i = intersect(r, cut);
    if (isEmpty(i)) {
      out.push_back(r);
      continue;
    }
    // Up to four pieces: above, below, and left and right of the cut.
    if (r.top < i.top)
      out.push_back(RECT{r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom)
      out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left)
      out.push_back(RECT{r.left, i.top, i.left, i.bottom});
    if (i.right < r.right)
      out.push_back(RECT{i.right, i.top, r.right, i.bottom});
  }
  rects = std::move(out);
}

void Region::offsetBy(int dx, int dy) {
  for (RECT &r : rects)
    r = offset(r, dx, dy);
}

bool Region::contains(int x, int y) const {
  for (const RECT &r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
      return true;
  return false;
}

} // namespace device::gdi
