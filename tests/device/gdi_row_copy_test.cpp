// The row copiers BitBlt uses between the colour formats, at every length
// and start that their wide steps and their tails meet, against the plain
// per-pixel rule; nothing before or after the span may change.
#include "platform/gdi/pixel_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using device::PixelFormat;

constexpr uint8_t UNTOUCHED = 0xA5;

TEST(RowCopy, Bgr24ToXrgb32AtEveryLengthAndStart) {
  std::vector<uint8_t> src(40 * 3);
  for (size_t i = 0; i < src.size(); ++i)
    src[i] = uint8_t(i * 7 + 1);
  device::gdi::RowCopy copy =
      device::gdi::rowCopy(PixelFormat::Bgr24, PixelFormat::Xrgb32);
  device::gdi::MonoColours colours;
  for (int srcX = 0; srcX < 3; ++srcX)
    for (int dstX = 0; dstX < 2; ++dstX)
      for (int count = 0; count <= 21; ++count) {
        std::vector<uint8_t> dst(32 * 4, UNTOUCHED);
        // The source ends right after the span, as a bitmap's last row may.
        std::vector<uint8_t> exact(src.begin() + srcX * 3,
                                   src.begin() + (srcX + count) * 3);
        copy(exact.data(), 0, dst.data(), dstX, count, colours);
        for (int x = 0; x < 32; ++x)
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
  std::vector<uint8_t> src(24 * 4);
  for (size_t i = 0; i < src.size(); ++i)
    src[i] = uint8_t(i * 5 + 3);
  device::gdi::RowCopy copy =
      device::gdi::rowCopy(PixelFormat::Xrgb32, PixelFormat::Bgr24);
  device::gdi::MonoColours colours;
  for (int count = 0; count <= 21; ++count) {
    std::vector<uint8_t> dst(24 * 3, UNTOUCHED);
    copy(src.data(), 1, dst.data(), 1, count, colours);
    for (int x = 0; x < 24; ++x)
      for (int b = 0; b < 3; ++b) {
        uint8_t expected = x >= 1 && x < 1 + count
                               ? src[size_t(x) * 4 + size_t(b)]
                               : UNTOUCHED;
        ASSERT_EQ(dst[size_t(x) * 3 + size_t(b)], expected)
            << "count " << count << " pixel " << x << " byte " << b;
      }
  }
}

} // namespace
