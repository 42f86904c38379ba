// The desktop window's zoomed copy, pixel for pixel against the plain
// rule: window pixel (X, Y) of the box shows screen pixel (X / zoom,
// Y / zoom), and nothing outside the box's squares is written.
#include "platform/desktop/zoom_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using device::PixelFormat;
using device::Surface;

constexpr uint32_t UNTOUCHED = 0xDEADBEEF;

// A screen whose every pixel differs from its neighbours.
Surface numberedScreen(int width, int height) {
  Surface s(width, height, PixelFormat::Xrgb32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      s.setPixel(x, y, uint32_t(y * 1000 + x + 1));
  return s;
}

struct ZoomCase {
  int zoom;
  RECT box;
};

class ZoomCopyTest : public testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomCopyTest, EachPixelBecomesASquareAndNothingElseIsWritten) {
  const ZoomCase c = GetParam();
  const int width = 7, height = 5;
  Surface screen = numberedScreen(width, height);
  // A window row wider than the zoomed screen, as SDL's pitch may be, and a
  // margin all round that must stay as it was.
  const int margin = 3;
  const int outWidth = width * c.zoom + 2 * margin + 1;
  const int outHeight = height * c.zoom + 2 * margin;
  std::vector<uint32_t> out(size_t(outWidth) * size_t(outHeight), UNTOUCHED);
  const size_t pitch = size_t(outWidth) * 4;
  auto *base = reinterpret_cast<uint8_t *>(out.data());
  uint8_t *at = base + size_t(margin + c.box.top * c.zoom) * pitch +
                size_t(margin + c.box.left * c.zoom) * 4;

  device::desktop::zoomCopy(screen, c.box, c.zoom, at, pitch);

  for (int y = 0; y < outHeight; ++y)
    for (int x = 0; x < outWidth; ++x) {
      int sx = x - margin, sy = y - margin;
      bool inside = sx >= c.box.left * c.zoom && sx < c.box.right * c.zoom &&
                    sy >= c.box.top * c.zoom && sy < c.box.bottom * c.zoom;
      uint32_t expected =
          inside ? screen.pixel(sx / c.zoom, sy / c.zoom) : UNTOUCHED;
      ASSERT_EQ(out[size_t(y) * size_t(outWidth) + size_t(x)], expected)
          << "window pixel " << x << "," << y << " at zoom " << c.zoom;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ZoomsAndBoxes, ZoomCopyTest,
    testing::Values(ZoomCase{1, {0, 0, 7, 5}}, ZoomCase{2, {0, 0, 7, 5}},
                    ZoomCase{3, {0, 0, 7, 5}}, ZoomCase{4, {0, 0, 7, 5}},
                    ZoomCase{5, {0, 0, 7, 5}}, ZoomCase{1, {2, 1, 5, 4}},
                    ZoomCase{2, {6, 4, 7, 5}}, ZoomCase{3, {0, 4, 7, 5}},
                    ZoomCase{4, {3, 0, 4, 5}}, ZoomCase{3, {1, 1, 6, 3}}));

TEST(ZoomRow, WritesEachPixelZoomTimesAndStopsAtTheEnd) {
  const uint32_t in[] = {1, 2, 3};
  for (int zoom = 1; zoom <= 6; ++zoom) {
    std::vector<uint32_t> out(size_t(3 * zoom + 1), UNTOUCHED);
    device::desktop::zoomRow(out.data(), in, 3, zoom);
    for (int i = 0; i < 3 * zoom; ++i)
      EXPECT_EQ(out[size_t(i)], in[i / zoom]) << "zoom " << zoom << " at " << i;
    EXPECT_EQ(out.back(), UNTOUCHED) << "zoom " << zoom;
  }
}

// The vector path (SSE2, zooms 2 to 4) against the plain loop, byte for
// byte, over every count up to a few vector steps and their tails, with a
// guard after the row that neither may write.
TEST(ZoomRow, TheVectorPathWritesWhatThePlainLoopWrites) {
  std::vector<uint32_t> in(19);
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = 0x00FFFFFFu / uint32_t(i + 2) * uint32_t(i + 1) ^ uint32_t(i << 20);
  for (int zoom = 1; zoom <= 6; ++zoom)
    for (int count = 0; count <= int(in.size()); ++count) {
      const size_t size = size_t(count * zoom) + 4;
      std::vector<uint32_t> fast(size, UNTOUCHED), plain(size, UNTOUCHED);
      device::desktop::zoomRow(fast.data(), in.data(), count, zoom);
      device::desktop::zoomRowPlain(plain.data(), in.data(), count, zoom);
      ASSERT_EQ(fast, plain) << "zoom " << zoom << ", " << count << " pixels";
      for (size_t i = size - 4; i < size; ++i)
        ASSERT_EQ(fast[i], UNTOUCHED) << "zoom " << zoom << ", " << count;
    }
}

} // namespace
