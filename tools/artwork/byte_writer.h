// Little-endian output for the file formats the tool writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artwork {

using Bytes = std::vector<uint8_t>;

inline void putByte(Bytes &out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
}
inline void putWord(Bytes &out, uint32_t value) {
  putByte(out, value);
  putByte(out, value >> 8);
}
inline void putDword(Bytes &out, uint32_t value) {
  putWord(out, value);
  putWord(out, value >> 16);
}

// The bytes of a row of `width` pixels of `bits` each, in a BMP or an icon:
// padded to a multiple of four.
inline uint32_t rowStride(int width, int bits) {
  return ((static_cast<uint32_t>(width) * static_cast<uint32_t>(bits) + 31) /
          32) *
         4;
}

// Writes the whole file or, on failure, removes what was written.
bool writeFile(const std::string &path, const Bytes &bytes, std::string &error);

} // namespace artwork
