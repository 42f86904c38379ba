/*
 * Decodes a PNG file with libpng's simplified API into one packed integer a pixel, and compares
 * two such pictures outside a rectangle.
 */
#include "tests/support/picture.h"

#include <png.h>

namespace testsupport {

Picture readPng(const std::string &path) {
  Picture picture;
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    return picture;
  }
  // Must be set between the two read calls: PNG_IMAGE_SIZE depends on it, and libpng converts
  // whatever the file holds to three bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return picture;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(static_cast<size_t>(picture.width) *
                        static_cast<size_t>(picture.height));
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    // Bytes 0x12, 0x34, 0x56 become 0x00123456.
    picture.pixels[i] = static_cast<uint32_t>(bytes[i * 3]) << 16 |
                        static_cast<uint32_t>(bytes[i * 3 + 1]) << 8 |
                        static_cast<uint32_t>(bytes[i * 3 + 2]);
  }
  return picture;
}

bool equalOutside(const Picture &a, const Picture &b, int left, int top,
                  int right, int bottom) {
  // Two empty pictures count as different, so a pair of failed reads cannot pass for a match.
  if (a.empty() || a.width != b.width || a.height != b.height) {
    return false;
  }
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const bool inside = x >= left && x < right && y >= top && y < bottom;
      if (!inside && a.at(x, y) != b.at(x, y)) {
        return false;
      }
    }
  }
  return true;
}

} // namespace testsupport
