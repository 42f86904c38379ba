// A screenshot read back from its PNG file, for pixel probes: what every
// test that looks at the screen reads its pictures with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// 0x00RRGGBB pixels, row by row from the top; empty when the file could not
// be read.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  bool empty() const { return pixels.empty(); }
  bool contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height;
  }
  // Outside the picture reads as 0xFFFFFFFF, a value no pixel has, so a
  // probe in the wrong place fails instead of reading memory it was not
  // given.
  uint32_t at(int x, int y) const {
    if (!contains(x, y)) {
      return 0xFFFFFFFFu;
    }
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                  static_cast<size_t>(x)];
  }
};

Picture readPng(const std::string &path);

// True when the two pictures have the same size and differ at no pixel
// outside the given rectangle (left, top inclusive; right, bottom not).
bool equalOutside(const Picture &a, const Picture &b, int left, int top,
                  int right, int bottom);

} // namespace testsupport
