// A pen behind an HPEN. Nothing the program calls draws lines, so a pen is
// only selected and kept.
#pragma once

#include "platform/device/handle_table.h"
#include "platform/device/surface.h"

namespace device::gdi {

struct Pen : Object {
  static constexpr Kind KIND = Kind::Pen;
  Pen(Rgb c, bool none) : Object(KIND), colour(c), drawsNothing(none) {}
  Rgb colour;
  bool drawsNothing;
};

} // namespace device::gdi
