// The desktop window's picture: a box of the screen's Xrgb32 pixels copied
// at a whole-number zoom, each pixel a zoom x zoom square (nearest
// neighbour, crisp), onto 32-bit pixels of the same layout.
#pragma once

#include "platform/device/surface.h"
#include "platform/winapi.h"

#include <cstddef>
#include <cstdint>

namespace device::desktop {

// One row: count pixels, each written zoom times. With SSE2 (every x86-64
// processor has it) zooms 2 to 4 go four pixels a step; other zooms and
// other processors take the plain loop, zoomRowPlain, which gives the same
// pixels.
void zoomRow(uint32_t *out, const uint32_t *in, int count, int zoom);
void zoomRowPlain(uint32_t *out, const uint32_t *in, int count, int zoom);

// Copies the box (screen pixels, inside the screen) zoomed: its top-left
// pixel's square starts at out, rows pitch bytes apart. A row is zoomed
// once and its copies below made by memcpy.
void zoomCopy(const Surface &screen, const RECT &box, int zoom, uint8_t *out,
              size_t pitch);

} // namespace device::desktop
