/*
 * Packs the surface into one RGB buffer and hands it to libpng in a single call, so the pixels are
 * complete in memory before the file is opened.
 */
#include "platform/device/png.h"

#include <png.h>

#include <vector>

namespace device {

bool writePng(const Surface &surface, const std::string &path) {
  int width = surface.width();
  int height = surface.height();
  if (width <= 0 || height <= 0 || path.empty())
    return false;
  // Widened before multiplying, since the product can pass the range of int.
  std::vector<png_byte> rgb(size_t(width) * size_t(height) * 3);
  png_byte *p = rgb.data();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Rgb c = surface.pixel(x, y);
      *p++ = png_byte(c >> 16);
      *p++ = png_byte(c >> 8);
      *p++ = png_byte(c);
    }
  // The simplified interface keeps libpng's longjmp out of our frames and
  // removes a half-written file itself.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  // The stride counts samples, not pixels: a width of 240 gives 720.
  int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(),
                                   png_int_32(width) * 3, nullptr);
  png_image_free(&image);
  return ok != 0;
}

} // namespace device
