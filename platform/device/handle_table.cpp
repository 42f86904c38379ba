#include "platform/device/handle_table.h"

#include <atomic>

namespace device {

static_assert(sizeof(uintptr_t) == 8 || sizeof(uintptr_t) == 4,
              "handle values need 32- or 64-bit pointers");

// Each table starts its slots at generations of its own, so that a handle
// kept from a device that has stopped names nothing on the next one.
HandleTable::HandleTable() {
  static std::atomic<uint32_t> tables{0};
  firstGeneration_ =
      (tables.fetch_add(1) << (GENERATION_BITS / 2)) & GENERATION_MASK;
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
