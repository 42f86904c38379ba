// Making and freeing DCs, and the DC's own state: colours and background
// mode.
#include "platform/gdi/dc.h"

#include "platform/device/device.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/draw_area.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/pen.h"
#include "platform/gdi/recycled.h"

namespace device::gdi {

namespace {

template <class H> H stockAs(int index) {
  return static_cast<H>(Device::get().gdi().stock(index));
}

// Makes the DC and gives it to the handle table, which owns it from then on. A memory DC starts on
// the GDI's default bitmap, so that drawing has a surface before anything is selected; the other
// types leave the bitmap null.
HDC addDC(DC::Type type, HWND window) {
  auto dc = std::make_unique<DC>(type, window);
  if (type == DC::Type::Memory)
    dc->bitmap = Device::get().gdi().defaultBitmap();
  return reinterpret_cast<HDC>(Device::get().handles().add(std::move(dc)));
}

DC *findDC(HDC dc) { return Device::get().handles().get<DC>(dc); }

} // namespace

DC::DC(Type t, HWND w)
    : Object(KIND), type(t), window(w), brush(stockAs<HBRUSH>(WHITE_BRUSH)),
      pen(stockAs<HPEN>(BLACK_PEN)), font(stockAs<HFONT>(SYSTEM_FONT)) {}

// Only a block of exactly a DC's size comes from the recycled store; a larger derived type goes to
// the heap. operator delete makes the same size test, so that each block returns to where it came
// from.
void *DC::operator new(size_t size) {
  return size == sizeof(DC) ? RecycledBlocks<sizeof(DC)>::take()
                            : ::operator new(size);
}

void DC::operator delete(void *block, size_t size) {
  if (size == sizeof(DC))
    RecycledBlocks<sizeof(DC)>::give(block);
  else
    ::operator delete(block);
}

// The handle is tested at each call: when its brush is gone, the brush field keeps the stale
// handle and only the answer changes to white. The pen and the font work the same way.
HBRUSH DC::currentBrush() const {
  return Device::get().handles().get<Brush>(brush)
             ? brush
             : stockAs<HBRUSH>(WHITE_BRUSH);
}

HPEN DC::currentPen() const {
  return Device::get().handles().get<Pen>(pen) ? pen : stockAs<HPEN>(BLACK_PEN);
}

HFONT DC::currentFont() const {
  return Device::get().handles().get<Font>(font) ? font
                                                 : stockAs<HFONT>(SYSTEM_FONT);
}

bool setDCClipRect(HDC dc, const RECT *rect) {
  DC *d = findDC(dc);
  if (!d)
    return false;
  // The rectangle is copied, so the caller's need not outlive the call; drawTarget intersects it
  // with the clip at each drawing call.
  if (rect)
    d->clipRect = *rect;
  else
    d->clipRect.reset();
  return true;
}

} // namespace device::gdi

using device::Device;
using device::TraceHex;
using device::gdi::DC;

HDC WINAPI GetDC(HWND window) {
  device::Trace::Scope scope;
  HDC result = nullptr;
  if (!window) {
    result = device::gdi::addDC(device::gdi::DC::Type::Screen, nullptr);
  } else {
    device::gdi::DrawArea area;
    // The area only shows that the window can be drawn on and is then dropped, since drawTarget
    // asks for it again each time.
    if (device::gdi::windowDrawArea(window, area))
      result = device::gdi::addDC(device::gdi::DC::Type::Window, window);
  }
  return Device::get().trace().call("GetDC", result, window);
}

// The window argument is not checked against the DC's own: only the DC
// decides what is freed.
int WINAPI ReleaseDC(HWND window, HDC dc) {
  device::Trace::Scope scope;
  int result = 0;
  device::gdi::DC *d = device::gdi::findDC(dc);
  if (d && d->type != device::gdi::DC::Type::Memory) {
    Device::get().handles().remove(dc);
    result = 1;
  }
  return Device::get().trace().call("ReleaseDC", result, window, dc);
}

// The given DC is only checked and nothing is copied from it: the new one starts with the default
// colours and stock objects.
HDC WINAPI CreateCompatibleDC(HDC dc) {
  device::Trace::Scope scope;
  HDC result = nullptr;
  // A null DC asks for one compatible with the screen, as on the platform.
  if (!dc || device::gdi::findDC(dc))
    result = device::gdi::addDC(device::gdi::DC::Type::Memory, nullptr);
  return Device::get().trace().call("CreateCompatibleDC", result, dc);
}

// Only memory DCs: a window DC goes back through ReleaseDC. The selected
// objects stay alive; the bitmap is free to be selected elsewhere.
BOOL WINAPI DeleteDC(HDC dc) {
  device::Trace::Scope scope;
  BOOL result = FALSE;
  device::gdi::DC *d = device::gdi::findDC(dc);
  if (d && d->type == device::gdi::DC::Type::Memory) {
    // This comes before the remove, while d still points at a live DC. A bitmap whose mark names
    // another DC keeps that mark.
    if (device::gdi::Bitmap *b =
            Device::get().handles().get<device::gdi::Bitmap>(d->bitmap))
      if (b->selectedInto == d->handle)
        b->selectedInto = 0;
    Device::get().handles().remove(dc);
    result = TRUE;
  }
  return Device::get().trace().call("DeleteDC", result, dc);
}

// The old colour is read before the new one is stored. Both are converted, as the DC keeps Rgb
// while callers use COLORREF; a bad DC gives CLR_INVALID.
COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour) {
  device::Trace::Scope scope;
  COLORREF result = CLR_INVALID;
  if (device::gdi::DC *d = device::gdi::findDC(dc)) {
    result = device::colorrefFromRgb(d->textColour);
    d->textColour = device::rgbFromColorref(colour);
  }
  return Device::get()
      .trace()
      .call("SetTextColor", TraceHex{result}, dc, TraceHex{colour})
      .value;
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour) {
  device::Trace::Scope scope;
  COLORREF result = CLR_INVALID;
  if (device::gdi::DC *d = device::gdi::findDC(dc)) {
    result = device::colorrefFromRgb(d->bkColour);
    d->bkColour = device::rgbFromColorref(colour);
  }
  return Device::get()
      .trace()
      .call("SetBkColor", TraceHex{result}, dc, TraceHex{colour})
      .value;
}

// Returns the previous mode. An unknown mode changes nothing and gives 0, which is neither mode:
// TRANSPARENT is 1 and OPAQUE 2.
int WINAPI SetBkMode(HDC dc, int mode) {
  device::Trace::Scope scope;
  int result = 0;
  device::gdi::DC *d = device::gdi::findDC(dc);
  if (d && (mode == TRANSPARENT || mode == OPAQUE)) {
    result = d->bkMode;
    d->bkMode = mode;
  }
  return Device::get().trace().call("SetBkMode", result, dc, mode);
}
