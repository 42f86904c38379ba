// Where a DC's drawing lands, looked up afresh for every drawing call: the
// surface, the DC's origin on it, and the clip in surface pixels (always
// inside the surface). Every drawing operation opens the same way: find the
// target, translate its rectangle by the origin, intersect with the clip,
// return if nothing is left.
#pragma once

#include "platform/device/surface.h"
#include "platform/gdi/region.h"
#include "platform/winapi.h"

namespace device::gdi {

struct DC;

struct DrawTarget {
  Surface *surface = nullptr;
  struct Bitmap *bitmap = nullptr; // a memory DC's bitmap
  POINT origin{0, 0};
  Region clip;
  bool onScreen = false;

  // The part of a rectangle in DC coordinates that may be drawn, in surface
  // pixels.
  Region clipped(const RECT &logical) const;
  // Tells the device that this box (surface pixels) changed, when this
  // target is on the screen.
  void changed(const RECT &box) const;
};

// Paints every rectangle of a region (surface pixels, already clipped).
void fillRegion(Surface &surface, const Region &region, Rgb colour);

// False when the DC draws on nothing (its window is gone, or its bitmap).
// A target for drawing drops what was kept of its bitmap's pixels; one only
// read from (a copy's source, GetPixel) keeps it.
enum class Use { Drawing, Reading };
bool drawTarget(const DC &dc, DrawTarget &out, Use use = Use::Drawing);

// The source pixels to copy from a target onto a surface of this format: a
// 24-bit bitmap's Xrgb32 copy when the destination is 32-bit, else its own.
const Surface &copySource(const DrawTarget &from, PixelFormat to);

} // namespace device::gdi
