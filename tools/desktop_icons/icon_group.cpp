/*
 * Reads one icon group out of a compiled resource image in two steps. The group's directory holds
 * only numbers, so readIconGroup checks it first and then looks up each number as a separate icon
 * resource with findEntry. readImage decodes each one found and settles its transparency. A bad
 * directory fails the whole call, while a bad image costs only itself.
 */
#include "tools/desktop_icons/icon_group.h"

#include "platform/res/dib.h"
#include "platform/res/res_file.h"

#include <algorithm>
#include <cstring>

namespace desktopicons {

namespace {

constexpr uint16_t RT_ICON_TYPE = 3;
constexpr uint16_t RT_GROUP_ICON_TYPE = 14;
constexpr size_t GROUP_HEADER = 6;
constexpr size_t GROUP_ENTRY = 14;
constexpr size_t ENTRY_ID = 12; // the RT_ICON number inside an entry
constexpr int MAX_ICON_SIDE = 256;

// Copied bytewise because p may be unaligned; the caller must have checked that two bytes are
// there.
uint16_t wordAt(const uint8_t *p) {
  uint16_t w;
  std::memcpy(&w, p, 2);
  return w;
}

// The first entry of this type and number, in any language.
const device::res::ResEntry *findEntry(const device::res::ResImage &image,
                                       uint16_t type, uint16_t name) {
  // The result points into image.entries, so it is valid only while that image lives unchanged.
  for (const device::res::ResEntry &e : image.entries)
    if (!e.type.isName() && e.type.ordinal == type && !e.name.isName() &&
        e.name.ordinal == name)
      return &e;
  return nullptr;
}

// A 32-bit image with any alpha keeps its shape there, as desktop icons
// do; every other image has its shape in the AND mask.
bool readImage(const device::res::ResEntry &entry, GroupImage &out) {
  device::res::DibView dib;
  if (!dib.read(entry.data, entry.size, true) || dib.width() > MAX_ICON_SIDE ||
      dib.height() > MAX_ICON_SIDE)
    return false;
  const int w = dib.width(), h = dib.height();
  // One non-zero alpha anywhere makes alpha count for the whole picture; if all are zero, the mask
  // decides, or the icon would vanish entirely.
  bool alphaUsed = false;
  if (dib.bitCount() == 32)
    for (int y = 0; y < h && !alphaUsed; ++y)
      for (int x = 0; x < w && !alphaUsed; ++x)
        alphaUsed = dib.alpha(x, y) != 0;
  artwork::Image picture(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t a = alphaUsed          ? dib.alpha(x, y)
                        : dib.masked(x, y) ? uint8_t(0)
                                           : uint8_t(255);
      const device::Rgb c = dib.pixel(x, y);
      // A transparent pixel's colour is never seen; zero keeps the files
      // the same whatever the image held there.
      picture.at(x, y) = a == 0 ? artwork::Rgba{0, 0, 0, 0}
                                : artwork::Rgba{uint8_t(c >> 16),
                                                uint8_t(c >> 8), uint8_t(c), a};
    }
  out.picture = std::move(picture);
  out.bits = dib.bitCount();
  return true;
}

} // namespace

bool readIconGroup(const uint8_t *res, size_t size, uint16_t group,
                   std::vector<GroupImage> &out, std::string &error) {
  out.clear();
  const device::res::ResImage image = device::res::readResImage(res, size);
  const device::res::ResEntry *dir =
      findEntry(image, RT_GROUP_ICON_TYPE, group);
  const std::string name = "icon group " + std::to_string(group);
  if (!dir) {
    error = "no " + name;
    return false;
  }
  // The size test must come first, since it guards the word reads after it. Type 1 means icons.
  if (dir->size < GROUP_HEADER || wordAt(dir->data) != 0 ||
      wordAt(dir->data + 2) != 1) {
    error = name + " is not an icon directory";
    return false;
  }
  const size_t count = wordAt(dir->data + 4);
  // Dividing keeps every later entry read in bounds: 34 bytes leave 28 after the header, room for
  // 2 entries, so a count of 3 is refused.
  if (count > (dir->size - GROUP_HEADER) / GROUP_ENTRY) {
    error = name + " names more images than it holds";
    return false;
  }
  std::vector<uint16_t> seen;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t id =
        wordAt(dir->data + GROUP_HEADER + i * GROUP_ENTRY + ENTRY_ID);
    if (std::find(seen.begin(), seen.end(), id) != seen.end())
      continue;
    // Noted before decoding, so a number that fails is not tried again.
    seen.push_back(id);
    GroupImage picture{{}, 0};
    if (const device::res::ResEntry *e = findEntry(image, RT_ICON_TYPE, id);
        e && readImage(*e, picture))
      out.push_back(std::move(picture));
  }
  // A directory with a count of 0 also ends here.
  if (out.empty()) {
    error = name + " has no image that can be read";
    return false;
  }
  return true;
}

} // namespace desktopicons
