// Rectangle arithmetic that the device core and every drawing call share.
// Inline: every drawing call clips with these.
#pragma once

#include "platform/winapi.h"

#include <algorithm>

namespace device {

inline bool isEmpty(const RECT &r) {
  return r.right <= r.left || r.bottom <= r.top;
}

// The common part of two rectangles; {0, 0, 0, 0} when they do not meet.
inline RECT intersect(const RECT &a, const RECT &b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top),
         std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (isEmpty(r))
    r = RECT{0, 0, 0, 0};
  return r;
}

inline RECT offset(const RECT &r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

} // namespace device
