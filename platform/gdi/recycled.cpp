#include "platform/gdi/recycled.h"

#include <cstring>

namespace device::gdi {

namespace {

// A few buffers, none larger than a quarter of the QVGA screen's pixels:
// what is kept stays small, whatever sizes the program asks for.
constexpr size_t KEPT_BUFFERS = 4;
constexpr size_t LARGEST_KEPT = 64 * 1024;

struct Kept {
  uint8_t *memory = nullptr;
  size_t size = 0;
};
Kept kept[KEPT_BUFFERS];

} // namespace

uint8_t *takePixelMemory(size_t size) {
  for (Kept &k : kept)
    if (k.memory && k.size == size) {
      uint8_t *memory = k.memory;
      k = Kept{};
      std::memset(memory, 0, size);
      return memory;
    }
  return new (std::nothrow) uint8_t[size]();
}

void givePixelMemory(uint8_t *memory, size_t size) {
  if (!memory)
    return;
  if (size <= LARGEST_KEPT)
    for (Kept &k : kept)
      if (!k.memory) {
        k = Kept{memory, size};
        return;
      }
  delete[] memory;
}

} // namespace device::gdi
