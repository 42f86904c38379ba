// The row copiers BitBlt uses between the colour formats, at every length
// and start that their wide steps (16 and 4 pixels) and their tails meet,
// against the plain per-pixel rule; nothing before or after the span may
// change. Also the copy of same-format rows, both row orders.
#include "platform/gdi/pixel_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using device::PixelFormat;

constexpr uint8_t UNTOUCHED = 0xA5;

TEST(RowCopy, Bgr24ToXrgb32AtEveryLengthAndStart) {
  std::vector<uint8_t> src(60 * 3);
  for (size_t i = 0; i < src.size(); ++i)
    src[i] = uint8_t(i * 7 + 1);
  device::RowCopy copy =
      device::rowCopy(PixelFormat::Bgr24, PixelFormat::Xrgb32);
  device::MonoColours colours;
  for (int srcX = 0; srcX < 3; ++srcX)
    for (int dstX = 0; dstX < 2; ++dstX)
      for (int count = 0; count <= 37; ++count) {
        std::vector<uint8_t> dst(40 * 4, UNTOUCHED);
        // The source ends right after the span, as a bitmap's last row may.
        std::vector<uint8_t> exact(src.begin() + srcX * 3,
                                   src.begin() + (srcX + count) * 3);
        copy(exact.data(), 0, dst.data(), dstX, count, colours);
        for (int x = 0; x < 40; ++x)
          for (int b = 0; b < 4; ++b) {
            uint8_t expected = UNTOUCHED;
            if (x >= dstX && x < dstX + count)
              expected = b == 3 ? 0 : exact[size_t(x - dstX) * 3 + size_t(b)];
            ASSERT_EQ(dst[size_t(x) * 4 + size_t(b)], expected)
                << "srcX " << srcX << " dstX " << dstX << " count " << count
                << " pixel " << x << " byte " << b;
          }
      }
}

TEST(RowCopy, Xrgb32ToBgr24AtEveryLength) {
  std::vector<uint8_t> src(40 * 4);
  for (size_t i = 0; i < src.size(); ++i)
    src[i] = uint8_t(i * 5 + 3);
  device::RowCopy copy =
      device::rowCopy(PixelFormat::Xrgb32, PixelFormat::Bgr24);
  device::MonoColours colours;
  for (int count = 0; count <= 37; ++count) {
    std::vector<uint8_t> dst(40 * 3, UNTOUCHED);
    copy(src.data(), 1, dst.data(), 1, count, colours);
    for (int x = 0; x < 40; ++x)
      for (int b = 0; b < 3; ++b) {
        uint8_t expected = x >= 1 && x < 1 + count
                               ? src[size_t(x) * 4 + size_t(b)]
                               : UNTOUCHED;
        ASSERT_EQ(dst[size_t(x) * 3 + size_t(b)], expected)
            << "count " << count << " pixel " << x << " byte " << b;
      }
  }
}

// Every width from a byte to past two 32-byte steps, rows read and written
// in both directions: each row lands whole, the bytes beside it and the
// rows beyond stay as they were.
TEST(CopyRows, EveryWidthAndBothRowOrders) {
  constexpr int ROWS = 3;
  constexpr size_t STRIDE = 80;
  std::vector<uint8_t> src(STRIDE * ROWS);
  for (size_t i = 0; i < src.size(); ++i)
    src[i] = uint8_t(i * 11 + 5);
  for (size_t bytes = 1; bytes <= 70; ++bytes)
    for (bool upwards : {false, true}) {
      // One spare row each side, and the span starts 3 bytes in.
      std::vector<uint8_t> dst(STRIDE * (ROWS + 2), UNTOUCHED);
      uint8_t *first = dst.data() + STRIDE * (upwards ? ROWS : 1) + 3;
      ptrdiff_t step = upwards ? -ptrdiff_t(STRIDE) : ptrdiff_t(STRIDE);
      device::copyRows(src.data() + 2, ptrdiff_t(STRIDE), first, step, bytes,
                       ROWS);
      for (size_t row = 0; row < ROWS + 2; ++row)
        for (size_t b = 0; b < STRIDE; ++b) {
          // Which source row, if any, this destination row holds.
          int from = upwards ? int(ROWS) - int(row) : int(row) - 1;
          bool inside = from >= 0 && from < ROWS && b >= 3 && b < 3 + bytes;
          uint8_t expected =
              inside ? src[size_t(from) * STRIDE + 2 + (b - 3)] : UNTOUCHED;
          ASSERT_EQ(dst[row * STRIDE + b], expected)
              << "bytes " << bytes << (upwards ? " upwards" : " downwards")
              << " row " << row << " byte " << b;
        }
    }
}

} // namespace
