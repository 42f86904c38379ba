// The theme's picture at each size: the image the device would pick, and
// area resampling where the group has no image of that size.
#include "tools/desktop_icons/icon_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using artwork::Image;
using artwork::Rgba;
using desktopicons::GroupImage;
using desktopicons::iconForSize;
using desktopicons::resample;

constexpr Rgba CLEAR{0, 0, 0, 0};
constexpr Rgba BLACK{0, 0, 0, 255};
constexpr Rgba WHITE{255, 255, 255, 255};
constexpr Rgba RED{255, 0, 0, 255};
constexpr Rgba BLUE{0, 0, 255, 255};
constexpr Rgba TEAL{20, 150, 156, 255};

// Makes a picture one pixel high, so a case can be worked out along x alone.
Image row(const std::vector<Rgba> &pixels) {
  Image image(int(pixels.size()), 1);
  for (size_t x = 0; x < pixels.size(); ++x)
    image.at(int(x), 0) = pixels[x];
  return image;
}

// Goes row by row from the top, the order in which the cases list their expected pixels.
std::vector<Rgba> pixelsOf(const Image &image) {
  std::vector<Rgba> out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      out.push_back(image.at(x, y));
  return out;
}

// `expected` must hold width * height pixels; the test checks this before it compares them.
struct ResampleCase {
  const char *name;
  Image from;
  int width, height;
  std::vector<Rgba> expected; // row by row
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the struct's
// raw bytes.
void PrintTo(const ResampleCase &c, std::ostream *out) { *out << c.name; }

class Resample : public ::testing::TestWithParam<ResampleCase> {};

TEST_P(Resample, AveragesTheCoveredAreaByAlpha) {
  const ResampleCase &c = GetParam();
  const Image out = resample(c.from, c.width, c.height);
  ASSERT_EQ(out.width(), c.width);
  ASSERT_EQ(out.height(), c.height);
  const std::vector<Rgba> got = pixelsOf(out);
  // A fatal check, because the loop below indexes both lists with the same i.
  ASSERT_EQ(got.size(), c.expected.size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], c.expected[i])
        << "pixel " << i << ": " << int(got[i].r) << " " << int(got[i].g) << " "
        << int(got[i].b) << " " << int(got[i].a);
}

Image quarters() {
  // Four 2 x 2 blocks: red, blue / white, clear.
  Image image(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      image.at(x, y) = y < 2 ? (x < 2 ? RED : BLUE) : (x < 2 ? WHITE : CLEAR);
  return image;
}

// The expected values come from averaging alpha by area and colour by area times alpha. In
// HalfAlphaWeighsHalf alpha is (255 + 85) / 2 = 170, red is 255 * 255 / 340 = 191.25, so 191, and
// blue is 255 * 85 / 340 = 63.75, so 64. In ClearBesideBlueHalved the clear pixel has weight 0:
// blue stays 255 and alpha 127.5 becomes 128. TwoToThreeMixesTheMiddle takes equal shares of black
// and white, and 127.5 again rounds up to 128.
INSTANTIATE_TEST_SUITE_P(
    Pictures, Resample,
    ::testing::Values(
        // A plain picture stays plain at any ratio, down and up.
        ResampleCase{"PlainHalved", Image(32, 32, TEAL), 2, 2,
                     std::vector<Rgba>(4, TEAL)},
        ResampleCase{"PlainTimesOneAndAHalf", Image(2, 2, TEAL), 3, 3,
                     std::vector<Rgba>(9, TEAL)},
        ResampleCase{"PlainThreeToSeven", Image(3, 1, TEAL), 7, 1,
                     std::vector<Rgba>(7, TEAL)},
        ResampleCase{"BlocksHalvedKeepTheirColours",
                     quarters(),
                     2,
                     2,
                     {RED, BLUE, WHITE, CLEAR}},
        // The new middle pixel covers half of each old one.
        ResampleCase{"TwoToThreeMixesTheMiddle",
                     row({BLACK, WHITE}),
                     3,
                     1,
                     {BLACK, Rgba{128, 128, 128, 255}, WHITE}},
        // A transparent pixel adds no colour: blue at half alpha, not a
        // dark blue or a purple.
        ResampleCase{"ClearBesideBlueHalved",
                     row({Rgba{255, 0, 0, 0}, BLUE}),
                     1,
                     1,
                     {Rgba{0, 0, 255, 128}}},
        ResampleCase{"HalfAlphaWeighsHalf",
                     row({Rgba{255, 0, 0, 255}, Rgba{0, 0, 255, 85}}),
                     1,
                     1,
                     {Rgba{191, 0, 64, 170}}},
        ResampleCase{"AllClearStaysClear", Image(4, 4, CLEAR), 3, 3,
                     std::vector<Rgba>(9, CLEAR)}),
    [](const ::testing::TestParamInfo<ResampleCase> &info) {
      return std::string(info.param.name);
    });

// A group as the resources hold one; each image a plain colour, to see
// which one was taken.
std::vector<GroupImage> group(const std::vector<std::pair<int, int>> &sizes) {
  // Size and bit depth are stored in the red and green of the plain colour, so {48, 8} gives
  // Rgba{48, 8, 0, 255} and a result tells which image it came from. Both numbers must fit in a
  // byte.
  std::vector<GroupImage> images;
  for (const auto &[size, bits] : sizes)
    images.push_back(
        {Image(size, size, Rgba{uint8_t(size), uint8_t(bits), 0, 255}), bits});
  return images;
}

struct FitCase {
  const char *name;
  std::vector<std::pair<int, int>> group; // size, bits
  int size;
  Rgba colour; // of the image that should be taken
};

void PrintTo(const FitCase &c, std::ostream *out) { *out << c.name; }

class IconForSize : public ::testing::TestWithParam<FitCase> {};

TEST_P(IconForSize, TakesTheImageTheDeviceWouldDraw) {
  const FitCase &c = GetParam();
  // Comparing whole pictures with one colour works even when the image is scaled, because a plain
  // picture stays plain when resampled. A blend of two images would fail.
  const Image out = iconForSize(group(c.group), c.size);
  ASSERT_EQ(out.width(), c.size);
  ASSERT_EQ(out.height(), c.size);
  EXPECT_EQ(pixelsOf(out),
            std::vector<Rgba>(size_t(c.size * c.size), c.colour));
}

// An exact size comes first, and among equal sizes the greatest depth, wherever it stands in the
// list. For 32 from 16, 48 and 64, both 16 and 48 are 16 away; the larger one is taken although it
// has fewer bits, and 64 is passed over. Only when no image is large enough is a smaller one
// stretched, as 32 is for 48.
INSTANTIATE_TEST_SUITE_P(
    Groups, IconForSize,
    ::testing::Values(
        FitCase{"ExactSizeMostColours",
                {{32, 4}, {16, 8}, {16, 32}, {16, 4}},
                16,
                Rgba{16, 32, 0, 255}},
        FitCase{"NearestLargerBeforeSmaller",
                {{16, 32}, {48, 8}, {64, 32}},
                32,
                Rgba{48, 8, 0, 255}},
        FitCase{"SmallerWhenNoneIsLarger",
                {{16, 32}, {32, 24}},
                48,
                Rgba{32, 24, 0, 255}},
        FitCase{"TheOnlyImageHalved", {{32, 24}}, 16, Rgba{32, 24, 0, 255}}),
    [](const ::testing::TestParamInfo<FitCase> &info) {
      return std::string(info.param.name);
    });

// Neighbouring pixels of the checker differ, so any averaging or shift by one pixel would show.
// The 8-bit image must also win over the larger 32-bit one, so size counts before depth.
TEST(IconForSize, AnImageOfTheSizeIsTakenPixelForPixel) {
  Image checker(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      checker.at(x, y) = (x + y) % 2 ? RED : CLEAR;
  const std::vector<GroupImage> images{{Image(32, 32, BLUE), 32}, {checker, 8}};
  EXPECT_EQ(pixelsOf(iconForSize(images, 16)), pixelsOf(checker));
}

} // namespace
