#include "platform/files/png.h"

#include "platform/base/output_file.h"
#include "platform/files/image_libraries.h"

#include <vector>

namespace device::files {

bool encodePng(const Surface &surface, std::string &bytes) {
  bytes.clear();
  int width = surface.width();
  int height = surface.height();
  std::string unloaded;
  const PngCalls *png = pngCalls(unloaded);
  if (width <= 0 || height <= 0 || !png)
    return false;
  std::vector<png_byte> rgb(size_t(width) * size_t(height) * 3);
  png_byte *p = rgb.data();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Rgb c = surface.pixel(x, y);
      *p++ = png_byte(c >> 16);
      *p++ = png_byte(c >> 8);
      *p++ = png_byte(c);
    }
  // The simplified interface keeps libpng's longjmp out of our frames. It
  // encodes into memory, so that the file is written in one piece by the
  // code that knows how to write files safely.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  // Room for the largest PNG these pixels can make, so that they are
  // encoded once (asking libpng for the size first encodes them twice).
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  bytes.resize(size);
  bool ok =
      png->png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(),
                                     png_int_32(width) * 3, nullptr) != 0;
  bytes.resize(ok ? size : 0);
  png->png_image_free(&image);
  return ok;
}

bool writePng(const Surface &surface, const std::string &path,
              std::string &error) {
  std::string bytes;
  if (!encodePng(surface, bytes)) {
    error = "cannot encode the screen as a PNG image";
    return false;
  }
  return base::writeOutputFile(path, bytes, error);
}

} // namespace device::files
