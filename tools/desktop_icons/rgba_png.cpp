/*
 * Packs a picture row by row into RGBA bytes and hands them to libpng in one call, turning a
 * failure into a message that begins with the path.
 */
#include "tools/desktop_icons/rgba_png.h"

#include <png.h>

#include <vector>

namespace desktopicons {

bool writeRgbaPng(const artwork::Image &picture, const std::string &path,
                  std::string &error) {
  const int w = picture.width(), h = picture.height();
  if (w <= 0 || h <= 0) {
    error = path + ": an empty picture";
    return false;
  }
  std::vector<png_byte> rgba;
  rgba.reserve(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const artwork::Rgba p = picture.at(x, y);
      rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
    }
  // The simplified interface keeps libpng's longjmp out of our frames and
  // removes a half-written file itself.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = png_uint_32(h);
  image.format = PNG_FORMAT_RGBA;
  // The 0 asks for no reduction to 8 bits, as the data has that depth already. The positive stride
  // of w * 4 means rows run from the top down.
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(),
                                         png_int_32(w) * 4, nullptr);
  if (!ok)
    error = path + ": " + image.message;
  png_image_free(&image);
  return ok != 0;
}

} // namespace desktopicons
