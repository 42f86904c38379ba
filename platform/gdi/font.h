// A font behind an HFONT: a face size and weight. The face itself lives in
// the GDI's font cache and is opened the first time text needs it. Every
// font handle is stock-like: the program cannot create or delete one.
#pragma once

#include "platform/device/handle_table.h"

namespace device::gdi {

class FontFace;

struct Font : Object {
  static constexpr Kind KIND = Kind::Font;
  Font(int size, bool isBold) : Object(KIND), pixelSize(size), bold(isBold) {
    stock = true;
  }
  FontFace &face() const; // from Device::get().gdi()
  int pixelSize;
  bool bold;
};

} // namespace device::gdi
