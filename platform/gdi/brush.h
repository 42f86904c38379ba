// A brush behind an HBRUSH: a solid colour, or the null brush that paints
// nothing.
#pragma once

#include "platform/device/handle_table.h"
#include "platform/device/surface.h"

namespace device::gdi {

struct Brush : Object {
  static constexpr Kind KIND = Kind::Brush;
  Brush(Rgb c, bool none) : Object(KIND), colour(c), paintsNothing(none) {}
  Rgb colour;
  bool paintsNothing;
};

} // namespace device::gdi
