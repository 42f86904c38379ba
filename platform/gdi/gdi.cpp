/*
 * Registers the stock objects in the device's handle table and keeps one face and one font handle
 * for each size and weight, both made when first asked for. A Font holds no face of its own here:
 * it looks one up in the device's Gdi by size and weight at each call. Drawing a picture turns the
 * DC into a surface and a clipped region, copies the pixels that the mask lets through, then
 * reports the changed bounds to the target.
 */
#include "platform/gdi/gdi.h"

#include "platform/device/device.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw_target.h"
#include "platform/gdi/font.h"
#include "platform/gdi/font_face.h"
#include "platform/gdi/pen.h"

#include <algorithm>
#include <cstdint>

namespace device::gdi {

namespace {

HGDIOBJ addStock(std::unique_ptr<Object> object) {
  object->stock = true;
  return reinterpret_cast<HGDIOBJ>(
      Device::get().handles().add(std::move(object)));
}

HGDIOBJ stockBrush(Rgb colour, bool none = false) {
  return addStock(std::make_unique<Brush>(colour, none));
}

HGDIOBJ stockPen(Rgb colour, bool none = false) {
  return addStock(std::make_unique<Pen>(colour, none));
}

} // namespace

Gdi::Gdi() {
  // Set before the stock font below is made, which takes its size from here.
  systemSize_ = 12 * Device::get().scale();
  stock_[WHITE_BRUSH] = stockBrush(0xFFFFFF);
  stock_[LTGRAY_BRUSH] = stockBrush(0xC0C0C0);
  stock_[GRAY_BRUSH] = stockBrush(0x808080);
  stock_[DKGRAY_BRUSH] = stockBrush(0x404040);
  stock_[BLACK_BRUSH] = stockBrush(0x000000);
  stock_[NULL_BRUSH] = stockBrush(0, true);
  stock_[WHITE_PEN] = stockPen(0xFFFFFF);
  stock_[BLACK_PEN] = stockPen(0x000000);
  stock_[NULL_PEN] = stockPen(0, true);
  stock_[SYSTEM_FONT] = fontHandle(systemSize_, false);
  defaultBitmap_ = static_cast<HBITMAP>(
      addStock(std::make_unique<Bitmap>(Surface(1, 1, PixelFormat::Mono1))));
}

// The handle table goes with the device; the objects in it need nothing
// from here once the device stops.
Gdi::~Gdi() = default;

FontFace &Gdi::systemFont() { return font(systemSize_, false); }

FontFace &Gdi::font(int pixelSize, bool bold) {
  // Clamped before the key is made, here and in fontHandle, so a size out of range shares the
  // entry of the nearest limit: 0 finds the face of size 1.
  pixelSize = std::clamp(pixelSize, 1, 512);
  // A missing key yields an empty slot, filled below. The map owns the face through a pointer, so
  // the reference returned outlasts later insertions.
  std::unique_ptr<FontFace> &face = faces_[key(pixelSize, bold)];
  if (!face)
    face = std::make_unique<FontFace>(pixelSize, bold);
  return *face;
}

HFONT Gdi::fontHandle(int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  HFONT &handle = fontHandles_[key(pixelSize, bold)];
  if (!handle)
    handle =
        static_cast<HFONT>(addStock(std::make_unique<Font>(pixelSize, bold)));
  return handle;
}

FontFace &Font::face() const {
  return Device::get().gdi().font(pixelSize, bold);
}

HFONT deviceFont(int pixelSize, bool bold) {
  return Device::get().gdi().fontHandle(pixelSize, bold);
}

void setWindowAreaQuery(WindowAreaQuery query) {
  Device::get().gdi().windowAreaQuery = query;
}

bool windowDrawArea(HWND window, DrawArea &out) {
  WindowAreaQuery query = Device::get().gdi().windowAreaQuery;
  return window && query && query(window, out);
}

bool drawImage(HDC dc, int x, int y, const Surface &image,
               const Surface *mask) {
  DC *d = Device::get().handles().get<DC>(dc);
  DrawTarget target;
  if (!d || !drawTarget(*d, target))
    return false;
  // Adds in 64 bits and stops at INT32_MAX, so a picture placed near the right or bottom limit
  // cannot wrap to a negative edge.
  auto end = [](int from, int size) {
    return LONG(std::min<int64_t>(int64_t(from) + size, INT32_MAX));
  };
  RECT box{x, y, end(x, image.width()), end(y, image.height())};
  Region region = target.clipped(box);
  // A picture clipped away entirely still counts as drawn; false is kept for a DC that cannot be
  // drawn on.
  if (region.empty())
    return true;
  Surface &dest = *target.surface;
  // The picture's own pixel (0, 0) lands here on the surface.
  int64_t ox = int64_t(x) + target.origin.x, oy = int64_t(y) + target.origin.y;
  for (const RECT &r : region.rects)
    for (int sy = r.top; sy < r.bottom; ++sy)
      for (int sx = r.left; sx < r.right; ++sx) {
        int ix = int(sx - ox), iy = int(sy - oy);
        // A pixel beyond the mask's own size is skipped, so a mask smaller than the picture also
        // crops it.
        if (mask && (!mask->contains(ix, iy) || mask->pixel(ix, iy) != 0))
          continue;
        dest.fillSpan(sy, sx, sx + 1, image.pixel(ix, iy));
      }
  target.changed(region.bounds());
  return true;
}

} // namespace device::gdi
