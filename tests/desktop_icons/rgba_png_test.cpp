// The icon files: RGBA PNGs that read back as they were written.
#include "tools/desktop_icons/rgba_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using artwork::Image;
using artwork::Rgba;

// The file as libpng reads it back: width, height and RGBA bytes.
struct ReadBack {
  // These values stay when the file cannot be opened as a PNG, so the test's size checks fail
  // instead of reading pixels that are not there.
  png_uint_32 width = 0, height = 0;
  int colourType = -1;
  std::vector<png_byte> rgba;
};

ReadBack readBack(const std::string &path) {
  ReadBack out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    return out;
  // What the file itself stores, before any conversion.
  out.colourType = (image.format & PNG_FORMAT_FLAG_ALPHA) ? 1 : 0;
  // Asking for RGBA makes libpng convert whatever is stored, adding alpha if there is none. The
  // stored format must therefore be looked at before this line, and the buffer sized after it.
  image.format = PNG_FORMAT_RGBA;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    out.rgba.clear();
    return out;
  }
  out.width = image.width;
  out.height = image.height;
  return out;
}

TEST(RgbaPng, ReadsBackPixelForPixelWithItsAlpha) {
  // Each channel follows its own formula, so swapped channels or axes show. The largest values are
  // 200, 200, 255 and 242, all within a byte. The first pixel has alpha 0 but blue 255, so colour
  // under full transparency must survive too.
  Image picture(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      picture.at(x, y) = Rgba{uint8_t(x * 50), uint8_t(y * 100),
                              uint8_t(255 - x * 7), uint8_t(x * 60 + y)};
  const std::string path = testing::TempDir() + "rgba_png_test.png";
  std::string error;
  ASSERT_TRUE(desktopicons::writeRgbaPng(picture, path, error)) << error;
  const ReadBack back = readBack(path);
  // Removed before the checks, since a failing ASSERT would leave the test and the file behind.
  std::remove(path.c_str());
  ASSERT_EQ(back.width, 5u);
  ASSERT_EQ(back.height, 3u);
  EXPECT_EQ(back.colourType, 1) << "no alpha channel in the file";
  ASSERT_EQ(back.rgba.size(), 5u * 3u * 4u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const png_byte *p = &back.rgba[size_t(y * 5 + x) * 4];
      EXPECT_EQ((Rgba{p[0], p[1], p[2], p[3]}), picture.at(x, y))
          << x << "," << y;
    }
}

TEST(RgbaPng, AFileThatCannotBeWrittenIsNamedAndLeftAbsent) {
  const std::string path =
      testing::TempDir() + "no_such_folder_for_png/icon.png";
  std::string error;
  EXPECT_FALSE(desktopicons::writeRgbaPng(Image(2, 2), path, error));
  // rfind with start 0 matches only at the beginning, so this asks for the path as the message's
  // prefix and leaves the system's reason open.
  EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
  struct stat st;
  EXPECT_NE(stat(path.c_str(), &st), 0);
}

} // namespace
