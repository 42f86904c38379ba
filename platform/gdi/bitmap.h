// A bitmap behind an HBITMAP: its pixels, and the memory DC that holds it
// (a bitmap can be selected into one DC at a time).
#pragma once

#include "platform/device/handle_table.h"
#include "platform/device/surface.h"
#include "platform/gdi/recycled.h"
#include "platform/winapi.h"

#include <memory>

namespace device::gdi {

// Bitmaps no larger than this either way, nor than MAX_BITMAP_BYTES, are
// made; bigger requests are refused rather than allowed to exhaust memory.
constexpr int MAX_BITMAP_SIDE = 16384;
constexpr size_t MAX_BITMAP_BYTES = size_t(256) << 20;

struct Bitmap : Object {
  static constexpr Kind KIND = Kind::Bitmap;
  explicit Bitmap(Surface s) : Object(KIND), surface(std::move(s)) {}
  // A DIB section: the surface borrows rows from memory the bitmap owns and
  // the program writes.
  Bitmap(int width, int height, PixelFormat format, RowOrder order,
         PixelMemory bits)
      : Object(KIND), dibBits(std::move(bits)),
        surface(width, height, format, order, dibBits.get()) {}

  // Made in recycled memory (recycled.h): DIB sections come and go with
  // every keyed copy.
  static void *operator new(size_t size);
  static void operator delete(void *block, size_t size);

  // The DC the bitmap is selected into, if it still holds it.
  HDC selectedDC() const;

  PixelMemory dibBits; // a DIB section's pixel memory
  Surface surface;
  // A 24-bit picture's pixels as Xrgb32, made when it is first copied onto
  // a 32-bit surface: the game copies its tiles and cells onto the back
  // buffer again and again and never draws on them. Dropped whenever the
  // bitmap is drawn on; never made for a DIB section whose pixels were
  // handed out, since the program writes those without a call.
  std::unique_ptr<Surface> asXrgb32;
  bool bitsHandedOut = false; // a DIB section's pointer went to its caller
  uintptr_t selectedInto = 0; // DC handle value; checked on use
};

// Whether a width and height make a bitmap the device is willing to hold.
bool acceptableBitmapSize(int width, int height, PixelFormat format);

// For the resource loader: puts a picture into the handle table as a bitmap
// the program owns (rows the surface borrows are copied). Null when the size
// is refused.
HBITMAP createBitmap(Surface surface);

// The pixels of a bitmap, or null for a null, stale or non-bitmap handle.
Surface *bitmapSurface(HBITMAP bitmap);

} // namespace device::gdi
