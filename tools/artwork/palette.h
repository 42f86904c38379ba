// Colour tables of the palette-based icon images and the nearest-colour
// match that maps a drawing onto them.
#pragma once

#include "tools/artwork/image.h"

#include <vector>

namespace artwork {

using Palette = std::vector<Rgba>;

// The 16 colours of the classic 4-bit display, in their usual order.
const Palette &palette16();
// 256 colours: the 16 above, a 6 x 6 x 6 colour cube and 24 greys.
const Palette &palette256();

// The index of the palette entry closest to the colour (alpha ignored).
int nearestIndex(const Palette &palette, Rgba colour);

} // namespace artwork
