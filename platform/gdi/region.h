// A clip region as a list of disjoint rectangles: what a window DC may draw
// on after the windows above it have taken their share of the screen.
#pragma once

#include "platform/device/rect.h"
#include "platform/winapi.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace device::gdi {

// The rectangles of a region. A drawing call's clip has a few: they live
// inside the object, so that BitBlt and FillRect allocate nothing; only a
// region of many pieces (an update region, say) moves to the heap.
class RectList {
public:
  static constexpr size_t INLINE = 4;

  // Only the rectangles in use are touched: every drawing call makes a
  // few lists, and clearing or copying all of inline_ showed in its time.
  RectList() {}
  RectList(const RectList &other) { *this = other; }
  RectList &operator=(const RectList &other) {
    if (this == &other)
      return *this;
    size_ = other.size_;
    if (other.spill_.empty()) {
      if (!spill_.empty())
        spill_.clear();
      std::copy(other.inline_, other.inline_ + size_, inline_);
    } else {
      spill_ = other.spill_;
    }
    return *this;
  }
  RectList(RectList &&other) noexcept { *this = std::move(other); }
  RectList &operator=(RectList &&other) noexcept {
    if (this != &other) {
      size_ = other.size_;
      spill_ = std::move(other.spill_);
      if (spill_.empty())
        std::copy(other.inline_, other.inline_ + size_, inline_);
      other.size_ = 0;
      other.spill_.clear();
    }
    return *this;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const RECT *begin() const { return data(); }
  const RECT *end() const { return data() + size_; }
  RECT *begin() { return data(); }
  RECT *end() { return data() + size_; }
  const RECT &front() const { return data()[0]; }
  void clear() {
    size_ = 0;
    if (!spill_.empty())
      spill_.clear();
  }
  void push_back(const RECT &r) {
    if (spill_.empty() && size_ < INLINE)
      inline_[size_++] = r;
    else
      spill(r);
  }
  void resize(size_t n) { // only to shrink
    if (n >= size_)
      return;
    size_ = n;
    if (!spill_.empty())
      shrinkSpill(n);
  }
  operator std::vector<RECT>() const { return {begin(), end()}; }

private:
  const RECT *data() const { return spill_.empty() ? inline_ : spill_.data(); }
  RECT *data() { return spill_.empty() ? inline_ : spill_.data(); }
  // By value: a rectangle passed by reference had to be built in memory
  // and read back whole, which the processor cannot forward from the four
  // stores that built it.
  void spill(RECT r);
  void shrinkSpill(size_t n);

  RECT inline_[INLINE];
  std::vector<RECT> spill_; // all the rectangles, once they outgrow inline_
  size_t size_ = 0;
};

struct Region {
  RectList rects; // disjoint, none empty

  static Region of(const RECT &r) {
    Region g;
    if (!isEmpty(r))
      g.rects.push_back(r);
    return g;
  }
  bool empty() const { return rects.empty(); }
  // In place, and inline: every drawing call clips with it. The pieces
  // only shrink or go.
  void intersectWith(const RECT &clip) {
    size_t kept = 0;
    for (RECT &r : rects) {
      RECT i = intersect(r, clip);
      if (!isEmpty(i))
        *(rects.begin() + kept++) = i;
    }
    rects.resize(kept);
  }
  void add(const RECT &r); // the union with r
  RECT bounds() const;     // empty when the region is
  void subtract(const RECT &r);
  void offsetBy(int dx, int dy);
  bool contains(int x, int y) const;
};

} // namespace device::gdi
