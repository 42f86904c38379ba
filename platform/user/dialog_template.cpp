/*
 * Decodes a dialog template in one forward pass: the fixed header, the names and caption, the font
 * if DS_SETFONT is set, then the items. One reader carries the position throughout, so the reads
 * must keep the order of the binary layout. The first read that fails ends the pass with false,
 * and the output may then be partly filled.
 */
#include "platform/user/dialog_template.h"

#include "platform/res/res_reader.h"

namespace device::user {

namespace {

// 0: none; 0xFFFF then a WORD: a number; otherwise a string.
bool readName(res::ResReader &r, TemplateName &out) {
  uint16_t first;
  if (!r.peek(first))
    return false;
  if (first == 0xFFFF) {
    // The marker was only peeked at, so it is stepped over here: 0xFFFF, 0x0080 gives the ordinal
    // 0x80.
    r.at += 2;
    out.isOrdinal = true;
    return r.read(out.ordinal);
  }
  return r.string(out.text);
}

} // namespace

bool readDialogTemplate(const void *data, size_t size, DialogTemplate &out) {
  out = DialogTemplate{};
  if (!data)
    return false;
  res::ResReader r{static_cast<const uint8_t *>(data), size};
  WORD count = 0;
  if (!r.read(out.style) || !r.read(out.exStyle) || !r.read(count) ||
      !r.read(out.x) || !r.read(out.y) || !r.read(out.cx) || !r.read(out.cy))
    return false;
  // The extended layout starts with 1, 0xFFFF: not a template of this kind.
  if ((out.style & 0xFFFF0000u) == 0xFFFF0000u && (out.style & 0xFFFF) == 1)
    return false;
  if (!readName(r, out.menu) || !readName(r, out.windowClass) ||
      !r.string(out.caption))
    return false;
  if (out.style & DS_SETFONT) {
    out.hasFont = true;
    if (!r.read(out.pointSize) || !r.string(out.face))
      return false;
  }
  for (WORD i = 0; i < count; ++i) {
    DialogItemTemplate item;
    WORD extra = 0;
    // Creation data of any length may leave the position off a 4-byte boundary, so each item
    // aligns before its first field.
    if (!r.alignTo4() || !r.read(item.style) || !r.read(item.exStyle) ||
        !r.read(item.x) || !r.read(item.y) || !r.read(item.cx) ||
        !r.read(item.cy) || !r.read(item.id) ||
        !readName(r, item.windowClass) || !readName(r, item.title) ||
        !r.read(extra) || !r.skip(extra))
      return false;
    out.items.push_back(std::move(item));
  }
  return true;
}

} // namespace device::user
