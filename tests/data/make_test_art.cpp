// Draws the test resources' bitmaps and icon (see test_art.h) as .bmp and
// .ico files in the directory given, for the resource compiler.
#include "tests/data/test_art.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as the file formats need on any host: 3779 is 0x0EC3 and is written as C3 0E.
// Bits above the sixteenth are dropped.
void put16(Bytes &b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// Negative heights also pass through here, cast to unsigned, and keep their two's complement
// bytes.
void put32(Bytes &b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// Rows are padded to a multiple of four bytes. Five pixels at 24 bits are 120 bits, (120 + 31) /
// 32 = 4 words, so 16 bytes for 15 bytes of colour; at 1 bit the same row takes 4 bytes.
size_t stride(int width, int bits) {
  return size_t((width * bits + 31) / 32) * 4;
}

// The position in LEGEND serves as the pixel value, which holds only because bitmapDib writes its
// colour table in the same order. An unknown letter gives 4, the entry for 'K', matching the
// fallback of test_art::colour.
int indexOf(char letter) {
  int i = 0;
  for (const test_art::Colour &c : test_art::LEGEND) {
    if (c.letter == letter)
      return i;
    ++i;
  }
  return 4;
}

// Entries past `count` are filled with black, so a 4-bit table can have its full 16 entries with
// only 8 or 2 letters given. Each entry is stored blue first and ends in a zero byte.
void putColourTable(Bytes &b, const char *letters, int count, int entries) {
  for (int i = 0; i < entries; ++i) {
    test_art::Colour c = test_art::colour(i < count ? letters[i] : 'K');
    b.push_back(c.blue);
    b.push_back(c.green);
    b.push_back(c.red);
    b.push_back(0);
  }
}

// The header is always 40 bytes, a size bmpFile relies on. A `coloursUsed` of 0 means the full
// table for the depth, so the caller must then write all of its entries.
void putInfoHeader(Bytes &b, int width, int height, int bits,
                   uint32_t coloursUsed) {
  put32(b, 40);
  put32(b, uint32_t(width));
  put32(b, uint32_t(height));
  put16(b, 1);
  put16(b, uint32_t(bits));
  put32(b, 0); // BI_RGB
  put32(b, 0);
  put32(b, 3779); // 96 dpi
  put32(b, 3779);
  put32(b, coloursUsed);
  put32(b, 0);
}

// One row of pixels; `index` gives a pixel's colour-table entry and
// `letter` its colour, whichever the depth needs.
template <class Index, class Letter>
void putRow(Bytes &b, int width, int bits, Index index, Letter letter,
            uint8_t alpha = 0) {
  // Starting from zeros gives the padding bytes a fixed value and lets the packed depths below OR
  // their pixels in.
  Bytes row(stride(width, bits), 0);
  for (int x = 0; x < width; ++x) {
    if (bits >= 24) {
      test_art::Colour c = test_art::colour(letter(x));
      uint8_t *p = &row[size_t(x) * size_t(bits / 8)];
      p[0] = c.blue;
      p[1] = c.green;
      p[2] = c.red;
      if (bits == 32)
        p[3] = alpha;
    } else {
      int i = index(x);
      int perByte = 8 / bits;
      // The leftmost pixel takes the highest bits of its byte. At 4 bits x = 0 shifts by 4 and x =
      // 1 by 0; at 1 bit x = 0 shifts by 7.
      int shift = 8 - bits * (x % perByte + 1);
      row[size_t(x / perByte)] |= uint8_t(i << shift);
    }
  }
  b.insert(b.end(), row.begin(), row.end());
}

// The rows of a bitmap of the test picture: bottom row first unless
// top-down.
Bytes bitmapDib(int bits, bool topDown) {
  const bool twoColours = bits == 1;
  const char *const *picture =
      twoColours ? test_art::TWO_COLOUR_PICTURE : test_art::PICTURE;
  Bytes b;
  const int w = test_art::PICTURE_WIDTH, h = test_art::PICTURE_HEIGHT;
  // 8 bits: a table of only the colours in use; 4 bits: a full one.
  uint32_t used = bits == 8 ? 8 : 0;
  // A negative height marks the rows as stored top first. It has to agree with the row order
  // chosen in the loop below, so that both kinds of file show the same picture.
  putInfoHeader(b, w, topDown ? -h : h, bits, used);
  if (bits == 1)
    putColourTable(b, test_art::TWO_COLOURS, 2, 2);
  if (bits == 4 || bits == 8) {
    char letters[8];
    for (int i = 0; i < 8; ++i)
      letters[i] = test_art::LEGEND[i].letter;
    putColourTable(b, letters, 8, bits == 8 ? 8 : 16);
  }
  for (int i = 0; i < h; ++i) {
    const char *row = picture[topDown ? i : h - 1 - i];
    auto letter = [row](int x) { return row[x]; };
    auto index = [row, twoColours](int x) {
      return twoColours ? (row[x] == test_art::TWO_COLOURS[1] ? 1 : 0)
                        : indexOf(row[x]);
    };
    putRow(b, w, bits, index, letter);
  }
  return b;
}

// The table's size is what remains of the DIB after header and pixels. For the 8-bit picture that
// is 96 - 8 * 3 - 40 = 32 bytes, eight entries of four, and the pixels start at 14 + 40 + 32 = 86.
Bytes bmpFile(const Bytes &dib, int bits) {
  // The pixels start after the file header, the info header and the table.
  uint32_t table = bits <= 8
                       ? uint32_t(dib.size()) -
                             uint32_t(stride(test_art::PICTURE_WIDTH, bits) *
                                      test_art::PICTURE_HEIGHT) -
                             40
                       : 0;
  Bytes b{'B', 'M'};
  put32(b, uint32_t(14 + dib.size()));
  put32(b, 0);
  put32(b, 14 + 40 + table);
  b.insert(b.end(), dib.begin(), dib.end());
  return b;
}

Bytes iconImage(const test_art::IconImageArt &art) {
  const int n = art.size, bits = art.bitCount;
  const char fill = art.fill;
  auto inCorner = [](int x, int y) {
    return x < test_art::CORNER && y < test_art::CORNER;
  };
  Bytes b;
  // An icon's header gives twice the height, because it counts the colour rows and the mask rows
  // together.
  putInfoHeader(b, n, n * 2, bits, 0);
  if (bits <= 8) {
    // The fill is entry 0 and white entry 1, the same numbers the `index` lambda returns below.
    const char letters[2] = {fill, 'W'};
    putColourTable(b, letters, 2, 1 << bits);
  }
  // Colour rows, bottom row first, then the AND mask rows the same way.
  for (int y = n - 1; y >= 0; --y) {
    const bool white = y == n - 1;
    auto letter = [white, fill](int) { return white ? 'W' : fill; };
    auto index = [white](int) { return white ? 1 : 0; };
    Bytes row;
    // putRow takes one alpha for a whole row, but here the corner pixels need 0 beside 255, so
    // these rows are built pixel by pixel. At four bytes a pixel they need no padding.
    if (bits == 32) {
      // The shape is in the alpha; the AND mask stays empty.
      for (int x = 0; x < n; ++x) {
        test_art::Colour c = test_art::colour(letter(x));
        row.insert(row.end(),
                   {c.blue, c.green, c.red, uint8_t(inCorner(x, y) ? 0 : 255)});
      }
    } else {
      putRow(row, n, bits, index, letter);
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  for (int y = n - 1; y >= 0; --y) {
    // The mask has one bit a pixel and its own padding: 4 bytes a row for 16 pixels, 8 for 48. A
    // set bit makes the pixel transparent.
    Bytes row(stride(n, 1), 0);
    if (bits != 32)
      for (int x = 0; x < n; ++x)
        if (inCorner(x, y))
          row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

Bytes icoFile() {
  std::vector<Bytes> images;
  for (const test_art::IconImageArt &art : test_art::ICON_IMAGES)
    images.push_back(iconImage(art));
  Bytes b;
  put16(b, 0);
  put16(b, 1);
  put16(b, uint32_t(images.size()));
  // The images follow the 6-byte header and one 16-byte entry each; with four images the first
  // starts at byte 70. The loop then moves the offset on by each image's size, so the entries and
  // the images must be written in the same order.
  uint32_t offset = uint32_t(6 + 16 * images.size());
  size_t i = 0;
  for (const test_art::IconImageArt &art : test_art::ICON_IMAGES) {
    b.push_back(uint8_t(art.size));
    b.push_back(uint8_t(art.size));
    // The colour count has one byte: 16 for 4 bits, but 256 does not fit, and 0 is written for 8
    // bits and more.
    b.push_back(uint8_t(art.bitCount <= 4 ? 1 << art.bitCount : 0));
    b.push_back(0);
    put16(b, 1);
    put16(b, uint32_t(art.bitCount));
    put32(b, uint32_t(images[i].size()));
    put32(b, offset);
    offset += uint32_t(images[i].size());
    ++i;
  }
  for (const Bytes &image : images)
    b.insert(b.end(), image.begin(), image.end());
  return b;
}

// The file is closed even after a short write, because fclose stands first in the condition. Its
// result counts too, since buffered bytes may fail to reach the disk only then.
bool write(const std::string &path, const Bytes &bytes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  struct Output {
    const char *name;
    Bytes bytes;
  };
  // All files are built in memory before the first is written. If a write fails, the files before
  // it stay in the directory and the exit code is 1; wrong arguments give 2.
  const Output outputs[] = {
      {"bitmap24.bmp", bmpFile(bitmapDib(24, false), 24)},
      {"bitmap24_topdown.bmp", bmpFile(bitmapDib(24, true), 24)},
      {"bitmap32.bmp", bmpFile(bitmapDib(32, false), 32)},
      {"bitmap8.bmp", bmpFile(bitmapDib(8, false), 8)},
      {"bitmap4.bmp", bmpFile(bitmapDib(4, false), 4)},
      {"bitmap1.bmp", bmpFile(bitmapDib(1, false), 1)},
      {"icon.ico", icoFile()},
  };
  for (const Output &o : outputs)
    if (!write(dir + o.name, o.bytes)) {
      std::fprintf(stderr, "%s: cannot write %s%s\n", argv[0], dir.c_str(),
                   o.name);
      return 1;
    }
  return 0;
}
