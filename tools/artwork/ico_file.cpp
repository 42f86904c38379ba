/*
 * Builds an icon file in memory from pictures at several sizes and depths. Each picture is encoded
 * by itself as an info header, a palette for 4 and 8 bits, the colour rows and a one-bit mask.
 * encodeIconFile then writes the directory, which gives each image's size and offset, and appends
 * the images in the same order. Colour rows and mask share one transparency test, so they agree on
 * which pixels are hidden.
 */
#include "tools/artwork/ico_file.h"

#include "tools/artwork/bmp_file.h"
#include "tools/artwork/palette.h"

namespace artwork {

namespace {

constexpr int ICON_TYPE = 1;
constexpr int DIRECTORY_SIZE = 6;
constexpr int ENTRY_SIZE = 16;

// A mask bit has no middle ground, so alpha is split at half: 127 is transparent, 128 opaque.
bool isTransparent(const Rgba &p) { return p.a < 128; }

// Null means the depth stores colours directly; callers branch on that.
const Palette *paletteFor(int bits) {
  if (bits == 4)
    return &palette16();
  if (bits == 8)
    return &palette256();
  return nullptr;
}

// At 4 bits the left pixel takes the high half of the byte: indexes 3 and 10 become 0x3A.
void putColourRow(Bytes &out, const Image &picture, int y, int bits) {
  const Palette *palette = paletteFor(bits);
  const size_t rowStart = out.size();
  uint32_t pending = 0; // a 4-bit pixel waiting for its partner
  for (int x = 0; x < picture.width(); ++x) {
    const Rgba &p = picture.at(x, y);
    if (palette) {
      auto index = static_cast<uint32_t>(
          isTransparent(p) ? 0 : nearestIndex(*palette, p));
      if (bits == 8)
        putByte(out, index);
      else if (x % 2 == 0)
        pending = index << 4;
      else
        putByte(out, pending | index);
    } else if (isTransparent(p) && bits == 24) {
      putByte(out, 0);
      putByte(out, 0);
      putByte(out, 0);
    } else {
      // A 32-bit pixel with alpha 1 to 127 keeps its colour and alpha, though the mask marks it
      // transparent.
      bool clear = bits == 32 && p.a == 0;
      putByte(out, clear ? 0 : p.b);
      putByte(out, clear ? 0 : p.g);
      putByte(out, clear ? 0 : p.r);
      if (bits == 32)
        putByte(out, p.a);
    }
  }
  // An odd width leaves the last pixel without a partner: 3 pixels make two bytes, then two of
  // padding.
  if (bits == 4 && picture.width() % 2 == 1)
    putByte(out, pending);
  while (out.size() - rowStart < rowStride(picture.width(), bits))
    putByte(out, 0);
}

void putMaskRow(Bytes &out, const Image &picture, int y) {
  const size_t rowStart = out.size();
  uint32_t byte = 0;
  for (int x = 0; x < picture.width(); ++x) {
    if (isTransparent(picture.at(x, y)))
      byte |= 0x80u >> (x % 8);
    // Written at every eighth pixel and at the row's end: 10 pixels give two bytes, padded to
    // four.
    if (x % 8 == 7 || x == picture.width() - 1) {
      putByte(out, byte);
      byte = 0;
    }
  }
  while (out.size() - rowStart < rowStride(picture.width(), 1))
    putByte(out, 0);
}

} // namespace

bool isIconDepth(int bits) {
  return bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

Bytes encodeIconImage(const IconImage &image) {
  const Image &picture = image.picture;
  const auto height = static_cast<uint32_t>(picture.height());
  // A 16 x 16 picture at 24 bits has 48 * 16 = 768 colour bytes and 4 * 16 = 64 mask bytes.
  const uint32_t colourBytes = rowStride(picture.width(), image.bits) * height;
  const uint32_t maskBytes = rowStride(picture.width(), 1) * height;
  Bytes out;
  putDword(out, INFO_HEADER_SIZE);
  putDword(out, static_cast<uint32_t>(picture.width()));
  putDword(out, 2 * height); // colour rows and mask rows
  putWord(out, 1);
  putWord(out, static_cast<uint32_t>(image.bits));
  putDword(out, 0); // BI_RGB
  putDword(out, colourBytes + maskBytes);
  putDword(out, 0);
  putDword(out, 0);
  putDword(out, 0); // all the colours the depth allows
  putDword(out, 0);
  if (const Palette *palette = paletteFor(image.bits))
    for (const Rgba &c : *palette) {
      putByte(out, c.b);
      putByte(out, c.g);
      putByte(out, c.r);
      putByte(out, 0);
    }
  for (int y = picture.height() - 1; y >= 0; --y)
    putColourRow(out, picture, y, image.bits);
  for (int y = picture.height() - 1; y >= 0; --y)
    putMaskRow(out, picture, y);
  return out;
}

Bytes encodeIconFile(const std::vector<IconImage> &images) {
  // Encoded before anything is written, because the directory needs every image's length.
  std::vector<Bytes> encoded;
  for (const IconImage &image : images)
    encoded.push_back(encodeIconImage(image));

  Bytes out;
  putWord(out, 0);
  putWord(out, ICON_TYPE);
  putWord(out, static_cast<uint32_t>(images.size()));
  // The first image starts right after the directory: with two images, at 6 + 2 * 16 = 38. If it
  // is 872 bytes long, the second starts at 910.
  auto offset =
      static_cast<uint32_t>(DIRECTORY_SIZE + ENTRY_SIZE * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const IconImage &image = images[i];
    // The field is one byte, and 256 becomes 0, which the format reads as 256.
    putByte(out, static_cast<uint32_t>(image.picture.width()) & 0xFF);
    putByte(out, static_cast<uint32_t>(image.picture.height()) & 0xFF);
    putByte(out, image.bits == 4 ? 16 : 0); // colours; 0 means 256 or more
    putByte(out, 0);
    putWord(out, 1);
    putWord(out, static_cast<uint32_t>(image.bits));
    putDword(out, static_cast<uint32_t>(encoded[i].size()));
    putDword(out, offset);
    offset += static_cast<uint32_t>(encoded[i].size());
  }
  for (const Bytes &bytes : encoded)
    out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

} // namespace artwork
