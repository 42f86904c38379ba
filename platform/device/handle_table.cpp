#include "platform/device/handle_table.h"

#include <atomic>

namespace device {

// Layout of a handle value: a 32-bit generation in bits 24 to 55, slot index +
// 1 in bits 2 to 23, bits 0 and 1 zero. With 32-bit pointers (the browser
// edition's WebAssembly) the generation has bits 20 to 31 and the index
// bits 2 to 19.
static_assert(sizeof(uintptr_t) == 8 || sizeof(uintptr_t) == 4,
              "handle values need 32- or 64-bit pointers");

namespace {
constexpr bool WIDE = sizeof(uintptr_t) == 8;
constexpr unsigned INDEX_SHIFT = 2;
constexpr unsigned INDEX_BITS = WIDE ? 22 : 18;
constexpr uintptr_t INDEX_MASK = (uintptr_t{1} << INDEX_BITS) - 1;
constexpr unsigned GENERATION_SHIFT = INDEX_SHIFT + INDEX_BITS;
constexpr unsigned GENERATION_BITS = WIDE ? 32 : 12;
constexpr uint32_t GENERATION_MASK =
    uint32_t((uint64_t{1} << GENERATION_BITS) - 1);
} // namespace

// Each table starts its slots at generations of its own, so that a handle
// kept from a device that has stopped names nothing on the next one.
HandleTable::HandleTable() {
  static std::atomic<uint32_t> tables{0};
  firstGeneration_ =
      (tables.fetch_add(1) << (GENERATION_BITS / 2)) & GENERATION_MASK;
}

uintptr_t HandleTable::encode(size_t index, uint32_t generation) {
  return (uintptr_t(generation & GENERATION_MASK) << GENERATION_SHIFT) |
         (uintptr_t(index + 1) << INDEX_SHIFT);
}

bool HandleTable::decode(uintptr_t handle, size_t &index) const {
  if (handle == 0 || (handle & 3) != 0)
    return false;
  uintptr_t slot = (handle >> INDEX_SHIFT) & INDEX_MASK;
  if (slot == 0 || slot > slots_.size())
    return false;
  index = slot - 1;
  const Slot &s = slots_[index];
  return s.object && encode(index, s.generation) == handle;
}

uintptr_t HandleTable::add(std::unique_ptr<Object> object) {
  size_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (slots_.size() >= INDEX_MASK)
      return 0;
    index = slots_.size();
    slots_.emplace_back();
    slots_.back().generation = firstGeneration_;
  }
  Slot &s = slots_[index];
  s.object = std::move(object);
  s.object->handle = encode(index, s.generation);
  return s.object->handle;
}

Object *HandleTable::find(uintptr_t handle) const {
  size_t index;
  return decode(handle, index) ? slots_[index].object.get() : nullptr;
}

Object *HandleTable::find(const void *handle) const {
  return find(reinterpret_cast<uintptr_t>(handle));
}

bool HandleTable::remove(const void *handle) {
  size_t index;
  if (!decode(reinterpret_cast<uintptr_t>(handle), index))
    return false;
  Slot &s = slots_[index];
  // Move the object out first: its destructor may free other handles.
  std::unique_ptr<Object> dying = std::move(s.object);
  s.generation = (s.generation + 1) & GENERATION_MASK;
  free_.push_back(index);
  dying.reset();
  return true;
}

unsigned HandleTable::number(const void *handle) {
  return unsigned((reinterpret_cast<uintptr_t>(handle) >> INDEX_SHIFT) &
                  INDEX_MASK);
}

int HandleTable::count(Kind kind, bool includeStock) const {
  int n = 0;
  for (const Slot &s : slots_)
    if (s.object && s.object->kind == kind &&
        (includeStock || !s.object->stock))
      ++n;
  return n;
}

void HandleTable::clear() {
  std::vector<Slot> dying;
  dying.swap(slots_);
  free_.clear();
  dying.clear();
}

} // namespace device
