/*
 * Computes three pictures pixel by pixel from positions, fixed seeds and fixed colours. The sand
 * colour depends only on wrapped coordinates; the sand tile and the lower rows of the wall both
 * sample it. The panel is painted in layers, first paper, then strips, then charred sides, and the
 * later layers blend with the pixels already there, so their order matters.
 */
#include "tools/artwork/textures.h"

#include "tools/artwork/noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artwork {

namespace {

constexpr Rgba rgb(int r, int g, int b) {
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(g),
          static_cast<uint8_t>(b), 255};
}

// t must lie in 0 to 1, or a channel could leave 0 to 255 and wrap in the cast. The result is
// opaque whatever the alpha of a and b.
Rgba mix(Rgba a, Rgba b, double t) {
  auto channel = [t](uint8_t from, uint8_t to) {
    return static_cast<uint8_t>(std::lround(from + (to - from) * t));
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), 255};
}

// Works for negative values too: -1 with period 32 gives 31.
int wrap(int value, int period) { return ((value % period) + period) % period; }

constexpr double TAU = 2 * std::numbers::pi;

// Sand: a few tones a pixel artist would pick, scattered by noise, with
// faint diagonal ripples; both repeat with the tile.
constexpr Rgba SAND_BASE = rgb(231, 208, 164);
constexpr Rgba SAND_LIGHT = rgb(240, 220, 181);
constexpr Rgba SAND_SHADE = rgb(221, 195, 149);
constexpr Rgba SAND_GRAIN = rgb(201, 172, 126);
constexpr Rgba SAND_SPARKLE = rgb(249, 236, 206);

// The wall's band: from almost black at the top (never exactly black, which
// is the keyed colour elsewhere) down to earth brown.
constexpr Rgba BAND_TOP = rgb(1, 1, 1);
constexpr Rgba BAND_BROWN = rgb(120, 74, 38);
// The wall's parts stack without a gap: band in rows 0 to 14, triangles in 15 to 21, wave from 22
// to the row above WALL_SAND_TOP. Changing one height means moving the parts below it.
constexpr int BAND_ROWS = 15;
constexpr int TRIANGLE_TOP = 15;
constexpr int TRIANGLE_ROWS = 7;
constexpr int TRIANGLE_BASE = 8;
constexpr Rgba TRIANGLE_LIGHT = rgb(244, 228, 192);
constexpr Rgba TRIANGLE_SHADE = rgb(216, 190, 146);
constexpr Rgba TRIANGLE_GROUND = rgb(104, 63, 32);
constexpr int WAVE_TOP = 22;
constexpr Rgba WAVE_LIGHT = rgb(243, 229, 196);
constexpr Rgba WAVE_LINE = rgb(196, 160, 112);
constexpr Rgba WAVE_EDGE = rgb(206, 172, 124);

// The panel: parchment with torn, lighter strips and charred sides.
constexpr Rgba PAPER_DARK = rgb(214, 186, 140);
constexpr Rgba PAPER_LIGHT = rgb(234, 212, 170);
constexpr Rgba STRIP = rgb(245, 232, 202);
constexpr Rgba STRIP_FIBRE = rgb(252, 245, 228);
constexpr Rgba STRIP_SHADOW = rgb(196, 166, 120);
constexpr Rgba CHAR_DEEP = rgb(62, 38, 20);
constexpr Rgba CHAR_EDGE = rgb(128, 84, 46);
constexpr Rgba SCORCH = rgb(186, 146, 96);

} // namespace

Rgba sandAt(int x, int y) {
  const int tx = wrap(x, SAND_WIDTH), ty = wrap(y, SAND_HEIGHT);
  // The phase gains one whole turn across the tile and two down it, so the ripples meet at every
  // edge.
  const double ripple =
      std::sin(TAU * (tx / double(SAND_WIDTH) + 2.0 * ty / SAND_HEIGHT));
  const double n = unitNoise(tx, ty, 11);
  // One number picks the tone, so the order of the tests matters: sparkle must come before light,
  // whose limit it also passes. Away from the ripples 4% is grain, 5% shade, 3% sparkle and 9%
  // light. On a crest the shade limit rises from 0.09 to 0.34; in a trough the light limit falls
  // from 0.88 to 0.73.
  if (n < 0.04)
    return SAND_GRAIN;
  if (n < 0.09 + (ripple > 0.75 ? 0.25 : 0.0))
    return SAND_SHADE;
  if (n > 0.97)
    return SAND_SPARKLE;
  if (n > 0.88 - (ripple < -0.75 ? 0.15 : 0.0))
    return SAND_LIGHT;
  return SAND_BASE;
}

Image makeSand() {
  Image image(SAND_WIDTH, SAND_HEIGHT);
  for (int y = 0; y < SAND_HEIGHT; ++y)
    for (int x = 0; x < SAND_WIDTH; ++x)
      image.at(x, y) = sandAt(x, y);
  return image;
}

Image makeWall() {
  Image image(WALL_WIDTH, WALL_HEIGHT);
  for (int y = 0; y < BAND_ROWS; ++y) {
    // t is 0 in the first row and 1 in the last; the power holds the upper rows darker, with about
    // 0.41 in row 7 instead of 0.5.
    const double t = std::pow(y / double(BAND_ROWS - 1), 1.3);
    for (int x = 0; x < WALL_WIDTH; ++x)
      image.at(x, y) = mix(BAND_TOP, BAND_BROWN, t);
  }
  for (int r = 0; r < TRIANGLE_ROWS; ++r) {
    // Grows from about 0.57 in the top row to 4 in the last, where neighbouring triangles touch.
    const double halfWidth =
        (r + 1) * (TRIANGLE_BASE / 2.0) / double(TRIANGLE_ROWS);
    for (int x = 0; x < WALL_WIDTH; ++x) {
      // Measured from pixel centres, offsets run from -3.5 to 3.5 and are never 0, so the light
      // and shaded halves are equally wide. The top row colours just the two middle pixels.
      const double offset = (x % TRIANGLE_BASE) + 0.5 - TRIANGLE_BASE / 2.0;
      Rgba p = TRIANGLE_GROUND;
      if (std::abs(offset) < halfWidth)
        p = offset < 0 ? TRIANGLE_LIGHT : TRIANGLE_SHADE;
      image.at(x, TRIANGLE_TOP + r) = p;
    }
  }
  for (int x = 0; x < WALL_WIDTH; ++x) {
    // Two periods of 16 fit the wall's width, so the wave joins the next tile. The centre stays
    // between 24.8 and 29.2, which keeps the line clear of the edge rows 22 and 32.
    const double centre = 27.0 + 2.2 * std::sin(TAU * x / 16.0);
    for (int y = WAVE_TOP; y < WALL_SAND_TOP; ++y) {
      Rgba p = WAVE_LIGHT;
      const double d = std::abs(y - centre);
      if (d < 0.8)
        p = WAVE_LINE;
      else if (d < 1.6)
        p = mix(WAVE_LIGHT, WAVE_LINE, 0.45);
      if (y == WAVE_TOP || y == WALL_SAND_TOP - 1)
        p = WAVE_EDGE;
      image.at(x, y) = p;
    }
  }
  // Uses the wall's own y, so row 33 shows sand row 1. The wall is four sand heights tall, so a
  // sand tile placed below it starts in step.
  for (int y = WALL_SAND_TOP; y < WALL_HEIGHT; ++y)
    for (int x = 0; x < WALL_WIDTH; ++x)
      image.at(x, y) = sandAt(x, y);
  return image;
}

Image makePanel() {
  Image image(PANEL_WIDTH, PANEL_HEIGHT);
  // Paper, mottled in large soft patches with a fine grain.
  for (int y = 0; y < PANEL_HEIGHT; ++y)
    for (int x = 0; x < PANEL_WIDTH; ++x) {
      double t = 0.65 * smoothNoise(x, y, 16, 192, 21) +
                 0.35 * smoothNoise(x, y, 4, 192, 22);
      // The fine grain shifts t by up to 0.075 either way, which can push it out of range, hence
      // the clamp before mix.
      t += (unitNoise(x, y, 23) - 0.5) * 0.15;
      image.at(x, y) = mix(PAPER_DARK, PAPER_LIGHT, std::clamp(t, 0.0, 1.0));
    }
  // Lighter strips where the top layer of the paper tore away: jagged
  // edges, frayed ends, a bright torn fibre along the top and a thin shadow
  // below.
  struct Strip {
    int top, height, left, right;
    uint32_t seed;
  };
  const Strip strips[] = {
      {14, 9, 18, 150, 31}, {41, 11, 40, 176, 32}, {70, 8, 10, 128, 33}};
  for (const Strip &s : strips) {
    auto edge = [&](int x, int which) {
      const double wander = 3.0 * smoothNoise(x, which * 9, 7, 192, s.seed);
      const double jag = unitNoise(x, which, s.seed + 100) > 0.72 ? 1.0 : 0.0;
      // Gives -1 to 3. The top adds it and the bottom subtracts it, so either edge may overhang by
      // one row or cut in by up to three.
      return static_cast<int>(std::lround(wander + jag)) - 1;
    };
    for (int x = s.left - 6; x < s.right + 6; ++x) {
      const int top = s.top + edge(x, 0);
      const int bottom = s.top + s.height - edge(x, 1);
      int lastInside = -1;
      for (int y = top; y < bottom; ++y) {
        // The ends move inward by 0 to 5 pixels, drawn per row and not per column, so every column
        // agrees on where a row stops.
        const int left = s.left + static_cast<int>(6 * unitNoise(y, 0, s.seed));
        const int right =
            s.right - static_cast<int>(6 * unitNoise(y, 1, s.seed));
        if (x < left || x >= right)
          continue;
        image.at(x, y) =
            mix(y == top ? STRIP_FIBRE : STRIP, image.at(x, y), 0.2);
        // Frayed rows may be skipped, so the shadow follows the last row really painted in this
        // column; -1 means none was, and no shadow is drawn.
        lastInside = y;
      }
      if (lastInside >= 0)
        image.at(x, lastInside + 1) = STRIP_SHADOW;
    }
  }
  // Charred, ragged left and right edges.
  for (int y = 0; y < PANEL_HEIGHT; ++y)
    for (int side = 0; side < 2; ++side) {
      const uint32_t seed = 41 + static_cast<uint32_t>(side);
      const double ragged = 3.0 + 5.0 * smoothNoise(0, y, 5, 192, seed) +
                            2.0 * unitNoise(side, y, seed + 10);
      const int depth = static_cast<int>(std::lround(ragged));
      // After 3 to 10 charred columns come three scorched ones that keep 0.25, 0.5 and 0.75 of the
      // pixel beneath, fading the burn into the paper or strip.
      for (int i = 0; i < depth + 3; ++i) {
        const int x = side == 0 ? i : PANEL_WIDTH - 1 - i;
        Rgba &p = image.at(x, y);
        if (i < depth)
          p = mix(CHAR_DEEP, CHAR_EDGE, i / double(std::max(depth - 1, 1)));
        else
          p = mix(SCORCH, p, (i - depth + 1) / 4.0);
      }
    }
  return image;
}

} // namespace artwork
