// Pixel storage: a bitmap's or the screen's rows, with bounds-checked access.
// Drawing state (selected objects, colours, clip) lives in the DC, not here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace device {

// Colours inside the device are 0x00RRGGBB.
using Rgb = uint32_t;

inline Rgb rgbFromColorref(uint32_t c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline uint32_t colorrefFromRgb(Rgb c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

enum class PixelFormat : uint8_t {
  Mono1,  // 1 bit a pixel, 0 black, 1 white, most significant bit first
  Bgr24,  // blue, green, red bytes
  Xrgb32, // 0x00RRGGBB words (blue, green, red, unused bytes in memory)
};

// Where the top row lies in memory. DIB sections with a positive height
// keep their bottom row first.
enum class RowOrder : uint8_t { TopDown, BottomUp };

// Inline: every blit and every new bitmap asks.
inline int bitsPerPixel(PixelFormat format) {
  switch (format) {
  case PixelFormat::Mono1:
    return 1;
  case PixelFormat::Bgr24:
    return 24;
  case PixelFormat::Xrgb32:
    return 32;
  }
  return 32;
}

// The platform's memory layout for a format: Bgr24 bottom-up (a DIB section
// with a positive height), the others top-down.
RowOrder defaultRowOrder(PixelFormat format);

// The nearer of black and white by luminance: how a colour lands on a
// 1-bit surface when it is painted (not copied) there.
bool isLight(Rgb colour);

class Surface {
public:
  // Owned storage, all zero (black).
  Surface(int width, int height, PixelFormat format);
  Surface(int width, int height, PixelFormat format, RowOrder order);
  // Rows in memory the caller provides (a DIB section's), not owned.
  Surface(int width, int height, PixelFormat format, uint8_t *bits);
  Surface(int width, int height, PixelFormat format, RowOrder order,
          uint8_t *bits);

  // A copy always owns its rows, even when the original's were borrowed.
  Surface(const Surface &other);
  Surface &operator=(const Surface &other);
  Surface(Surface &&other) noexcept;
  Surface &operator=(Surface &&other) noexcept;

  int width() const { return width_; }
  int height() const { return height_; }
  PixelFormat format() const { return format_; }
  RowOrder rowOrder() const { return order_; }
  int stride() const { return stride_; }
  // Rows written through this pointer are beyond the stamps: from then on
  // every row counts as changed.
  uint8_t *bits() {
    stamps_.clear();
    return bits_;
  }
  const uint8_t *bits() const { return bits_; }
  size_t byteSize() const { return size_t(stride_) * size_t(height_); }
  // False for rows borrowed from memory the caller provided.
  bool ownsRows() const { return bits_ == storage_.data(); }

  // Bytes from a row to the one below it in the picture: negative for
  // bottom-up rows.
  ptrdiff_t rowStep() const {
    return order_ == RowOrder::BottomUp ? -ptrdiff_t(stride_)
                                        : ptrdiff_t(stride_);
  }
  // Row y counted from the top of the picture, whatever the memory order.
  // Reaching for a row to write it stamps it (rowStamp).
  uint8_t *row(int y) {
    if (!stamps_.empty())
      stamps_[size_t(rowIndex(y))] = ++writeClock_;
    return bits_ + size_t(rowIndex(y)) * size_t(stride_);
  }
  // Reaching for rows [top, bottom) to write them at once: each is
  // stamped, and the top one returned (rowStep goes on from it).
  uint8_t *rowsToWrite(int top, int bottom) {
    if (!stamps_.empty() && bottom > top) {
      // The rows lie together in memory, whichever way up: one tick for
      // them all is as good as one each.
      size_t first = size_t(rowIndex(top)), last = size_t(rowIndex(bottom - 1));
      if (first > last)
        std::swap(first, last);
      std::fill(stamps_.begin() + ptrdiff_t(first),
                stamps_.begin() + ptrdiff_t(last) + 1, ++writeClock_);
    }
    return bits_ + size_t(rowIndex(top)) * size_t(stride_);
  }
  const uint8_t *row(int y) const {
    return bits_ + size_t(rowIndex(y)) * size_t(stride_);
  }

  bool contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  }
  // Out-of-range reads give black; out-of-range writes do nothing.
  Rgb pixel(int x, int y) const;
  void setPixel(int x, int y, Rgb colour);
  // Fills the span [x0, x1) of row y; the caller has clipped it. A span of
  // 32-bit pixels that has the colour already is left as it is, unstamped.
  void fillSpan(int y, int x0, int x1, Rgb colour);

  // Which rows may have changed since a time read from writeClock(): each
  // reach for a row to write it takes the next tick of one clock that all
  // surfaces share. A row whose stamp is no later than the time has not
  // been reached for since. Rows borrowed from memory the caller provided
  // (a DIB section's, which the program writes itself) count as changed
  // always. id() names the storage: a new surface, or a copy, has a new one.
  uint64_t rowStamp(int y) const {
    return stamps_.empty() ? UINT64_MAX : stamps_[size_t(rowIndex(y))];
  }
  static uint64_t writeClock() { return writeClock_; }
  uint64_t id() const { return id_; }

  // The row stride a format needs: rows padded to 4 bytes.
  static int strideFor(int width, PixelFormat format);

private:
  void fillSpan32(int y, int x0, int x1, uint32_t colour);
  int rowIndex(int y) const {
    return order_ == RowOrder::BottomUp ? height_ - 1 - y : y;
  }

  int width_;
  int height_;
  PixelFormat format_;
  RowOrder order_;
  int stride_;
  std::vector<uint8_t> storage_;
  uint8_t *bits_;
  std::vector<uint64_t> stamps_; // by memory row; empty for borrowed rows
  // A span of a row known to be of one colour, as of the row's stamp then.
  struct Solid {
    int x0 = 0, x1 = 0;
    uint32_t colour = 0;
    uint64_t stamp = UINT64_MAX; // none yet
  };
  std::vector<Solid> solid_; // by memory row, for owned 32-bit rows
  uint64_t id_;
  static inline uint64_t writeClock_ = 0;
  static inline uint64_t lastId_ = 0;
};

} // namespace device
