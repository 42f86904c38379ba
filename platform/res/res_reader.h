// Reads the fields of a resource's data in order, never past its end:
// little-endian numbers from bytes that need not be aligned, and strings of
// UTF-16 units ending in a zero unit.
#pragma once

#include "platform/res/res_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace device::res {

struct ResReader {
  const uint8_t *data;
  size_t size;
  size_t at = 0;

  template <class T> bool read(T &out) {
    if (size - at < sizeof(T))
      return false;
    std::memcpy(&out, data + at, sizeof(T));
    at += sizeof(T);
    return true;
  }
  // The next UTF-16 unit, not taken.
  bool peek(uint16_t &out) const {
    if (size - at < 2)
      return false;
    std::memcpy(&out, data + at, 2);
    return true;
  }
  bool string(std::wstring &out) {
    const size_t start = at;
    for (uint16_t u; read(u);) {
      if (u == 0) {
        out = wideFromUtf16(data + start, (at - start) / 2 - 1);
        return true;
      }
    }
    return false;
  }
  bool skip(size_t bytes) {
    if (bytes > size - at)
      return false;
    at += bytes;
    return true;
  }
  bool alignTo4() {
    size_t aligned = (at + 3) & ~size_t{3};
    if (aligned > size)
      return false;
    at = aligned;
    return true;
  }
};

} // namespace device::res
