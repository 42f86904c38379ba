/*
 * Builds two colour tables, each once on first use and then shared by reference, and searches a
 * table for the entry nearest a colour. The larger table starts as a copy of the smaller, so the
 * first 16 indices mean the same in both.
 */
#include "tools/artwork/palette.h"

namespace artwork {

const Palette &palette16() {
  static const Palette colours = {
      {0, 0, 0, 255},      {128, 0, 0, 255},     {0, 128, 0, 255},
      {128, 128, 0, 255},  {0, 0, 128, 255},     {128, 0, 128, 255},
      {0, 128, 128, 255},  {192, 192, 192, 255}, {128, 128, 128, 255},
      {255, 0, 0, 255},    {0, 255, 0, 255},     {255, 255, 0, 255},
      {0, 0, 255, 255},    {255, 0, 255, 255},   {0, 255, 255, 255},
      {255, 255, 255, 255}};
  return colours;
}

const Palette &palette256() {
  static const Palette colours = [] {
    Palette p = palette16();
    // Blue runs fastest, so cube colour (r, g, b) has index 16 + 36r + 6g + b.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          p.push_back({static_cast<uint8_t>(r * 51),
                       static_cast<uint8_t>(g * 51),
                       static_cast<uint8_t>(b * 51), 255});
    for (int i = 0; i < 24; ++i) {
      auto v = static_cast<uint8_t>(8 + i * 10);
      p.push_back({v, v, v, 255});
    }
    return p;
  }();
  return colours;
}

int nearestIndex(const Palette &palette, Rgba colour) {
  // Weighted as the eye weighs the channels, so greys stay grey.
  auto distance = [&](const Rgba &p) {
    int dr = p.r - colour.r, dg = p.g - colour.g, db = p.b - colour.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
  };
  // A strict < keeps the lowest index on a tie: black is entry 0 and entry 16, and gives 0. An
  // empty palette also gives 0.
  int best = 0;
  for (std::size_t i = 1; i < palette.size(); ++i)
    if (distance(palette[i]) <
        distance(palette[static_cast<std::size_t>(best)]))
      best = static_cast<int>(i);
  return best;
}

} // namespace artwork
