// BitBlt: copies between DCs of any pixel formats, and the three raster
// operations that need no source.
#include "platform/device/device.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw_target.h"
#include "platform/gdi/pixel_ops.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace device::gdi {

namespace {

int clampToInt(int64_t v) {
  return int(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2));
}

// Copies a rectangle of a surface into a new top-down surface of the same
// format.
Surface setAside(const Surface &from, const RECT &box) {
  Surface aside(box.right - box.left, box.bottom - box.top, from.format(),
                RowOrder::TopDown);
  RowCopy copy = rowCopy(from.format(), from.format());
  MonoColours none;
  for (int y = box.top; y < box.bottom; ++y)
    copy(from.row(y), box.left, aside.row(y - box.top), 0, aside.width(), none);
  return aside;
}

// The last copy to the screen: which surface went where, and when it ended
// (Surface::writeClock). Right after it the region's rows were the same on
// both sides; a row that neither side has been written on since still is.
struct ScreenCopy {
  uint64_t source = 0, screen = 0;
  int dx = 0, dy = 0;
  std::vector<RECT> rects;
  uint64_t at = 0;
};

bool sameRects(const std::vector<RECT> &kept, const Region &region) {
  if (kept.size() != region.rects.size())
    return false;
  size_t i = 0;
  for (const RECT &r : region.rects) {
    const RECT &k = kept[i++];
    if (k.left != r.left || k.top != r.top || k.right != r.right ||
        k.bottom != r.bottom)
      return false;
  }
  return true;
}

// The game copies a whole frame to the screen each time, most of it as it
// was: the rows that come out the same are not written and do not count as
// changed, so the poll point after an unchanged frame has nothing to do.
// The same copy as the last one need not even compare the rows that
// neither surface has been written on since. Both surfaces are Xrgb32;
// returns the box of what changed.
RECT copyChangedRows(const Surface &src, int dx, int dy, const Region &region,
                     Surface &out) {
  static ScreenCopy last;
  const bool again = last.source == src.id() && last.screen == out.id() &&
                     last.dx == dx && last.dy == dy &&
                     sameRects(last.rects, region);
  RECT box{0, 0, 0, 0};
  for (const RECT &r : region.rects) {
    size_t bytes = size_t(r.right - r.left) * 4;
    for (int row = r.top; row < r.bottom; ++row) {
      if (again && src.rowStamp(row - dy) <= last.at &&
          out.rowStamp(row) <= last.at)
        continue;
      const uint8_t *from = src.row(row - dy) + size_t(r.left - dx) * 4;
      const uint8_t *now = std::as_const(out).row(row) + size_t(r.left) * 4;
      if (std::memcmp(from, now, bytes) == 0)
        continue;
      uint8_t *to = out.row(row) + size_t(r.left) * 4;
      std::memcpy(to, from, bytes);
      if (isEmpty(box))
        box = RECT{r.left, row, r.right, row + 1};
      box.left = std::min(box.left, r.left);
      box.right = std::max(box.right, r.right);
      box.top = std::min<LONG>(box.top, row);
      box.bottom = std::max<LONG>(box.bottom, row + 1);
    }
  }
  last.source = src.id();
  last.screen = out.id();
  last.dx = dx;
  last.dy = dy;
  last.rects.assign(region.rects.begin(), region.rects.end());
  last.at = Surface::writeClock();
  return box;
}

bool fillOperation(DWORD rop) {
  return rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS;
}

BOOL blit(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle,
          int sourceX, int sourceY, DWORD rop) {
  HandleTable &handles = Device::get().handles();
  DC *dest = handles.get<DC>(destHandle);
  if (!dest || (rop != SRCCOPY && !fillOperation(rop)))
    return FALSE;
  DC *source = nullptr;
  if (rop == SRCCOPY && !(source = handles.get<DC>(sourceHandle)))
    return FALSE;

  // A negative extent reaches back from the corner, in both DCs alike.
  int64_t x0 = x, y0 = y, sx0 = sourceX, sy0 = sourceY;
  int64_t w = width, h = height;
  if (w < 0) {
    x0 += w;
    sx0 += w;
    w = -w;
  }
  if (h < 0) {
    y0 += h;
    sy0 += h;
    h = -h;
  }

  DrawTarget to;
  if (!drawTarget(*dest, to))
    return FALSE;
  Region region = to.clipped(RECT{clampToInt(x0), clampToInt(y0),
                                  clampToInt(x0 + w), clampToInt(y0 + h)});

  if (!source) {
    Rgb colour = rop == WHITENESS ? 0xFFFFFF : 0;
    if (rop == PATCOPY) {
      Brush *brush = handles.get<Brush>(dest->currentBrush());
      if (!brush || brush->paintsNothing)
        return TRUE;
      colour = brush->colour;
    }
    if (region.empty())
      return TRUE;
    fillRegion(*to.surface, region, colour);
    to.changed(region.bounds());
    return TRUE;
  }

  DrawTarget from;
  if (!drawTarget(*source, from, Use::Reading))
    return FALSE;
  // A destination surface pixel (X, Y) takes source surface pixel
  // (X - dx, Y - dy); only where that lies inside the source surface.
  int64_t dx64 = (x0 + to.origin.x) - (sx0 + from.origin.x);
  int64_t dy64 = (y0 + to.origin.y) - (sy0 + from.origin.y);
  if (dx64 <= INT_MIN / 2 || dx64 >= INT_MAX / 2 || dy64 <= INT_MIN / 2 ||
      dy64 >= INT_MAX / 2)
    return TRUE;
  int dx = int(dx64), dy = int(dy64);
  region.intersectWith(offset(
      RECT{0, 0, from.surface->width(), from.surface->height()}, dx, dy));
  if (region.empty())
    return TRUE;

  // An overlapping copy within one surface reads the source as it was
  // before the call: a clip of several rectangles could otherwise read
  // pixels an earlier rectangle has just written.
  const Surface *src = &copySource(from, to.surface->format());
  // Made only for such a copy: an empty std::optional<Surface> here was
  // cleared byte by byte on every call, a sixth of a small blit's own time.
  std::unique_ptr<Surface> aside;
  if (from.surface == to.surface) {
    RECT destBox = region.bounds();
    RECT srcBox = offset(destBox, -dx, -dy);
    if (!isEmpty(intersect(destBox, srcBox))) {
      aside = std::make_unique<Surface>(setAside(*from.surface, srcBox));
      src = aside.get();
      dx += srcBox.left;
      dy += srcBox.top;
    }
  }

  MonoColours colours;
  colours.zero = dest->textColour;
  colours.one = dest->bkColour;
  colours.sourceBackground = source->bkColour;
  Surface &out = *to.surface;
  if (to.onScreen && src->format() == PixelFormat::Xrgb32) {
    to.changed(copyChangedRows(*src, dx, dy, region, out));
    return TRUE;
  }
  // Colour rows of one format are copied as bytes, all rows of a rectangle
  // at once; other pairs convert a row at a time.
  if (src->format() == out.format() && out.format() != PixelFormat::Mono1) {
    size_t bytesPerPixel = size_t(bitsPerPixel(out.format()) / 8);
    for (const RECT &r : region.rects)
      copyRows(src->row(r.top - dy) + size_t(r.left - dx) * bytesPerPixel,
               src->rowStep(),
               out.rowsToWrite(r.top, r.bottom) +
                   size_t(r.left) * bytesPerPixel,
               out.rowStep(), size_t(r.right - r.left) * bytesPerPixel,
               r.bottom - r.top);
    return TRUE;
  }
  for (const RECT &r : region.rects)
    convertRows(src->format(), out.format(), src->row(r.top - dy),
                src->rowStep(), r.left - dx, out.rowsToWrite(r.top, r.bottom),
                out.rowStep(), r.left, r.right - r.left, r.bottom - r.top,
                colours);
  return TRUE;
}

} // namespace

} // namespace device::gdi

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source,
                   int sourceX, int sourceY, DWORD rop) {
  device::Trace::Scope scope;
  BOOL result = device::gdi::blit(dest, x, y, width, height, source, sourceX,
                                  sourceY, rop);
  return device::Device::get().trace().call("BitBlt", result, dest, x, y, width,
                                            height, source, sourceX, sourceY,
                                            device::TraceHex{rop});
}
