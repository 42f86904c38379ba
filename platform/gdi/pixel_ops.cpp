#include "platform/gdi/pixel_ops.h"

#include <cstring>

namespace device {

namespace {

inline bool monoBit(const uint8_t *row, int x) {
  return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

inline void setMonoBit(uint8_t *row, int x, bool on) {
  uint8_t bit = uint8_t(0x80 >> (x & 7));
  row[x >> 3] = on ? uint8_t(row[x >> 3] | bit) : uint8_t(row[x >> 3] & ~bit);
}

inline uint32_t load32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void store32(uint8_t *p, uint32_t v) { std::memcpy(p, &v, 4); }

void copy32to32(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
                const MonoColours &) {
  std::memcpy(dst + size_t(dstX) * 4, src + size_t(srcX) * 4,
              size_t(count) * 4);
}

void copy24to24(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
                const MonoColours &) {
  std::memcpy(dst + size_t(dstX) * 3, src + size_t(srcX) * 3,
              size_t(count) * 3);
}

// Four pixels at a time from three words, so the loop stays in registers;
// the tail goes byte by byte.
void copy24to32(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
                const MonoColours &) {
  const uint8_t *s = src + size_t(srcX) * 3;
  uint8_t *d = dst + size_t(dstX) * 4;
  int i = 0;
  for (; i + 4 <= count; i += 4, s += 12, d += 16) {
    uint32_t a = load32(s), b = load32(s + 4), c = load32(s + 8);
    store32(d, a & 0xFFFFFF);
    store32(d + 4, ((a >> 24) | (b << 8)) & 0xFFFFFF);
    store32(d + 8, ((b >> 16) | (c << 16)) & 0xFFFFFF);
    store32(d + 12, c >> 8);
  }
  for (; i < count; ++i, s += 3, d += 4)
    store32(d, uint32_t(s[0]) | (uint32_t(s[1]) << 8) | (uint32_t(s[2]) << 16));
}

void copy32to24(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
                const MonoColours &) {
  const uint8_t *s = src + size_t(srcX) * 4;
  uint8_t *d = dst + size_t(dstX) * 3;
  int i = 0;
  for (; i + 4 <= count; i += 4, s += 16, d += 12) {
    uint32_t p0 = load32(s) & 0xFFFFFF, p1 = load32(s + 4) & 0xFFFFFF,
             p2 = load32(s + 8) & 0xFFFFFF, p3 = load32(s + 12) & 0xFFFFFF;
    store32(d, p0 | (p1 << 24));
    store32(d + 4, (p1 >> 8) | (p2 << 16));
    store32(d + 8, (p2 >> 16) | (p3 << 8));
  }
  for (; i < count; ++i, s += 4, d += 3) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  }
}

void copy1to1(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
              const MonoColours &) {
  for (int i = 0; i < count; ++i)
    setMonoBit(dst, dstX + i, monoBit(src, srcX + i));
}

void copy1to24(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
               const MonoColours &c) {
  uint8_t *d = dst + size_t(dstX) * 3;
  for (int i = 0; i < count; ++i, d += 3) {
    Rgb v = monoBit(src, srcX + i) ? c.one : c.zero;
    d[0] = uint8_t(v);
    d[1] = uint8_t(v >> 8);
    d[2] = uint8_t(v >> 16);
  }
}

void copy1to32(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
               const MonoColours &c) {
  uint8_t *d = dst + size_t(dstX) * 4;
  for (int i = 0; i < count; ++i, d += 4)
    store32(d, (monoBit(src, srcX + i) ? c.one : c.zero) & 0xFFFFFF);
}

void copy24to1(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
               const MonoColours &c) {
  const uint8_t *s = src + size_t(srcX) * 3;
  for (int i = 0; i < count; ++i, s += 3) {
    Rgb v = (Rgb(s[2]) << 16) | (Rgb(s[1]) << 8) | s[0];
    setMonoBit(dst, dstX + i, v == (c.sourceBackground & 0xFFFFFF));
  }
}

void copy32to1(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
               const MonoColours &c) {
  const uint8_t *s = src + size_t(srcX) * 4;
  for (int i = 0; i < count; ++i, s += 4)
    setMonoBit(dst, dstX + i,
               (load32(s) & 0xFFFFFF) == (c.sourceBackground & 0xFFFFFF));
}

// Indexed by [source format][destination format].
constexpr RowCopy kTable[3][3] = {
    {copy1to1, copy1to24, copy1to32},
    {copy24to1, copy24to24, copy24to32},
    {copy32to1, copy32to24, copy32to32},
};

} // namespace

RowCopy rowCopy(PixelFormat from, PixelFormat to) {
  return kTable[size_t(from)][size_t(to)];
}

} // namespace device
