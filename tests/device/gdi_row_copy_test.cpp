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
  device::gdi::RowCopy copy =
      device::gdi::rowCopy(PixelFormat::Bgr24, PixelFormat::Xrgb32);
  device::gdi::MonoColours colours;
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
  device::gdi::RowCopy copy =
      device::gdi::rowCopy(PixelFormat::Xrgb32, PixelFormat::Bgr24);
  device::gdi::MonoColours colours;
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
      device::gdi::copyRows(src.data() + 2, ptrdiff_t(STRIDE), first, step,
                            bytes, ROWS);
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

// A rectangle's rows converted at once give what the row copier gives row
// by row, for the pairs with a way of their own and for one without, rows
// read upwards or downwards, and touch nothing beside the rectangle.
TEST(ConvertRows, MatchesTheRowCopierRowByRow) {
  struct Pair {
    PixelFormat from, to;
    int fromBytes, toBytes;
  };
  const Pair pairs[] = {{PixelFormat::Bgr24, PixelFormat::Xrgb32, 3, 4},
                        {PixelFormat::Xrgb32, PixelFormat::Bgr24, 4, 3},
                        {PixelFormat::Xrgb32, PixelFormat::Mono1, 4, 1}};
  constexpr int ROWS = 3;
  constexpr ptrdiff_t STRIDE = 40 * 4;
  device::gdi::MonoColours colours;
  colours.sourceBackground = 0x102030;
  for (const Pair &pair : pairs)
    for (int count : {1, 4, 15, 16, 17, 33})
      for (bool upwards : {false, true}) {
        std::vector<uint8_t> src(size_t(STRIDE) * ROWS);
        for (size_t i = 0; i < src.size(); ++i)
          src[i] = uint8_t(i * 13 + 7);
        std::vector<uint8_t> want(size_t(STRIDE) * ROWS, UNTOUCHED);
        std::vector<uint8_t> got = want;
        device::gdi::RowCopy copy = device::gdi::rowCopy(pair.from, pair.to);
        for (int y = 0; y < ROWS; ++y) {
          int to = upwards ? ROWS - 1 - y : y;
          copy(src.data() + y * STRIDE, 1, want.data() + to * STRIDE, 2, count,
               colours);
        }
        ptrdiff_t step = upwards ? -STRIDE : STRIDE;
        device::gdi::convertRows(pair.from, pair.to, src.data(), STRIDE, 1,
                                 got.data() +
                                     (upwards ? (ROWS - 1) * STRIDE : 0),
                                 step, 2, count, ROWS, colours);
        ASSERT_EQ(got, want) << "from " << pair.fromBytes << " to "
                             << pair.toBytes << " bytes, count " << count
                             << (upwards ? " upwards" : " downwards");
      }
}

} // namespace
