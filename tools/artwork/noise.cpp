/*
 * Hashes a lattice point with a seed, scales the hash to a fraction and blends four such fractions
 * into smooth noise. Each function feeds the next and no state is kept, so equal arguments give
 * equal results.
 */
#include "tools/artwork/noise.h"

#include <cmath>

namespace artwork {

uint32_t hash3(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

double unitNoise(int x, int y, uint32_t seed) {
  // Dropping 8 bits leaves 24; the largest result, 16777215 / 16777216, stays below 1.
  return static_cast<double>(hash3(x, y, seed) >> 8) / 16777216.0;
}

double smoothNoise(double x, double y, int cell, int periodX, uint32_t seed) {
  const int cellsAcross = periodX / cell;
  const double gx = x / cell, gy = y / cell;
  const int x0 = static_cast<int>(std::floor(gx));
  const int y0 = static_cast<int>(std::floor(gy));
  auto corner = [&](int cx, int cy) {
    // % keeps the sign of cx, so the sum is needed: of 12 cells, -1 becomes 11 and 12 becomes 0.
    int wrapped = ((cx % cellsAcross) + cellsAcross) % cellsAcross;
    return unitNoise(wrapped, cy, seed);
  };
  auto ease = [](double t) { return t * t * (3 - 2 * t); };
  const double tx = ease(gx - x0), ty = ease(gy - y0);
  const double top = corner(x0, y0) * (1 - tx) + corner(x0 + 1, y0) * tx;
  const double bottom =
      corner(x0, y0 + 1) * (1 - tx) + corner(x0 + 1, y0 + 1) * tx;
  return top * (1 - ty) + bottom * ty;
}

} // namespace artwork
