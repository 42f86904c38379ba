// Deterministic noise for the textures: the same picture on every build and
// every machine, from integer hashing only.
#pragma once

#include <cstdint>

namespace artwork {

// A well-mixed 32-bit value for a lattice point and a seed.
uint32_t hash3(int x, int y, uint32_t seed);

// hash3 scaled to [0, 1).
double unitNoise(int x, int y, uint32_t seed);

// Smooth noise in [0, 1) with features about `cell` pixels apart, repeating
// every periodX pixels across (periodX must be a multiple of cell).
double smoothNoise(double x, double y, int cell, int periodX, uint32_t seed);

} // namespace artwork
