// Row copies between pixel formats, one function per pair, found in a small
// table: BitBlt converts a row at a time without per-pixel dispatch.
#pragma once

#include "platform/device/surface.h"

#include <cstddef>
#include <cstdint>

namespace device::gdi {

// The colours that 1-bit copies use, as the platform defines them: a mono
// source's 0 bits take the destination's text colour and its 1 bits the
// destination's background colour; a colour source's pixels equal to the
// source DC's background colour become 1, all others 0.
struct MonoColours {
  Rgb zero = 0;
  Rgb one = 0xFFFFFF;
  Rgb sourceBackground = 0xFFFFFF;
};

// Copies count pixels from pixel srcX of a source row to pixel dstX of a
// destination row. The rows never overlap: BitBlt sets an overlapping
// source aside first.
using RowCopy = void (*)(const uint8_t *src, int srcX, uint8_t *dst, int dstX,
                         int count, const MonoColours &colours);

RowCopy rowCopy(PixelFormat from, PixelFormat to);

// The rows of a rectangle, count pixels each, converted as rowCopy's would
// convert them one by one; each side's rows step bytes apart (negative for
// a bottom-up surface). The 24/32-bit pairs go without a call a row.
void convertRows(PixelFormat from, PixelFormat to, const uint8_t *src,
                 ptrdiff_t srcStep, int srcX, uint8_t *dst, ptrdiff_t dstStep,
                 int dstX, int count, int rows, const MonoColours &colours);

// Copies rows of one format, bytes a row, each side's rows step bytes apart
// (negative for a bottom-up surface): the tiles and cells the game copies
// again and again, without a call per row. The rows never overlap.
void copyRows(const uint8_t *src, ptrdiff_t srcStep, uint8_t *dst,
              ptrdiff_t dstStep, size_t bytes, int rows);

} // namespace device::gdi
