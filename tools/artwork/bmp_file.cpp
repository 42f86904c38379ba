/*
 * Encodes an image as a complete 24-bit BMP in memory: sizes are worked out first, because the
 * headers that hold them precede the rows.
 */
#include "tools/artwork/bmp_file.h"

namespace artwork {

namespace {

constexpr uint32_t BI_RGB = 0;
constexpr int TRAILER_SIZE = 2;

} // namespace

Bytes encodeBmp24(const Image &image, int pixelsPerMetre) {
  // For 3 x 2 pixels the stride is 12 (9 bytes of colour, 3 of padding), the pixels take 24 bytes
  // and the file 54 + 24 + 2 = 80.
  const uint32_t stride = rowStride(image.width(), 24);
  const uint32_t pixelBytes = stride * static_cast<uint32_t>(image.height());
  const uint32_t offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE;
  Bytes out;
  out.reserve(offset + pixelBytes + TRAILER_SIZE);

  out.push_back('B');
  out.push_back('M');
  putDword(out, offset + pixelBytes + TRAILER_SIZE);
  putDword(out, 0);
  putDword(out, offset);

  putDword(out, INFO_HEADER_SIZE);
  putDword(out, static_cast<uint32_t>(image.width()));
  putDword(out, static_cast<uint32_t>(image.height())); // bottom-up
  putWord(out, 1);
  putWord(out, 24);
  putDword(out, BI_RGB);
  putDword(out, 0); // image size: may be 0 for BI_RGB
  putDword(out, static_cast<uint32_t>(pixelsPerMetre));
  putDword(out, static_cast<uint32_t>(pixelsPerMetre));
  putDword(out, 0);
  putDword(out, 0);

  // A positive height in the header means the bottom row comes first, so the rows are walked
  // backwards.
  for (int y = image.height() - 1; y >= 0; --y) {
    size_t rowStart = out.size();
    for (int x = 0; x < image.width(); ++x) {
      const Rgba &p = image.at(x, y);
      putByte(out, p.b);
      putByte(out, p.g);
      putByte(out, p.r);
    }
    while (out.size() - rowStart < stride)
      putByte(out, 0);
  }
  for (int i = 0; i < TRAILER_SIZE; ++i)
    putByte(out, 0);
  return out;
}

} // namespace artwork
