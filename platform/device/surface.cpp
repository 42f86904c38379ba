#include "platform/device/surface.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace device {

RowOrder defaultRowOrder(PixelFormat format) {
  return format == PixelFormat::Bgr24 ? RowOrder::BottomUp : RowOrder::TopDown;
}

bool isLight(Rgb colour) {
  int lum = int((colour >> 16) & 0xFF) * 30 + int((colour >> 8) & 0xFF) * 59 +
            int(colour & 0xFF) * 11;
  return lum >= 12800;
}

int Surface::strideFor(int width, PixelFormat format) {
  return int(((int64_t(width) * bitsPerPixel(format) + 31) / 32) * 4);
}

Surface::Surface(int width, int height, PixelFormat format)
    : Surface(width, height, format, defaultRowOrder(format)) {}

Surface::Surface(int width, int height, PixelFormat format, RowOrder order)
    : width_(width), height_(height), format_(format), order_(order),
      stride_(strideFor(width, format)),
      storage_(size_t(stride_) * size_t(height), 0), bits_(storage_.data()),
      stamps_(size_t(height), 0),
      solid_(format == PixelFormat::Xrgb32 ? size_t(height) : 0),
      id_(++lastId_) {}

Surface::Surface(int width, int height, PixelFormat format, uint8_t *bits)
    : Surface(width, height, format, defaultRowOrder(format), bits) {}

Surface::Surface(int width, int height, PixelFormat format, RowOrder order,
                 uint8_t *bits)
    : width_(width), height_(height), format_(format), order_(order),
      stride_(strideFor(width, format)), bits_(bits), id_(++lastId_) {}

Surface::Surface(const Surface &other)
    : width_(other.width_), height_(other.height_), format_(other.format_),
      order_(other.order_), stride_(other.stride_),
      storage_(other.bits_, other.bits_ + other.byteSize()),
      bits_(storage_.data()), stamps_(size_t(other.height_), 0),
      solid_(other.format_ == PixelFormat::Xrgb32 ? size_t(other.height_) : 0),
      id_(++lastId_) {}

Surface &Surface::operator=(const Surface &other) {
  if (this != &other) {
    Surface copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// A vector's move keeps its buffer, so borrowed and owned rows both stay
// where bits_ points.
Surface::Surface(Surface &&other) noexcept
    : width_(other.width_), height_(other.height_), format_(other.format_),
      order_(other.order_), stride_(other.stride_),
      storage_(std::move(other.storage_)), bits_(other.bits_),
      stamps_(std::move(other.stamps_)), solid_(std::move(other.solid_)),
      id_(other.id_) {
  other.width_ = other.height_ = other.stride_ = 0;
  other.bits_ = nullptr;
  other.stamps_.clear();
  other.solid_.clear();
  other.id_ = ++lastId_;
}

Surface &Surface::operator=(Surface &&other) noexcept {
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    order_ = other.order_;
    stride_ = other.stride_;
    storage_ = std::move(other.storage_);
    bits_ = other.bits_;
    stamps_ = std::move(other.stamps_);
    solid_ = std::move(other.solid_);
    id_ = other.id_;
    other.width_ = other.height_ = other.stride_ = 0;
    other.bits_ = nullptr;
    other.stamps_.clear();
    other.solid_.clear();
    other.id_ = ++lastId_;
  }
  return *this;
}

Rgb Surface::pixel(int x, int y) const {
  if (!contains(x, y))
    return 0;
  const uint8_t *r = row(y);
  switch (format_) {
  case PixelFormat::Mono1:
    return (r[x >> 3] >> (7 - (x & 7))) & 1 ? 0xFFFFFF : 0;
  case PixelFormat::Bgr24: {
    const uint8_t *p = r + x * 3;
    return (Rgb(p[2]) << 16) | (Rgb(p[1]) << 8) | p[0];
  }
  case PixelFormat::Xrgb32: {
    uint32_t v;
    std::memcpy(&v, r + x * 4, 4);
    return v & 0xFFFFFF;
  }
  }
  return 0;
}

void Surface::setPixel(int x, int y, Rgb colour) {
  if (!contains(x, y))
    return;
  fillSpan(y, x, x + 1, colour);
}

void Surface::fillSpan32(int y, int x0, int x1, uint32_t v) {
  if (x1 <= x0)
    return;
  const size_t index = size_t(rowIndex(y));
  Solid *known = nullptr;
  // Made with the rows, so that a fill allocates nothing.
  if (!stamps_.empty() && !solid_.empty()) {
    known = &solid_[index];
    // The row has had this colour over the span since it was last filled
    // or found so, and nothing has reached for it to write since.
    if (known->stamp == stamps_[index] && known->colour == v &&
        known->x0 <= x0 && x1 <= known->x1)
      return;
  }
  // A redraw paints most spans the colour they have: read, not written,
  // they stay unstamped, and the copy to the screen skips their rows.
  constexpr int CHUNK = 64;
  uint32_t pattern[CHUNK];
  std::fill_n(pattern, CHUNK, v);
  const uint8_t *p = std::as_const(*this).row(y) + size_t(x0) * 4;
  bool same = true;
  for (int x = x0; same && x < x1; x += CHUNK, p += CHUNK * 4)
    same = std::memcmp(p, pattern, size_t(std::min(CHUNK, x1 - x)) * 4) == 0;
  if (!same) {
    uint8_t *out = row(y) + size_t(x0) * 4;
    if (v == 0)
      // Black, the game's background, fills most: memset's wide stores.
      std::memset(out, 0, size_t(x1 - x0) * 4);
    else if (reinterpret_cast<uintptr_t>(out) % alignof(uint32_t) == 0)
      // Rows are padded to 4 bytes (strideFor) and start aligned in the
      // memory the device gives out: whole words, which vectorise.
      std::fill_n(reinterpret_cast<uint32_t *>(out), x1 - x0, v);
    else
      for (int x = x0; x < x1; ++x, out += 4)
        std::memcpy(out, &v, 4);
  }
  if (known)
    *known = Solid{x0, x1, v, stamps_[index]};
}

void Surface::fillSpan(int y, int x0, int x1, Rgb colour) {
  if (format_ == PixelFormat::Xrgb32) {
    fillSpan32(y, x0, x1, colour & 0xFFFFFF);
    return;
  }
  uint8_t *r = row(y);
  switch (format_) {
  case PixelFormat::Mono1: {
    bool white = isLight(colour);
    for (int x = x0; x < x1; ++x) {
      uint8_t bit = uint8_t(0x80 >> (x & 7));
      r[x >> 3] = white ? (r[x >> 3] | bit) : (r[x >> 3] & ~bit);
    }
    break;
  }
  case PixelFormat::Bgr24:
    for (int x = x0; x < x1; ++x) {
      uint8_t *p = r + x * 3;
      p[0] = uint8_t(colour);
      p[1] = uint8_t(colour >> 8);
      p[2] = uint8_t(colour >> 16);
    }
    break;
  case PixelFormat::Xrgb32: // fillSpan32
    break;
  }
}

} // namespace device
