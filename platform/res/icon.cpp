#include "platform/res/icon.h"

#include "platform/device/device.h"
#include "platform/gdi/gdi.h"
#include "platform/res/dib.h"
#include "platform/res/module.h"
#include "platform/res/res_text.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace device::res {

namespace {

constexpr uint16_t ICON_TYPE = 3;
constexpr size_t GROUP_HEADER = 6;
constexpr size_t GROUP_ENTRY = 14;
constexpr size_t ENTRY_ID = 12; // the RT_ICON number inside an entry
// The platform's largest icon image; with each image read once, however
// often a directory names it, an icon holds no more than its module.
constexpr int MAX_ICON_SIDE = 256;

// The image whose distance from the wanted size is smallest, more colours
// breaking a tie; -1 for none.
template <class Distance>
int pick(const std::vector<IconChoice> &images, Distance distance) {
  int best = -1;
  for (int i = 0; i < int(images.size()); ++i) {
    if (best < 0) {
      best = i;
      continue;
    }
    int64_t d = distance(images[i].size), bd = distance(images[best].size);
    if (d < bd || (d == bd && images[i].bitCount > images[best].bitCount))
      best = i;
  }
  return best;
}

// An RT_ICON image as the device draws it. False when it cannot be read.
bool readIconImage(const ResEntry &entry, IconImage &out) {
  DibView dib;
  if (!dib.read(entry.data, entry.size, true) || dib.width() > MAX_ICON_SIDE ||
      dib.height() > MAX_ICON_SIDE)
    return false;
  const int w = dib.width(), h = dib.height();
  Surface image(w, h, PixelFormat::Xrgb32);
  Surface mask(w, h, PixelFormat::Mono1);
  bool anyMasked = false, anyAlpha = false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      image.setPixel(x, y, dib.pixel(x, y));
      if (dib.masked(x, y)) {
        mask.setPixel(x, y, 0xFFFFFF);
        anyMasked = true;
      }
      anyAlpha = anyAlpha || dib.alpha(x, y) != 0;
    }
  // A 32-bit image with an empty AND mask keeps its shape in its alpha;
  // one whose alpha is all zero is an old opaque image.
  if (dib.bitCount() == 32 && !anyMasked && anyAlpha)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (dib.alpha(x, y) < 128)
          mask.setPixel(x, y, 0xFFFFFF);
  out.bitCount = dib.bitCount();
  out.image = std::move(image);
  out.mask = std::move(mask);
  return true;
}

std::vector<IconChoice> choicesOf(const Icon &icon) {
  std::vector<IconChoice> out;
  for (const IconImage &i : icon.images)
    out.push_back({i.size(), i.bitCount});
  return out;
}

bool drawImageOf(HDC dc, int x, int y, const Icon &icon, int index) {
  if (index < 0)
    return false;
  const IconImage &i = icon.images[size_t(index)];
  return gdi::drawImage(dc, x, y, i.image, &i.mask);
}

} // namespace

int bestIconImage(const std::vector<IconChoice> &images, int size) {
  // Exact first (distance 0), then larger by how much, then smaller by how
  // much, each larger ranked before every smaller.
  return pick(images, [size](int s) -> int64_t {
    if (s >= size)
      return int64_t(s) - size;
    return (int64_t(1) << 32) + (int64_t(size) - s);
  });
}

int nearestIconImage(const std::vector<IconChoice> &images, int size) {
  // Twice the distance, one less for the larger side of a tie.
  return pick(images, [size](int s) -> int64_t {
    int64_t d = std::llabs(int64_t(s) - size) * 2;
    return s > size ? d - 1 : d;
  });
}

int systemIconSize() { return 32 * Device::get().scale(); }

HICON loadIcon(HINSTANCE instance, LPCWSTR name) {
  Module *m = moduleOf(instance);
  const ResEntry *group = findEntry(instance, name, RT_GROUP_ICON);
  if (!m || !group || group->size < GROUP_HEADER)
    return nullptr;
  const uint8_t *d = group->data;
  if (wordAt(d, 0) != 0 || wordAt(d, 1) != 1)
    return nullptr;
  const size_t count = wordAt(d, 2);
  if (count > (group->size - GROUP_HEADER) / GROUP_ENTRY)
    return nullptr;
  auto icon = std::make_unique<Icon>();
  std::vector<bool> seen(0x10000);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = GROUP_HEADER + i * GROUP_ENTRY;
    ResId id, type;
    id.ordinal = wordAt(d + at + ENTRY_ID, 0);
    if (seen[id.ordinal])
      continue;
    seen[id.ordinal] = true;
    type.ordinal = ICON_TYPE;
    IconImage image{0, Surface(0, 0, PixelFormat::Xrgb32),
                    Surface(0, 0, PixelFormat::Mono1)};
    // An image that is missing or unreadable is left out; the others do.
    if (const ResEntry *e = m->find(id, type); e && readIconImage(*e, image))
      icon->images.push_back(std::move(image));
  }
  if (icon->images.empty())
    return nullptr;
  return reinterpret_cast<HICON>(Device::get().handles().add(std::move(icon)));
}

bool drawIconSized(HDC dc, int x, int y, HICON icon, int size) {
  Icon *i = Device::get().handles().get<Icon>(icon);
  return i && drawImageOf(dc, x, y, *i, bestIconImage(choicesOf(*i), size));
}

bool drawSystemIcon(HDC dc, int x, int y, HICON icon) {
  Icon *i = Device::get().handles().get<Icon>(icon);
  return i && drawImageOf(dc, x, y, *i,
                          nearestIconImage(choicesOf(*i), systemIconSize()));
}

} // namespace device::res
