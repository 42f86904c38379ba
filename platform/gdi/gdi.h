// The GDI's device-wide state: the stock objects, the default bitmap of a
// memory DC, and the font faces with their stock-like font handles.
#pragma once

#include "platform/gdi/draw_area.h"
#include "platform/winapi.h"

#include <map>
#include <memory>

namespace device {
class Surface;
} // namespace device

namespace device::gdi {

class FontFace;

class Gdi {
public:
  Gdi(); // makes the stock objects (Device::get() is usable here)
  ~Gdi();
  Gdi(const Gdi &) = delete;
  Gdi &operator=(const Gdi &) = delete;

  // Null for an index with no stock object. Inline: every new DC asks for
  // three.
  HGDIOBJ stock(int index) const {
    return index < 0 || index > SYSTEM_FONT ? nullptr : stock_[index];
  }
  // The 1 x 1 monochrome bitmap every new memory DC holds.
  HBITMAP defaultBitmap() const { return defaultBitmap_; }

  // The handset's system font: a sans face of 12 pixels, 24 on screens with
  // the taller (52-pixel) bars.
  FontFace &systemFont();
  int systemFontSize() const { return systemSize_; }
  // A face of any size, regular or bold, opened once and kept.
  FontFace &font(int pixelSize, bool bold);
  // A stock-like font handle for that face, to select into a DC: for the
  // device's own drawing (dialogs, bars). Never deleted.
  HFONT fontHandle(int pixelSize, bool bold);

  // What a window DC may draw on, as the window manager answers it.
  WindowAreaQuery windowAreaQuery = nullptr;

private:
  static int key(int pixelSize, bool bold) { return pixelSize * 2 + bold; }

  HGDIOBJ stock_[SYSTEM_FONT + 1] = {};
  HBITMAP defaultBitmap_ = nullptr;
  int systemSize_ = 12;
  std::map<int, std::unique_ptr<FontFace>> faces_;
  std::map<int, HFONT> fontHandles_;
};

// Device::get().gdi().fontHandle(pixelSize, bold), for the window manager.
HFONT deviceFont(int pixelSize, bool bold);

// Copies a picture onto a DC at (x, y), through the DC's clip: every pixel
// where mask is null or the mask pixel is black. Used for icons. False for a
// bad DC or one that draws on nothing.
bool drawImage(HDC dc, int x, int y, const Surface &image, const Surface *mask);

} // namespace device::gdi
