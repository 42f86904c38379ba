/*
 * Turns the bytes of a menu resource into a tree of MenuItem values. readMenuResource checks the
 * version and skips the header, then readLevel reads items through one shared Reader and calls
 * itself for each popup, so reading runs on from a submenu's last item to its parent's next one.
 */
#include "platform/shell/menu_resource.h"

#include <cstring>

namespace device {

std::wstring fromUtf16(const uint16_t *units, size_t count) {
  std::wstring out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t u = units[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < count && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    out += wchar_t(u);
  }
  return out;
}

namespace {

struct Reader {
  const uint8_t *data;
  size_t size;
  size_t at = 0;

  bool word(uint16_t &out) {
    // The position never passes size, so this subtraction cannot wrap.
    if (size - at < 2)
      return false;
    std::memcpy(&out, data + at, 2);
    at += 2;
    return true;
  }
  bool string(std::wstring &out) {
    std::vector<uint16_t> units;
    for (uint16_t u; word(u);) {
      if (u == 0) {
        out = fromUtf16(units.data(), units.size());
        return true;
      }
      units.push_back(u);
    }
    return false;
  }
};

// Reads one level of items, up to and including the one marked MF_END.
bool readLevel(Reader &r, std::vector<MenuItem> &out, int depth) {
  // Bounds the recursion that nested popups cause: depths 0 to 8 are read, depth 9 fails.
  if (depth > 8)
    return false;
  for (;;) {
    MenuItem item;
    uint16_t flags;
    if (!r.word(flags))
      return false;
    item.flags = flags;
    // A popup has no id word: its text follows the flags directly.
    if (!item.popup()) {
      uint16_t id;
      if (!r.word(id))
        return false;
      item.id = id;
    }
    if (!r.string(item.text))
      return false;
    if (item.popup() && !readLevel(r, item.items, depth + 1)) {
      // The popup is kept with whatever its submenu yielded before the failure.
      out.push_back(std::move(item));
      return false;
    }
    out.push_back(std::move(item));
    if (flags & MF_END)
      return true;
  }
}

} // namespace

bool readMenuResource(const void *data, size_t size,
                      std::vector<MenuItem> &out) {
  out.clear();
  if (!data)
    return false;
  Reader r{static_cast<const uint8_t *>(data), size};
  uint16_t version, headerSize;
  if (!r.word(version) || !r.word(headerSize) || version != 0)
    return false;
  if (headerSize > r.size - r.at)
    return false;
  r.at += headerSize;
  // The result is not checked: a menu cut short still counts if at least one item was read.
  readLevel(r, out, 0);
  return !out.empty();
}

} // namespace device
