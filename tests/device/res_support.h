// Shared by the resource tests: a fresh device holding the test resources
// as the program's module, a writer of small .res images for the cases the
// resource compiler cannot make, and packed DIBs to put into them.
#pragma once

#include "platform/startup/control.h"
#include "platform/winapi.h"
#include "tests/data/test_art.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// The compiled tests/data/test_resources.rc, embedded by the build.
extern const unsigned char orvalis_program_resources[];
extern const std::size_t orvalis_program_resources_size;

namespace res_test {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes &b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes &b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
inline void set32(Bytes &b, size_t at, uint32_t v) {
  std::memcpy(b.data() + at, &v, 4);
}
inline void set16(Bytes &b, size_t at, uint16_t v) {
  std::memcpy(b.data() + at, &v, 2);
}

// UTF-16 units as bytes; use a u""sv literal to keep embedded zeros.
inline Bytes utf16(std::u16string_view units) {
  Bytes b;
  for (char16_t u : units)
    put16(b, u);
  return b;
}

inline Bytes readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A type or name as a .res image stores it: an ordinal or a string.
struct Id {
  Id(int n) : ordinal(uint16_t(n)) {}
  Id(const char16_t *s) : name(s) {}
  uint16_t ordinal = 0;
  std::u16string name;
};

// Writes a .res image entry by entry, starting with the empty entry.
class ResWriter {
public:
  ResWriter() { add(0, 0, 0, {}); }

  ResWriter &add(Id type, Id name, uint16_t language, const Bytes &data) {
    Bytes header;
    putId(header, type);
    putId(header, name);
    while (header.size() % 4)
      header.push_back(0);
    put32(header, 0);        // data version
    put16(header, 0x1030);   // memory flags
    put16(header, language); // language
    put32(header, 0);        // version
    put32(header, 0);        // characteristics
    put32(bytes, uint32_t(data.size()));
    put32(bytes, uint32_t(header.size() + 8));
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    while (bytes.size() % 4)
      bytes.push_back(0);
    return *this;
  }
  // Bytes as they are, for a broken entry.
  ResWriter &raw(const Bytes &b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
  }

  Bytes bytes;

private:
  static void putId(Bytes &b, const Id &id) {
    if (id.name.empty()) {
      put16(b, 0xFFFF);
      put16(b, id.ordinal);
      return;
    }
    for (char16_t c : id.name)
      put16(b, c);
    put16(b, 0);
  }
};

// A packed DIB: header, colour table of `colours` entries, zeroed rows
// (and, for an icon, a zeroed AND mask; the header then holds twice the
// height). Offsets of the parts are kept for tests that set pixels.
struct Dib {
  Dib(int w, int h, int bitCount, int colours = 0, bool icon = false)
      : width(w), height(h), bits(bitCount) {
    put32(bytes, 40);
    put32(bytes, uint32_t(width));
    put32(bytes, uint32_t(icon ? height * 2 : height));
    put16(bytes, 1);
    put16(bytes, uint32_t(bits));
    put32(bytes, 0); // BI_RGB
    put32(bytes, 0);
    put32(bytes, 0);
    put32(bytes, 0);
    put32(bytes, uint32_t(colours));
    put32(bytes, 0);
    table = bytes.size();
    bytes.resize(bytes.size() + size_t(colours) * 4);
    rows = bytes.size();
    stride = size_t((width * bits + 31) / 32) * 4;
    bytes.resize(bytes.size() + stride * size_t(height));
    mask = bytes.size();
    maskStride = size_t((width + 31) / 32) * 4;
    if (icon)
      bytes.resize(bytes.size() + maskStride * size_t(height));
  }
  // Row y from the top (the rows are stored bottom row first).
  uint8_t *row(int y) { return &bytes[rows + size_t(height - 1 - y) * stride]; }
  uint8_t *maskRow(int y) {
    return &bytes[mask + size_t(height - 1 - y) * maskStride];
  }
  void setColour(int index, COLORREF c) {
    uint8_t *p = &bytes[table + size_t(index) * 4];
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
  }
  // 24 and 32 bits.
  void setPixel(int x, int y, COLORREF c, uint8_t alpha = 0) {
    uint8_t *p = row(y) + size_t(x) * size_t(bits / 8);
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
    if (bits == 32)
      p[3] = alpha;
  }
  void setMasked(int x, int y) {
    maskRow(y)[x / 8] |= uint8_t(0x80 >> (x % 8));
  }

  int width, height, bits;
  size_t table, rows, stride, mask, maskStride;
  Bytes bytes;
};

// An icon group directory naming RT_ICON images by number.
inline Bytes iconGroup(const std::vector<uint16_t> &ids) {
  Bytes b;
  put16(b, 0);
  put16(b, 1);
  put16(b, uint32_t(ids.size()));
  for (uint16_t id : ids) {
    b.insert(b.end(), {32, 32, 0, 0});
    put16(b, 1);
    put16(b, 32);
    put32(b, 0);
    put16(b, id);
  }
  return b;
}

// device::counts() as a list, to compare before and after.
inline std::vector<int> liveCounts() {
  device::startup::Counts c = device::startup::counts();
  return {c.gdiObjects, c.deviceContexts, c.windows, c.resources};
}

inline COLORREF colourOf(char letter) {
  test_art::Colour c = test_art::colour(letter);
  return RGB(c.red, c.green, c.blue);
}

// A fresh device whose program module is the test resources.
class ResTest : public ::testing::Test {
protected:
  void SetUp() override {
    device::startup::start(device::Options{});
    module = device::startup::addModule(orvalis_program_resources,
                                        orvalis_program_resources_size, true);
    ASSERT_NE(module, nullptr);
  }
  void TearDown() override { device::startup::stop(); }

  // A module of an image the test keeps alive.
  HINSTANCE addImage(const Bytes &image) {
    return device::startup::addModule(image.data(), image.size(), false);
  }

  HINSTANCE module = nullptr;
};

} // namespace res_test
