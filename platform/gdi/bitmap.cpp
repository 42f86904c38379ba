// Bitmaps: compatible bitmaps, DIB sections, and the resource loader's way
// in.
#include "platform/gdi/bitmap.h"

#include "platform/device/device.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"

namespace device::gdi {

// A class derived from Bitmap may be larger than a recycled block, so other sizes go to the
// general heap. The operator delete below has to make the same size test, so that a block returns
// to where it came from.
void *Bitmap::operator new(size_t size) {
  return size == sizeof(Bitmap) ? RecycledBlocks<sizeof(Bitmap)>::take()
                                : ::operator new(size);
}

void Bitmap::operator delete(void *block, size_t size) {
  if (size == sizeof(Bitmap))
    RecycledBlocks<sizeof(Bitmap)>::give(block);
  else
    ::operator delete(block);
}

// selectedInto can outlive the selection: the DC may be gone or may hold another bitmap by now.
// The DC counts only if it still names this bitmap in turn.
HDC Bitmap::selectedDC() const {
  DC *dc = Device::get().handles().get<DC>(reinterpret_cast<HDC>(selectedInto));
  return dc && dc->bitmap == reinterpret_cast<HBITMAP>(handle)
             ? reinterpret_cast<HDC>(selectedInto)
             : nullptr;
}

bool acceptableBitmapSize(int width, int height, PixelFormat format) {
  if (width <= 0 || height <= 0 || width > MAX_BITMAP_SIDE ||
      height > MAX_BITMAP_SIDE)
    return false;
  // The side limit alone is not enough: 16384 by 16384 at 32 bits would take 1 GiB. 8192 by 8192
  // comes to exactly 256 MiB and is still accepted. The product is formed in size_t, so it does
  // not overflow int.
  return size_t(Surface::strideFor(width, format)) * size_t(height) <=
         MAX_BITMAP_BYTES;
}

HBITMAP createBitmap(Surface surface) {
  if (!acceptableBitmapSize(surface.width(), surface.height(),
                            surface.format()))
    return nullptr;
  // Borrowed rows (a resource's, say) are copied: the program may draw on
  // the bitmap.
  Surface owned = surface.ownsRows() ? std::move(surface) : Surface(surface);
  return reinterpret_cast<HBITMAP>(
      Device::get().handles().add(std::make_unique<Bitmap>(std::move(owned))));
}

Surface *bitmapSurface(HBITMAP bitmap) {
  Bitmap *b = Device::get().handles().get<Bitmap>(bitmap);
  return b ? &b->surface : nullptr;
}

namespace {

// What a DC shows, as a format for a new bitmap: the screen's for a window
// or screen DC, the selected bitmap's for a memory DC.
bool formatShownBy(HDC dc, PixelFormat &format) {
  DC *d = Device::get().handles().get<DC>(dc);
  if (!d)
    return false;
  if (d->type != DC::Type::Memory) {
    format = Device::get().screen().format();
    return true;
  }
  // The format follows whatever bitmap is selected at the time of the call, so selecting another
  // one changes what compatibleBitmap makes for the same DC.
  Bitmap *b = Device::get().handles().get<Bitmap>(d->bitmap);
  if (!b)
    return false;
  format = b->surface.format();
  return true;
}

HBITMAP compatibleBitmap(HDC dc, int width, int height) {
  PixelFormat format;
  if (!formatShownBy(dc, format) || width < 0 || height < 0)
    return nullptr;
  // A zero extent is no failure: it yields the shared default bitmap instead of a new one.
  // Negative extents and unusable DCs were refused above.
  if (width == 0 || height == 0)
    return Device::get().gdi().defaultBitmap();
  return createBitmap(Surface(width, height, format));
}

bool dibFormat(const BITMAPINFOHEADER &h, PixelFormat &format) {
  switch (h.biBitCount) {
  case 24:
    format = PixelFormat::Bgr24;
    return true;
  case 32:
    format = PixelFormat::Xrgb32;
    return true;
  default:
    return false;
  }
}

HBITMAP dibSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits,
                   HANDLE section) {
  // A null DC is fine with DIB_RGB_COLORS, as on the platform; a stale one
  // is not.
  if (dc && !Device::get().handles().get<DC>(dc))
    return nullptr;
  if (!info || usage != DIB_RGB_COLORS || section)
    return nullptr;
  // A biSize above the plain header's is accepted, because the later header versions begin with
  // the same fields; a smaller one would not cover the fields read here.
  const BITMAPINFOHEADER &h = info->bmiHeader;
  PixelFormat format;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 ||
      h.biCompression != BI_RGB || !dibFormat(h, format))
    return nullptr;
  int width = h.biWidth;
  // A negative height stores the rows top-down.
  if (h.biHeight == INT32_MIN)
    return nullptr;
  // The negation cannot overflow, as INT32_MIN was refused just above. A biHeight of -320 gives
  // 320 rows, top-down. A negative width is left for acceptableBitmapSize to refuse.
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  RowOrder order = h.biHeight < 0 ? RowOrder::TopDown : RowOrder::BottomUp;
  if (!acceptableBitmapSize(width, height, format))
    return nullptr;
  size_t size = size_t(Surface::strideFor(width, format)) * size_t(height);
  // The release is given the size along with the block. From here on memory owns the pixels until
  // they move into the Bitmap.
  PixelMemory memory(takePixelMemory(size), PixelMemoryRelease{size});
  if (!memory)
    return nullptr;
  // Taken before the move below, which leaves memory empty.
  uint8_t *pixels = memory.get();
  HBITMAP result = reinterpret_cast<HBITMAP>(
      Device::get().handles().add(std::make_unique<Bitmap>(
          width, height, format, order, std::move(memory))));
  if (result && bits) {
    *bits = pixels;
    Device::get().handles().get<Bitmap>(result)->bitsHandedOut = true;
  }
  return result;
}

} // namespace

} // namespace device::gdi

using device::Device;

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
  device::Trace::Scope scope;
  HBITMAP result = device::gdi::compatibleBitmap(dc, width, height);
  return Device::get().trace().call("CreateCompatibleBitmap", result, dc, width,
                                    height);
}

HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage,
                                void **bits, HANDLE section, DWORD offset) {
  device::Trace::Scope scope;
  // Cleared first, so that the caller finds null after any refusal; dibSection fills it in only on
  // success.
  if (bits)
    *bits = nullptr;
  HBITMAP result = device::gdi::dibSection(dc, info, usage, bits, section);
  // A null info is refused by dibSection, but the call is still traced, with zeros for the
  // header's values.
  int width = info ? int(info->bmiHeader.biWidth) : 0;
  int height = info ? int(info->bmiHeader.biHeight) : 0;
  int bitCount = info ? int(info->bmiHeader.biBitCount) : 0;
  // The offset is only traced: it would apply to a file mapping section, and dibSection refuses
  // those.
  return Device::get().trace().call("CreateDIBSection", result, dc, width,
                                    height, bitCount, usage, section, offset);
}
