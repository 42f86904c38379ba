/*
 * Turns the bytes of a menu resource into a tree of MenuItem: the header is checked and skipped,
 * then readLevel calls itself for the items of each pop-up.
 */
#include "platform/handset_shell/menu_resource.h"

#include "platform/res/res_reader.h"

namespace device::handset_shell {

namespace {

// Reads one level of items, up to and including the one marked MF_END.
bool readLevel(res::ResReader &r, std::vector<MenuItem> &out, int depth) {
  // Nesting comes from the data, so this bounds the recursion: depths 0 to 8 are read.
  if (depth > 8)
    return false;
  for (;;) {
    MenuItem item;
    uint16_t flags;
    if (!r.read(flags))
      return false;
    item.flags = flags;
    if (!item.popup()) {
      uint16_t id;
      if (!r.read(id))
        return false;
      item.id = id;
    }
    if (!r.string(item.text))
      return false;
    // A pop-up that fails part way is kept with the items it got, and the failure then ends the
    // levels above it.
    if (item.popup() && !readLevel(r, item.items, depth + 1)) {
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
  res::ResReader r{static_cast<const uint8_t *>(data), size};
  uint16_t version, headerSize;
  if (!r.read(version) || !r.read(headerSize) || version != 0)
    return false;
  if (!r.skip(headerSize))
    return false;
  readLevel(r, out, 0);
  return !out.empty();
}

} // namespace device::handset_shell
