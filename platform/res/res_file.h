// The reader of compiled resource images (.res): the list of entries, each
// pointing into the image. The image is untrusted: the reader checks every
// size and offset, never reads outside it, and on the first bad entry stops
// and keeps the entries before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace device::res {

// A resource type or name: a number, or a string (upper-case ASCII letters,
// as the resource compiler stores names).
struct ResId {
  uint16_t ordinal = 0;
  std::u16string name; // empty for a number

  bool isName() const { return !name.empty(); }
  bool operator==(const ResId &other) const = default;
};

struct ResEntry {
  ResId type;
  ResId name;
  uint16_t language = 0;
  const uint8_t *data = nullptr; // inside the image
  uint32_t size = 0;
};

struct ResImage {
  std::vector<ResEntry> entries; // in the image's order
  // False when the reader stopped at a bad entry before the end; badOffset
  // is where that entry starts.
  bool complete = true;
  size_t badOffset = 0;
};

ResImage readResImage(const void *image, size_t size);

} // namespace device::res
