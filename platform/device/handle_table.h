// One table for every object a handle can name. Each entry carries its kind
// and a generation counter, so a handle of the wrong kind, a freed handle or
// one that was never given out is caught instead of followed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace device {

enum class Kind : uint8_t {
  Window,
  DC,
  Bitmap,
  Brush,
  Pen,
  Font,
  Icon,
  Module,
  Resource,
  RemoteWindow, // a window of another process on the same device
  Count
};

// Base of every object behind a handle.
struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Object(const Object &) = delete;
  Object &operator=(const Object &) = delete;
  const Kind kind;
  bool stock = false;   // stock objects are never deleted
  uintptr_t handle = 0; // set by HandleTable::add
};

class HandleTable {
public:
  HandleTable();

  // Takes ownership and returns the new handle value (never null, bit 0 and
  // bit 1 clear so that the handset's "handle | 1" convention can be undone).
  uintptr_t add(std::unique_ptr<Object> object);

  // The object a handle names, or null for null, stale or foreign values.
  // Inline: every API call looks up its handles.
  Object *find(const void *handle) const {
    return find(reinterpret_cast<uintptr_t>(handle));
  }
  Object *find(uintptr_t handle) const {
    size_t index;
    return decode(handle, index) ? slots_[index].object.get() : nullptr;
  }

  template <class T> T *get(const void *handle) const {
    Object *o = find(handle);
    return o && o->kind == T::KIND ? static_cast<T *>(o) : nullptr;
  }

  // Frees the object; false when the handle names nothing.
  bool remove(const void *handle);

  // The small number the trace prints for a handle (its slot, from 1).
  static unsigned number(const void *handle);

  int count(Kind kind, bool includeStock = false) const;

  // Frees every object (at device stop). Objects destroyed here find the
  // table already empty, so they can no longer reach each other.
  void clear();

  // Every live object of a kind, in slot order.
  template <class T> std::vector<T *> all() const {
    std::vector<T *> out;
    for (const Slot &s : slots_)
      if (s.object && s.object->kind == T::KIND)
        out.push_back(static_cast<T *>(s.object.get()));
    return out;
  }

private:
  // Layout of a handle value: a 32-bit generation in bits 24 to 55, slot
  // index + 1 in bits 2 to 23, bits 0 and 1 zero. With 32-bit pointers (the
  // browser edition's WebAssembly) the generation has bits 20 to 31 and the
  // index bits 2 to 19.
  static constexpr bool WIDE = sizeof(uintptr_t) == 8;
  static constexpr unsigned INDEX_SHIFT = 2;
  static constexpr unsigned INDEX_BITS = WIDE ? 22 : 18;
  static constexpr uintptr_t INDEX_MASK = (uintptr_t{1} << INDEX_BITS) - 1;
  static constexpr unsigned GENERATION_SHIFT = INDEX_SHIFT + INDEX_BITS;
  static constexpr unsigned GENERATION_BITS = WIDE ? 32 : 12;
  static constexpr uint32_t GENERATION_MASK =
      uint32_t((uint64_t{1} << GENERATION_BITS) - 1);

  struct Slot {
    uint32_t generation = 0;
    std::unique_ptr<Object> object;
  };
  static uintptr_t encode(size_t index, uint32_t generation) {
    return (uintptr_t(generation & GENERATION_MASK) << GENERATION_SHIFT) |
           (uintptr_t(index + 1) << INDEX_SHIFT);
  }
  bool decode(uintptr_t handle, size_t &index) const {
    if (handle == 0 || (handle & 3) != 0)
      return false;
    uintptr_t slot = (handle >> INDEX_SHIFT) & INDEX_MASK;
    if (slot == 0 || slot > slots_.size())
      return false;
    index = slot - 1;
    const Slot &s = slots_[index];
    return s.object && encode(index, s.generation) == handle;
  }

  std::vector<Slot> slots_;
  std::vector<size_t> free_;
  uint32_t firstGeneration_; // of every new slot: differs from table to table
};

} // namespace device
