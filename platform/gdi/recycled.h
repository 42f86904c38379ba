// Memory that the GDI's short-lived objects are made in, kept for the next
// one: a keyed copy makes and frees two DCs and two DIB sections each time
// it draws, and the heap's bookkeeping for them showed in its time. Only
// memory is kept, never an object or a handle: which handle values the
// program sees is the handle table's business alone. The device runs on
// one thread, so the lists take no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace device::gdi {

// Blocks of one size (a DC's, a bitmap's), at most KEEP of them kept.
template <size_t SIZE, size_t KEEP = 8> class RecycledBlocks {
public:
  static void *take() {
    if (count_ > 0)
      return blocks_[--count_];
    return ::operator new(SIZE);
  }
  static void give(void *block) {
    if (count_ < KEEP)
      blocks_[count_++] = block;
    else
      ::operator delete(block);
  }

private:
  static inline void *blocks_[KEEP] = {};
  static inline size_t count_ = 0;
};

// Pixel memory of DIB sections: handed out zeroed, as a new section's
// pixels are; null when there is no memory to be had.
uint8_t *takePixelMemory(size_t size);
void givePixelMemory(uint8_t *memory, size_t size);

struct PixelMemoryRelease {
  size_t size = 0;
  void operator()(uint8_t *memory) const { givePixelMemory(memory, size); }
};
using PixelMemory = std::unique_ptr<uint8_t[], PixelMemoryRelease>;

} // namespace device::gdi
