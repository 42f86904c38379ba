#include "platform/res/res_file.h"

#include "platform/res/res_text.h"

#include <cstring>

namespace device::res {

namespace {

// DWORD data size, DWORD header size, type and name of at least a DWORD
// each, and the fixed tail: DWORD data version, WORD memory flags, WORD
// language, DWORD version, DWORD characteristics.
constexpr size_t MIN_HEADER = 32;
constexpr size_t TAIL = 16;
constexpr size_t LANGUAGE_IN_TAIL = 6;

size_t align4(size_t n) { return (n + 3) & ~size_t{3}; }

// Reads within [data, data + size) only.
class Cursor {
public:
  Cursor(const uint8_t *data, size_t size) : data_(data), size_(size) {}

  bool word(size_t at, uint16_t &out) const {
    if (at > size_ || size_ - at < 2)
      return false;
    std::memcpy(&out, data_ + at, 2);
    return true;
  }
  bool dword(size_t at, uint32_t &out) const {
    if (at > size_ || size_ - at < 4)
      return false;
    std::memcpy(&out, data_ + at, 4);
    return true;
  }

  // A type or name at `at`: 0xFFFF and a WORD, or a zero-terminated UTF-16
  // string that must end inside the limit. Moves `at` past it.
  bool id(size_t &at, size_t limit, ResId &out) const {
    uint16_t first;
    if (at >= limit || !word(at, first))
      return false;
    if (first == 0xFFFF) {
      if (limit - at < 4 || !word(at + 2, out.ordinal))
        return false;
      out.name.clear();
      at += 4;
      return true;
    }
    std::u16string name;
    for (size_t p = at;; p += 2) {
      uint16_t unit;
      if (p >= limit || limit - p < 2 || !word(p, unit))
        return false; // no terminator inside the header
      if (unit == 0) {
        if (name.empty())
          return false; // an empty name names nothing
        upperCaseAscii(name);
        out.name = std::move(name);
        out.ordinal = 0;
        at = p + 2;
        return true;
      }
      name += char16_t(unit);
    }
  }

private:
  const uint8_t *data_;
  size_t size_;
};

// One entry at `at`; sets `next` to where the following one starts.
bool readEntry(const Cursor &cursor, const uint8_t *data, size_t size,
               size_t at, ResEntry &entry, size_t &next) {
  uint32_t dataSize, headerSize;
  if (!cursor.dword(at, dataSize) || !cursor.dword(at + 4, headerSize))
    return false;
  const size_t left = size - at;
  if (headerSize % 4 != 0 || headerSize < MIN_HEADER || headerSize > left ||
      dataSize > left - headerSize)
    return false;
  const size_t headerEnd = at + headerSize;
  size_t p = at + 8;
  if (!cursor.id(p, headerEnd, entry.type) ||
      !cursor.id(p, headerEnd, entry.name))
    return false;
  p = align4(p);
  if (p > headerEnd || headerEnd - p < TAIL ||
      !cursor.word(p + LANGUAGE_IN_TAIL, entry.language))
    return false;
  entry.data = data + headerEnd;
  entry.size = dataSize;
  // The last entry's data may end the image without its padding.
  next = align4(headerEnd + dataSize);
  return true;
}

} // namespace

ResImage readResImage(const void *image, size_t size) {
  ResImage out;
  if (!image)
    return out;
  const auto *data = static_cast<const uint8_t *>(image);
  Cursor cursor(data, size);
  for (size_t at = 0; at < size;) {
    ResEntry entry;
    if (!readEntry(cursor, data, size, at, entry, at)) {
      // Past a bad entry nothing can be found without trusting its sizes,
      // so the reading ends there with what came before.
      out.complete = false;
      out.badOffset = at;
      break;
    }
    // The image starts with an empty entry of type 0, which names nothing.
    if (entry.type.isName() || entry.type.ordinal != 0)
      out.entries.push_back(std::move(entry));
  }
  return out;
}

} // namespace device::res
