// LoadImageW: bitmaps from RT_BITMAP (a DIB without its file header) and
// icons as LoadIconW makes them.
#include "platform/device/device.h"
#include "platform/gdi/bitmap.h"
#include "platform/res/dib.h"
#include "platform/res/icon.h"
#include "platform/res/module.h"

#include <cstring>

namespace device::res {
namespace {

// A DIB section of the picture's own size and row order: 24- and 32-bit
// rows are copied as they are, shallower ones through their colour table
// into 24 bits.
HBITMAP bitmapFromDib(const DibView &dib) {
  const bool direct = dib.bitCount() == 24 || dib.bitCount() == 32;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = dib.width();
  info.bmiHeader.biHeight = dib.topDown() ? -dib.height() : dib.height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = WORD(direct ? dib.bitCount() : 24);
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits)
    return bitmap;
  // The pointer stays here: the program reaches the picture only through
  // calls, so the blits may keep a converted copy of it.
  if (gdi::Bitmap *b = Device::get().handles().get<gdi::Bitmap>(bitmap))
    b->bitsHandedOut = false;
  auto *out = static_cast<uint8_t *>(bits);
  if (direct) {
    std::memcpy(out, dib.bits(), dib.stride() * size_t(dib.height()));
    return bitmap;
  }
  const size_t stride = DibView::strideFor(dib.width(), 24);
  for (int y = 0; y < dib.height(); ++y) {
    // The same memory order as the source.
    size_t index = size_t(dib.topDown() ? y : dib.height() - 1 - y);
    uint8_t *p = out + index * stride;
    for (int x = 0; x < dib.width(); ++x, p += 3) {
      Rgb c = dib.pixel(x, y);
      p[0] = uint8_t(c);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c >> 16);
    }
  }
  return bitmap;
}

HBITMAP loadBitmap(HINSTANCE instance, LPCWSTR name) {
  const ResEntry *e = findEntry(instance, name, RT_BITMAP);
  DibView dib;
  if (!e || !dib.read(e->data, e->size, false))
    return nullptr;
  return bitmapFromDib(dib);
}

} // namespace
} // namespace device::res

HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width,
                         int height, UINT flags) {
  device::Trace::Scope scope;
  // Pictures come at their own size: the program asks for no other.
  HANDLE result = nullptr;
  if (type == IMAGE_BITMAP)
    result = device::res::loadBitmap(instance, name);
  else if (type == IMAGE_ICON)
    result = device::res::loadIcon(instance, name);
  return device::Device::get().trace().call("LoadImageW", result, instance,
                                            name, type, width, height,
                                            device::TraceHex{flags});
}
