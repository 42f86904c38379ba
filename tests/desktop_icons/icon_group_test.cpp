// Reading an icon group out of a compiled .res image: the two programs'
// own icons come out as their artwork was drawn, and a damaged group is
// read as far as it can be, or named in the error.
#include "tests/device/res_support.h"
#include "tools/artwork/grid_file.h"
#include "tools/desktop_icons/icon_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using artwork::Image;
using artwork::Rgba;
using desktopicons::GroupImage;
using desktopicons::readIconGroup;
using res_test::Bytes;

// Both programs' resources are read with this one number, so each .res file must keep its program
// icon in group 101.
constexpr uint16_t ICON_APP = 101;

// Uses EXPECT rather than ASSERT because a fatal assertion can only stand in a function returning
// void. After a failed read the caller still gets an image, so it has to check the size before
// reading pixels.
Image gridOf(const std::string &name) {
  Image image;
  std::string error;
  EXPECT_TRUE(artwork::readGrid(
      std::string(ORVALIS_SOURCE_DIR) + "/resources/art/" + name, image, error))
      << error;
  return image;
}

struct StoredImage {
  int size;
  int bits;
  const char *grid; // the artwork it was drawn from
};

struct ProgramIcon {
  const char *name;
  const char *res;
  std::vector<StoredImage> images; // in directory order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProgramIcon.
void PrintTo(const ProgramIcon &c, std::ostream *out) { *out << c.name; }

class ProgramIconGroup : public ::testing::TestWithParam<ProgramIcon> {};

// The 24- and 32-bit images hold the artwork's colours and alpha exactly;
// the palette images (4 and 8 bits) change colours, but keep its shape.
TEST_P(ProgramIconGroup, HoldsItsArtwork) {
  const ProgramIcon &c = GetParam();
  const Bytes res = res_test::readFile(c.res);
  ASSERT_FALSE(res.empty()) << c.res;
  std::vector<GroupImage> images;
  std::string error;
  ASSERT_TRUE(readIconGroup(res.data(), res.size(), ICON_APP, images, error))
      << error;
  // Fatal, because the loop uses one index for both lists and would run past the end of the
  // shorter one.
  ASSERT_EQ(images.size(), c.images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const StoredImage &want = c.images[i];
    const Image &got = images[i].picture;
    SCOPED_TRACE(std::to_string(want.size) + " pixels, " +
                 std::to_string(want.bits) + " bits");
    EXPECT_EQ(images[i].bits, want.bits);
    const Image grid = gridOf(want.grid);
    // The three size checks are fatal and come before the pixel loop, which reads both images up
    // to want.size in each direction.
    ASSERT_EQ(got.width(), want.size);
    ASSERT_EQ(got.height(), want.size);
    ASSERT_EQ(grid.width(), want.size);
    // Differences are counted and reported once per image; a check on each pixel could print 2304
    // failures for a 48-pixel image.
    int wrong = 0;
    for (int y = 0; y < want.size; ++y)
      for (int x = 0; x < want.size; ++x) {
        const Rgba g = grid.at(x, y), p = got.at(x, y);
        // A palette image has only a one-bit mask, so the artwork's alpha is cut at the middle:
        // 128 must come out as 255, and 127 as 0. Colours are compared only from 24 bits up.
        const bool same =
            want.bits >= 24 ? p == g : p.a == (g.a >= 128 ? 255 : 0);
        wrong += same ? 0 : 1;
      }
    EXPECT_EQ(wrong, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramIconGroup,
    ::testing::Values(
        ProgramIcon{"quarnel", QUARNEL_RES, {{32, 24, "snake_icon.txt"}}},
        ProgramIcon{"fixedpace",
                    FIXEDPACE_RES,
                    {{32, 4, "window_32.txt"},
                     {16, 4, "window_16.txt"},
                     {48, 8, "window_48.txt"},
                     {32, 8, "window_32.txt"},
                     {16, 8, "window_16.txt"},
                     {48, 32, "window_48.txt"},
                     {32, 32, "window_32.txt"},
                     {16, 32, "window_16.txt"}}}),
    [](const ::testing::TestParamInfo<ProgramIcon> &info) {
      return std::string(info.param.name);
    });

// The three channels differ in both colours, so a reader that swaps red and blue fails the
// comparisons.
constexpr COLORREF ICON_RED = RGB(200, 10, 20);
constexpr COLORREF ICON_BLUE = RGB(10, 20, 230);

// A 2 x 1 icon image: red at the left, blue (masked) at the right.
res_test::Dib redAndMaskedBlue(int bits) {
  res_test::Dib dib(2, 1, bits, 0, true);
  // Only the 32-bit form gets a real alpha here. That one nonzero value is what makes the whole
  // image count as having alpha.
  dib.setPixel(0, 0, ICON_RED, bits == 32 ? 255 : 0);
  dib.setPixel(1, 0, ICON_BLUE, 0);
  dib.setMasked(1, 0);
  return dib;
}

std::vector<GroupImage> readGroup(const Bytes &res, uint16_t group) {
  std::vector<GroupImage> images;
  std::string error;
  EXPECT_TRUE(readIconGroup(res.data(), res.size(), group, images, error))
      << error;
  return images;
}

TEST(IconGroup, AnImageNamedTwiceIsReadOnceAndAMissingOrBrokenOneLeftOut) {
  res_test::ResWriter res;
  // Types 3 and 14 are RT_ICON and RT_GROUP_ICON, and 1033 is US English, (1 << 10) | 9. Of the
  // four names in the group, the second 1 is a repeat, 2 has only three bytes and 9 does not
  // exist, so one image is left.
  res.add(3, 1, 1033, redAndMaskedBlue(24).bytes)
      .add(3, 2, 1033, Bytes{1, 2, 3})
      .add(14, 5, 1033, res_test::iconGroup({1, 2, 1, 9}));
  const std::vector<GroupImage> images = readGroup(res.bytes, 5);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].bits, 24);
  const Image &p = images[0].picture;
  ASSERT_EQ(p.width(), 2);
  ASSERT_EQ(p.height(), 1);
  EXPECT_EQ(p.at(0, 0), (Rgba{200, 10, 20, 255}));
  // Masked: transparent, and its colour gone.
  EXPECT_EQ(p.at(1, 0), (Rgba{0, 0, 0, 0}));
}

TEST(IconGroup, A32BitImageKeepsItsShapeInItsAlphaWhenItHasOne) {
  // With alpha: the alpha counts, not the mask.
  res_test::Dib withAlpha = redAndMaskedBlue(32);
  // Replaces the blue pixel's alpha but leaves it masked. The expected 96, with the colour intact,
  // can only come out if the mask is ignored.
  withAlpha.setPixel(1, 0, ICON_BLUE, 96);
  // Alpha all zero: an old opaque image, shaped by its mask.
  res_test::Dib opaque(2, 1, 32, 0, true);
  opaque.setPixel(0, 0, ICON_RED, 0);
  opaque.setPixel(1, 0, ICON_BLUE, 0);
  opaque.setMasked(1, 0);
  res_test::ResWriter res;
  res.add(3, 1, 1033, withAlpha.bytes)
      .add(3, 2, 1033, opaque.bytes)
      .add(14, 7, 1033, res_test::iconGroup({1, 2}));
  const std::vector<GroupImage> images = readGroup(res.bytes, 7);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].picture.at(0, 0), (Rgba{200, 10, 20, 255}));
  EXPECT_EQ(images[0].picture.at(1, 0), (Rgba{10, 20, 230, 96}));
  EXPECT_EQ(images[1].picture.at(0, 0), (Rgba{200, 10, 20, 255}));
  EXPECT_EQ(images[1].picture.at(1, 0), (Rgba{0, 0, 0, 0}));
}

struct BadGroup {
  const char *name;
  // Empty means that no group is added at all, which is the NoGroup case.
  Bytes directory; // group 5; image 1 is a good one
  const char *error;
};

void PrintTo(const BadGroup &c, std::ostream *out) { *out << c.name; }

class IconGroupErrors : public ::testing::TestWithParam<BadGroup> {};

TEST_P(IconGroupErrors, NameWhatIsWrong) {
  const BadGroup &c = GetParam();
  res_test::ResWriter res;
  res.add(3, 1, 1033, redAndMaskedBlue(24).bytes);
  if (!c.directory.empty())
    res.add(14, 5, 1033, c.directory);
  std::vector<GroupImage> images;
  std::string error;
  EXPECT_FALSE(
      readIconGroup(res.bytes.data(), res.bytes.size(), 5, images, error));
  EXPECT_EQ(error, c.error);
  EXPECT_TRUE(images.empty());
}

// Takes the bytes by value, so the patch goes into a copy. In an icon directory offset 2 holds the
// type, 1 for icons and 2 for cursors, and offset 4 the image count. CountPastTheEnd thus claims
// two images over a single entry.
Bytes withWord(Bytes b, size_t at, uint16_t value) {
  res_test::set16(b, at, value);
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, IconGroupErrors,
    ::testing::Values(BadGroup{"NoGroup", {}, "no icon group 5"},
                      BadGroup{"CursorDirectory",
                               withWord(res_test::iconGroup({1}), 2, 2),
                               "icon group 5 is not an icon directory"},
                      BadGroup{"ShortHeader", Bytes{0, 0, 1, 0},
                               "icon group 5 is not an icon directory"},
                      BadGroup{"CountPastTheEnd",
                               withWord(res_test::iconGroup({1}), 4, 2),
                               "icon group 5 names more images than it holds"},
                      BadGroup{"OnlyMissingImages", res_test::iconGroup({2, 3}),
                               "icon group 5 has no image that can be read"}),
    [](const ::testing::TestParamInfo<BadGroup> &info) {
      // GoogleTest accepts only letters, digits and underscores here, and the names must be unique
      // within the suite.
      return std::string(info.param.name);
    });

} // namespace
