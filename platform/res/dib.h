// A packed DIB as the resources hold one: a BITMAPINFOHEADER, a colour
// table where the depth needs one, and the rows. Bitmaps are stored so, and
// so is each icon image (with a doubled height: the colour rows, then a
// 1-bit AND mask). The reader checks every size against the data's length.
#pragma once

#include "platform/device/surface.h"

#include <cstddef>
#include <cstdint>

namespace device::res {

class DibView {
public:
  // False when the data is not a DIB the device reads: an unknown header
  // or depth, compression, a colour table or rows past the end. For an icon
  // the height is halved and the AND mask must follow the rows.
  bool read(const uint8_t *data, size_t size, bool icon);

  int width() const { return width_; }
  int height() const { return height_; }
  int bitCount() const { return bitCount_; }
  bool topDown() const { return topDown_; }
  // Memory rows as stored (bottom row first unless top-down).
  const uint8_t *bits() const { return bits_; }
  size_t stride() const { return stride_; }

  // The pixel at (x, y), y counted from the top, through the colour table
  // (an index past the table gives black). The caller keeps inside.
  Rgb pixel(int x, int y) const;
  uint8_t alpha(int x, int y) const; // 32-bit images; 0 otherwise
  // An icon's AND mask: true where the image is transparent.
  bool masked(int x, int y) const;

  static size_t strideFor(int64_t width, int bitCount);

private:
  const uint8_t *row(const uint8_t *start, size_t stride, int y) const;

  int width_ = 0, height_ = 0, bitCount_ = 0;
  bool topDown_ = false;
  const uint8_t *colours_ = nullptr;
  size_t colourCount_ = 0;
  const uint8_t *bits_ = nullptr;
  size_t stride_ = 0;
  const uint8_t *mask_ = nullptr;
  size_t maskStride_ = 0;
};

} // namespace device::res
