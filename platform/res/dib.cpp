/*
 * Finds the parts of a packed DIB and looks up single pixels in them. The read walks header,
 * colour table, colour rows and mask in that order, testing each against the bytes left, and fills
 * the fields only once all fit, so a failed read leaves an empty view. Nothing is copied: the view
 * points into the caller's data, which must outlive it. Fetching a pixel needs a successful read
 * first.
 */
#include "platform/res/dib.h"

#include "platform/winapi.h"

#include <cstring>

namespace device::res {

namespace {
// BITMAPINFOHEADER and its later, longer forms; the colour table follows
// whichever it is.
constexpr uint32_t INFO_HEADER = 40;
constexpr uint32_t LONGEST_HEADER = 124;
constexpr int MAX_SIDE = 16384;
} // namespace

size_t DibView::strideFor(int64_t width, int bitCount) {
  // Rows are padded to whole 32-bit words: 10 pixels of 24 bits are 240 bits, so 8 words, 32
  // bytes.
  return size_t(((width * bitCount + 31) / 32) * 4);
}

bool DibView::read(const uint8_t *data, size_t size, bool icon) {
  *this = DibView();
  BITMAPINFOHEADER h;
  if (!data || size < sizeof h)
    return false;
  std::memcpy(&h, data, sizeof h);
  if (h.biSize < INFO_HEADER || h.biSize > LONGEST_HEADER || h.biSize > size ||
      h.biPlanes != 1 || h.biCompression != BI_RGB)
    return false;
  int bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    return false;
  // Widened to 64 bits so that negating the lowest 32-bit height cannot overflow.
  int64_t width = h.biWidth, height = h.biHeight;
  bool topDown = height < 0;
  if (topDown)
    height = -height;
  if (icon) {
    // The colour rows and the mask, bottom row first.
    if (topDown || height % 2 != 0)
      return false;
    height /= 2;
  }
  if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE)
    return false;

  // Up to 8 bits a table of 2^bits entries unless biClrUsed says fewer;
  // deeper images may carry a table that nothing uses.
  size_t colours = h.biClrUsed;
  if (bits <= 8) {
    size_t full = size_t{1} << bits;
    if (colours == 0)
      colours = full;
    if (colours > full)
      return false;
  }
  size_t at = h.biSize;
  // Dividing the bytes left, rather than multiplying the count, cannot overflow; biSize was held
  // to size above, so the subtraction cannot wrap.
  if (colours > (size - at) / 4)
    return false;
  const uint8_t *table = data + at;
  at += colours * 4;

  size_t stride = strideFor(width, bits);
  size_t rows = stride * size_t(height); // small: both sides are bounded
  if (rows > size - at)
    return false;
  const uint8_t *pixels = data + at;
  at += rows;
  size_t maskStride = 0;
  const uint8_t *mask = nullptr;
  if (icon) {
    maskStride = strideFor(width, 1);
    if (maskStride * size_t(height) > size - at)
      return false;
    mask = data + at;
  }

  width_ = int(width);
  height_ = int(height);
  bitCount_ = bits;
  topDown_ = topDown;
  colours_ = bits <= 8 ? table : nullptr;
  colourCount_ = bits <= 8 ? colours : 0;
  bits_ = pixels;
  stride_ = stride;
  mask_ = mask;
  maskStride_ = maskStride;
  return true;
}

const uint8_t *DibView::row(const uint8_t *start, size_t stride, int y) const {
  // Serves the mask too: icons are never top-down, so both their parts are flipped.
  int index = topDown_ ? y : height_ - 1 - y;
  return start + size_t(index) * stride;
}

Rgb DibView::pixel(int x, int y) const {
  const uint8_t *r = row(bits_, stride_, y);
  size_t index;
  switch (bitCount_) {
  case 24:
  case 32: {
    const uint8_t *p = r + size_t(x) * size_t(bitCount_ / 8);
    return (Rgb(p[2]) << 16) | (Rgb(p[1]) << 8) | p[0];
  }
  case 8:
    index = r[x];
    break;
  case 4:
    // The left pixel is the high half: x = 5 reads the low half of byte 2.
    index = (r[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
    break;
  default:
    index = (r[x / 8] >> (7 - x % 8)) & 1;
    break;
  }
  // A table shortened by biClrUsed can be smaller than the indices the depth allows.
  if (index >= colourCount_)
    return 0;
  const uint8_t *q = colours_ + index * 4; // blue, green, red, unused
  return (Rgb(q[2]) << 16) | (Rgb(q[1]) << 8) | q[0];
}

uint8_t DibView::alpha(int x, int y) const {
  return bitCount_ == 32 ? row(bits_, stride_, y)[size_t(x) * 4 + 3] : 0;
}

bool DibView::masked(int x, int y) const {
  if (!mask_)
    return false;
  // The leftmost pixel is the top bit: x = 10 reads bit 5 of byte 1.
  return (row(mask_, maskStride_, y)[x / 8] >> (7 - x % 8)) & 1;
}

} // namespace device::res
