// A picture in memory: straight (not premultiplied) RGBA, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace artwork {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba &) const = default;
};

class Image {
public:
  Image() = default;
  Image(int width, int height, Rgba fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  }
  // x and y must lie inside the picture.
  Rgba &at(int x, int y) { return pixels_[index(x, y)]; }
  const Rgba &at(int x, int y) const { return pixels_[index(x, y)]; }

private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<Rgba> pixels_;
};

} // namespace artwork
