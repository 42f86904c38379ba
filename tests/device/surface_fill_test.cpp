// A 32-bit fill remembers the span it left of one colour, and a later fill
// of that span with that colour neither reads nor writes while nothing has
// reached for the row since. Every way of changing the row in between must
// still be filled over.
#include "platform/device/surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using device::PixelFormat;
using device::Surface;

constexpr int WIDTH = 9, HEIGHT = 3;
constexpr uint32_t BLUE = 0x0000FF, RED = 0xFF0000;

struct Between {
  const char *name;
  void (*change)(Surface &s);
  int x0, x1;        // the second fill, on row 1, in blue
  uint32_t expected; // what pixel 4 of row 1 holds after it
};

class FillAgain : public testing::TestWithParam<Between> {};

TEST_P(FillAgain, FillsOverWhateverChangedTheRow) {
  const Between &c = GetParam();
  Surface s(WIDTH, HEIGHT, PixelFormat::Xrgb32);
  s.fillSpan(1, 2, 7, BLUE);
  c.change(s);
  s.fillSpan(1, c.x0, c.x1, BLUE);
  EXPECT_EQ(s.pixel(4, 1), c.expected) << c.name;
  // Nothing outside the spans filled.
  for (int x = 0; x < WIDTH; ++x) {
    bool filled = (x >= 2 && x < 7) || (x >= c.x0 && x < c.x1);
    if (!filled) {
      EXPECT_EQ(s.pixel(x, 1), 0u) << c.name << " at " << x;
    } else if (x != 4) {
      EXPECT_EQ(s.pixel(x, 1), BLUE) << c.name << " at " << x;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FillAgain,
    testing::Values(
        Between{"nothing", [](Surface &) {}, 2, 7, BLUE},
        Between{"a pixel set", [](Surface &s) { s.setPixel(4, 1, RED); }, 2, 7,
                BLUE},
        Between{"a red fill", [](Surface &s) { s.fillSpan(1, 3, 6, RED); }, 2,
                7, BLUE},
        Between{"a write through the row",
                [](Surface &s) { std::memcpy(s.row(1) + 16, &RED, 4); }, 2, 7,
                BLUE},
        Between{"a write through the bits",
                [](Surface &s) {
                  std::memcpy(s.bits() + size_t(s.stride()) + 16, &RED, 4);
                },
                2, 7, BLUE},
        Between{"nothing, a wider fill", [](Surface &) {}, 0, WIDTH, BLUE},
        Between{"a pixel set, a narrower fill",
                [](Surface &s) { s.setPixel(4, 1, RED); }, 4, 5, BLUE},
        Between{"a pixel set, a fill beside it",
                [](Surface &s) { s.setPixel(4, 1, RED); }, 6, 7, RED}));

TEST(FillAgain, ACopyOrAMovedSurfaceFillsAsItsOwn) {
  Surface s(WIDTH, HEIGHT, PixelFormat::Xrgb32);
  s.fillSpan(0, 0, WIDTH, BLUE);
  Surface copy(s);
  copy.setPixel(1, 0, RED);
  copy.fillSpan(0, 0, WIDTH, BLUE);
  EXPECT_EQ(copy.pixel(1, 0), BLUE);
  Surface moved(std::move(copy));
  moved.setPixel(2, 0, RED);
  moved.fillSpan(0, 0, WIDTH, BLUE);
  EXPECT_EQ(moved.pixel(2, 0), BLUE);
  EXPECT_NE(moved.id(), s.id());
}

} // namespace
