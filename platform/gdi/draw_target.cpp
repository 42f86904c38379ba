/*
 * Works out which surface a DC draws on, how far its coordinates are shifted and which surface
 * pixels may be touched. drawTarget fills in the target, its clipped method turns a DC rectangle
 * into a paintable region, and changed reports the result when the target is the screen.
 * copySource keeps a converted copy of a 24-bit bitmap inside the bitmap, and drawTarget drops
 * that copy when the bitmap is opened for drawing.
 */
#include "platform/gdi/draw_target.h"

#include "platform/device/device.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw_area.h"
#include "platform/gdi/pixel_ops.h"

#include <algorithm>
#include <cstdint>

namespace device::gdi {

namespace {

// Moving by the origin in 64 bits: a rectangle near the ends of the
// coordinate range must not wrap round.
LONG moved(LONG v, LONG by) {
  // For example, 2147483647 moved by 10 stays at 2147483647, where 32-bit arithmetic could wrap to
  // -2147483639.
  int64_t r = int64_t(v) + by;
  return LONG(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

// An empty clip becomes the whole surface.
void clipToWhole(const Surface &surface, Region &clip) {
  RECT whole{0, 0, surface.width(), surface.height()};
  if (!isEmpty(whole))
    clip.rects.push_back(whole);
}

} // namespace

// With the origin at (100, 50), the rectangle 0, 0, 20, 10 becomes 100, 50, 120, 60 before it is
// cut to the clip.
Region DrawTarget::clipped(const RECT &logical) const {
  Region r = clip;
  r.intersectWith(
      RECT{moved(logical.left, origin.x), moved(logical.top, origin.y),
           moved(logical.right, origin.x), moved(logical.bottom, origin.y)});
  return r;
}

void DrawTarget::changed(const RECT &box) const {
  if (onScreen)
    Device::get().screenChanged(box);
}

void fillRegion(Surface &surface, const Region &region, Rgb colour) {
  for (const RECT &r : region.rects)
    for (int y = r.top; y < r.bottom; ++y)
      surface.fillSpan(y, r.left, r.right, colour);
}

bool drawTarget(const DC &dc, DrawTarget &out, Use use) {
  Device &device = Device::get();
  // Field by field: a fresh DrawTarget assigned over it cleared every byte.
  out.surface = nullptr;
  out.bitmap = nullptr;
  out.origin = POINT{0, 0};
  out.onScreen = false;
  out.clip.rects.clear();
  switch (dc.type) {
  case DC::Type::Memory: {
    Bitmap *b = device.handles().get<Bitmap>(dc.bitmap);
    if (!b)
      return false;
    out.surface = &b->surface;
    out.bitmap = b;
    // The pixels are about to change, so a kept conversion would go stale and copySource would
    // hand out old pixels.
    if (use == Use::Drawing)
      b->asXrgb32.reset();
    clipToWhole(b->surface, out.clip);
    break;
  }
  case DC::Type::Window: {
    DrawArea area;
    if (!windowDrawArea(dc.window, area))
      return false;
    out.surface = &device.screen();
    out.origin = area.origin;
    out.clip = std::move(area.clip);
    // A window may reach past the screen's edge; fillRegion does no clipping of its own, so the
    // clip has to stay inside the surface.
    out.clip.intersectWith(
        RECT{0, 0, out.surface->width(), out.surface->height()});
    out.onScreen = true;
    break;
  }
  case DC::Type::Screen:
    out.surface = &device.screen();
    clipToWhole(*out.surface, out.clip);
    out.onScreen = true;
    break;
  }
  // This comes last because clipped needs the origin and the clip already set.
  if (dc.clipRect)
    out.clip = out.clipped(*dc.clipRect);
  return true;
}

const Surface &copySource(const DrawTarget &from, PixelFormat to) {
  Bitmap *b = from.bitmap;
  if (!b || b->bitsHandedOut || to != PixelFormat::Xrgb32 ||
      b->surface.format() != PixelFormat::Bgr24)
    return *from.surface;
  // Converted once and reused until the bitmap is next opened for drawing, which also ends the
  // life of the returned reference.
  if (!b->asXrgb32) {
    const Surface &s = b->surface;
    auto converted =
        std::make_unique<Surface>(s.width(), s.height(), PixelFormat::Xrgb32);
    RowCopy copy = rowCopy(PixelFormat::Bgr24, PixelFormat::Xrgb32);
    MonoColours unused;
    for (int y = 0; y < s.height(); ++y)
      copy(s.row(y), 0, converted->row(y), 0, s.width(), unused);
    b->asXrgb32 = std::move(converted);
  }
  return *b->asXrgb32;
}

} // namespace device::gdi
