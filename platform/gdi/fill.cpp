// FillRect and single pixels.
#include "platform/device/device.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw_target.h"

#include <climits>
#include <cstdint>

namespace device::gdi {

namespace {

// Returns 0 only when a handle, the rectangle or the target is bad. A null brush or a fully
// clipped rectangle counts as success and paints nothing.
int fill(HDC dc, const RECT *rect, HBRUSH brushHandle) {
  HandleTable &handles = Device::get().handles();
  DC *d = handles.get<DC>(dc);
  Brush *brush = handles.get<Brush>(brushHandle);
  DrawTarget target;
  if (!d || !brush || !rect || !drawTarget(*d, target))
    return 0;
  if (brush->paintsNothing)
    return 1;
  Region region = target.clipped(*rect);
  if (region.empty())
    return 1;
  fillRegion(*target.surface, region, brush->colour);
  // The report is one box around the whole region, so it may also cover pixels between the
  // rectangles that were not painted.
  target.changed(region.bounds());
  return 1;
}

// The surface pixel a DC point names, when the DC may draw there.
bool locate(HDC dc, int x, int y, DrawTarget &target, POINT &at, Use use) {
  DC *d = Device::get().handles().get<DC>(dc);
  if (!d || !drawTarget(*d, target, use))
    return false;
  // Moved in 64 bits: a point near the ends of the int range stays outside.
  int64_t ax = int64_t(x) + target.origin.x, ay = int64_t(y) + target.origin.y;
  // Tested before narrowing to LONG: x = -2147483648 with an origin of -5 gives -2147483653, which
  // does not fit and is refused.
  if (ax < INT32_MIN || ax > INT32_MAX || ay < INT32_MIN || ay > INT32_MAX)
    return false;
  at = POINT{LONG(ax), LONG(ay)};
  return target.clip.contains(at.x, at.y);
}

// Opened for reading, so a bitmap's kept Xrgb32 copy survives. A point outside the clip gives
// CLR_INVALID, the same answer as a bad DC.
COLORREF pixel(HDC dc, int x, int y) {
  DrawTarget target;
  POINT at;
  if (!locate(dc, x, y, target, at, Use::Reading))
    return CLR_INVALID;
  return colorrefFromRgb(target.surface->pixel(at.x, at.y));
}

// Opened for drawing, so the bitmap's kept copy is dropped even when the point then proves to lie
// outside the clip.
COLORREF setPixel(HDC dc, int x, int y, COLORREF colour) {
  DrawTarget target;
  POINT at;
  if (!locate(dc, x, y, target, at, Use::Drawing))
    return CLR_INVALID;
  target.surface->setPixel(at.x, at.y, rgbFromColorref(colour));
  // Right and bottom are exclusive, so this box is one pixel. The additions cannot overflow, as
  // locate has placed the point inside the surface.
  target.changed(RECT{at.x, at.y, at.x + 1, at.y + 1});
  // What the pixel became: on a 1-bit surface black or white.
  return colorrefFromRgb(target.surface->pixel(at.x, at.y));
}

} // namespace

} // namespace device::gdi

using device::Device;
using device::TraceHex;

int WINAPI FillRect(HDC dc, const RECT *rect, HBRUSH brush) {
  device::Trace::Scope scope;
  int result = device::gdi::fill(dc, rect, brush);
  return Device::get().trace().call("FillRect", result, dc, rect, brush);
}

COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
  device::Trace::Scope scope;
  COLORREF result = device::gdi::pixel(dc, x, y);
  return Device::get()
      .trace()
      .call("GetPixel", TraceHex{result}, dc, x, y)
      .value;
}

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF colour) {
  device::Trace::Scope scope;
  COLORREF result = device::gdi::setPixel(dc, x, y, colour);
  return Device::get()
      .trace()
      .call("SetPixel", TraceHex{result}, dc, x, y, TraceHex{colour})
      .value;
}
