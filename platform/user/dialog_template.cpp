#include "platform/user/dialog_template.h"

#include "platform/shell/menu_resource.h"

#include <cstring>

namespace device {

namespace {

struct Reader {
  const uint8_t *data;
  size_t size;
  size_t at = 0;

  template <class T> bool read(T &out) {
    if (size - at < sizeof(T))
      return false;
    std::memcpy(&out, data + at, sizeof(T));
    at += sizeof(T);
    return true;
  }
  bool string(std::wstring &out) {
    std::vector<uint16_t> units;
    for (uint16_t u; read(u);) {
      if (u == 0) {
        out = fromUtf16(units.data(), units.size());
        return true;
      }
      units.push_back(u);
    }
    return false;
  }
  // 0: none; 0xFFFF then a WORD: a number; otherwise a string.
  bool name(TemplateName &out) {
    uint16_t first;
    if (size - at < 2)
      return false;
    std::memcpy(&first, data + at, 2);
    if (first == 0xFFFF) {
      at += 2;
      out.isOrdinal = true;
      return read(out.ordinal);
    }
    return string(out.text);
  }
  bool alignTo4() {
    size_t aligned = (at + 3) & ~size_t{3};
    if (aligned > size)
      return false;
    at = aligned;
    return true;
  }
};

} // namespace

bool readDialogTemplate(const void *data, size_t size, DialogTemplate &out) {
  out = DialogTemplate{};
  if (!data)
    return false;
  Reader r{static_cast<const uint8_t *>(data), size};
  WORD count = 0;
  if (!r.read(out.style) || !r.read(out.exStyle) || !r.read(count) ||
      !r.read(out.x) || !r.read(out.y) || !r.read(out.cx) || !r.read(out.cy))
    return false;
  // The extended layout starts with 1, 0xFFFF: not a template of this kind.
  if ((out.style & 0xFFFF0000u) == 0xFFFF0000u && (out.style & 0xFFFF) == 1)
    return false;
  if (!r.name(out.menu) || !r.name(out.windowClass) || !r.string(out.caption))
    return false;
  if (out.style & DS_SETFONT) {
    out.hasFont = true;
    if (!r.read(out.pointSize) || !r.string(out.face))
      return false;
  }
  for (WORD i = 0; i < count; ++i) {
    DialogItemTemplate item;
    WORD extra = 0;
    if (!r.alignTo4() || !r.read(item.style) || !r.read(item.exStyle) ||
        !r.read(item.x) || !r.read(item.y) || !r.read(item.cx) ||
        !r.read(item.cy) || !r.read(item.id) || !r.name(item.windowClass) ||
        !r.name(item.title) || !r.read(extra) || extra > r.size - r.at)
      return false;
    r.at += extra;
    out.items.push_back(std::move(item));
  }
  return true;
}

} // namespace device
