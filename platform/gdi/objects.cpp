// The calls that work on any GDI object: stock objects, selection into a
// DC, deletion, and description.
#include "platform/device/device.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/pen.h"

#include <cstring>

namespace device::gdi {

namespace {

// Only a memory DC takes a bitmap, and a bitmap goes into one DC at a time
// (the shared stock default into any number).
HGDIOBJ selectBitmap(DC &dc, Bitmap &bitmap) {
  if (dc.type != DC::Type::Memory)
    return nullptr;
  HBITMAP handle = reinterpret_cast<HBITMAP>(bitmap.handle);
  HBITMAP previous = dc.bitmap;
  if (previous == handle)
    return previous;
  if (!bitmap.stock) {
    if (bitmap.selectedDC())
      return nullptr;
    bitmap.selectedInto = dc.handle;
  }
  if (Bitmap *old = Device::get().handles().get<Bitmap>(previous))
    if (old->selectedInto == dc.handle)
      old->selectedInto = 0;
  dc.bitmap = handle;
  return previous;
}

HGDIOBJ select(HDC dcHandle, HGDIOBJ object) {
  HandleTable &handles = Device::get().handles();
  DC *dc = handles.get<DC>(dcHandle);
  Object *o = handles.find(object);
  if (!dc || !o)
    return nullptr;
  switch (o->kind) {
  case Kind::Bitmap:
    return selectBitmap(*dc, *static_cast<Bitmap *>(o));
  case Kind::Brush: {
    HBRUSH previous = dc->currentBrush();
    dc->brush = static_cast<HBRUSH>(object);
    return previous;
  }
  case Kind::Pen: {
    HPEN previous = dc->currentPen();
    dc->pen = static_cast<HPEN>(object);
    return previous;
  }
  case Kind::Font: {
    HFONT previous = dc->currentFont();
    dc->font = static_cast<HFONT>(object);
    return previous;
  }
  default:
    return nullptr;
  }
}

// Stock objects stay and the call succeeds, as on the platform. A bitmap in
// a DC is refused; a brush, pen or font in a DC goes, and the DC falls back
// to its default one.
BOOL remove(HGDIOBJ object) {
  HandleTable &handles = Device::get().handles();
  Object *o = handles.find(object);
  if (!o)
    return FALSE;
  switch (o->kind) {
  case Kind::Bitmap:
    if (o->stock)
      return TRUE;
    if (static_cast<Bitmap *>(o)->selectedDC())
      return FALSE;
    break;
  case Kind::Brush:
  case Kind::Pen:
  case Kind::Font:
    if (o->stock)
      return TRUE;
    break;
  default:
    return FALSE;
  }
  return handles.remove(object) ? TRUE : FALSE;
}

// Device-dependent bitmaps report rows rounded to 2 bytes, DIB sections
// their real 4-byte stride and their pixel memory, as on the platform.
int describe(HGDIOBJ object, int size, void *buffer) {
  Bitmap *b = Device::get().handles().get<Bitmap>(object);
  if (!b)
    return 0;
  if (!buffer)
    return int(sizeof(BITMAP));
  if (size < int(sizeof(BITMAP)))
    return 0;
  const Surface &s = b->surface;
  BITMAP out{};
  out.bmType = 0;
  out.bmWidth = s.width();
  out.bmHeight = s.height();
  int bpp = bitsPerPixel(s.format());
  out.bmWidthBytes =
      b->dibBits ? s.stride() : int((int64_t(s.width()) * bpp + 15) / 16 * 2);
  out.bmPlanes = 1;
  out.bmBitsPixel = WORD(bpp);
  out.bmBits = b->dibBits ? b->dibBits.get() : nullptr;
  std::memcpy(buffer, &out, sizeof out);
  return int(sizeof out);
}

} // namespace

} // namespace device::gdi

using device::Device;

HGDIOBJ WINAPI GetStockObject(int index) {
  device::Trace::Scope scope;
  HGDIOBJ result = Device::get().gdi().stock(index);
  return Device::get().trace().call("GetStockObject", result, index);
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
  device::Trace::Scope scope;
  HGDIOBJ result = device::gdi::select(dc, object);
  return Device::get().trace().call("SelectObject", result, dc, object);
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
  device::Trace::Scope scope;
  // The kind is taken first: the trace prints the handle after it is gone.
  device::Object *o = Device::get().handles().find(object);
  device::Kind kind = o ? o->kind : device::Kind::Count;
  BOOL result = device::gdi::remove(object);
  device::Trace &trace = Device::get().trace();
  switch (kind) {
  case device::Kind::Bitmap:
    return trace.call("DeleteObject", result, static_cast<HBITMAP>(object));
  case device::Kind::Brush:
    return trace.call("DeleteObject", result, static_cast<HBRUSH>(object));
  case device::Kind::Pen:
    return trace.call("DeleteObject", result, static_cast<HPEN>(object));
  case device::Kind::Font:
    return trace.call("DeleteObject", result, static_cast<HFONT>(object));
  default:
    return trace.call("DeleteObject", result, object);
  }
}

int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  device::Trace::Scope scope;
  int result = device::gdi::describe(object, size, buffer);
  return Device::get().trace().call("GetObjectW", result, object, size);
}
