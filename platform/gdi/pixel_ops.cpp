/*
 * Copies and converts spans of pixels between rows of 1, 24 and 32 bits per pixel. rowCopy picks
 * the routine for a pair of formats, trying AVX2, then SSSE3, then the portable table. convertRows
 * runs that routine down a rectangle, except that on AVX2 the 24/32 pairs go to loops that hold
 * the whole rectangle. copyRows moves plain bytes where the format stays the same. The processor
 * decides which variant runs, so the variants of one pair must write identical bytes. Nothing here
 * checks bounds: the spans passed in must fit their rows.
 */
#include "platform/gdi/pixel_ops.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace device::gdi {

namespace {

// The leftmost pixel is the top bit of its byte: x = 10 reads row[1] and shifts it right by 5.
inline bool monoBit(const uint8_t *row, int x) {
  return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// Rewrites one bit and keeps the other seven, so a span may begin or end inside a byte. For x = 10
// the mask is 0x80 >> 2 = 0x20 in row[1].
inline void setMonoBit(uint8_t *row, int x, bool on) {
  uint8_t bit = uint8_t(0x80 >> (x & 7));
  row[x >> 3] = on ? uint8_t(row[x >> 3] | bit) : uint8_t(row[x >> 3] & ~bit);
}

// Goes through memcpy because a pixel may lie at any byte offset, where a cast pointer could be
// misaligned. Callers treat the first byte in memory as the low bits of the value, which holds on
// a little-endian host.
inline uint32_t load32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void store32(uint8_t *p, uint32_t v) { std::memcpy(p, &v, 4); }

// The fourth byte of each pixel travels along as it is, whereas the conversions to 32 bits write
// it as zero.
void copy32to32(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
                const MonoColours &) {
  std::memcpy(dst + size_t(dstX) * 4, src + size_t(srcX) * 4,
              size_t(count) * 4);
}

// The offsets are widened to size_t before the multiplication, so a large x cannot overflow int.
void copy24to24(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
                const MonoColours &) {
  std::memcpy(dst + size_t(dstX) * 3, src + size_t(srcX) * 3,
              size_t(count) * 3);
}

inline uint64_t load64(const uint8_t *p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline void store64(uint8_t *p, uint64_t v) { std::memcpy(p, &v, 8); }

// Cuts a shifted word down to one pixel's three bytes; a fourth byte left in would spill into the
// neighbouring pixel when the parts are joined.
constexpr uint64_t LOW24 = 0xFFFFFF;

// Eight pixels at a time, 24 bytes in three words and 32 in four, so the
// shifting stays in registers; the tail goes pixel by pixel.
void copy24to32(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
                const MonoColours &) {
  const uint8_t *s = src + size_t(srcX) * 3;
  uint8_t *d = dst + size_t(dstX) * 4;
  int i = 0;
  // A round runs only when eight whole pixels remain, so the three loads stay inside the span.
  // With count = 10 there is one round and two pixels are left for the tail.
  for (; i + 8 <= count; i += 8, s += 24, d += 32) {
    uint64_t a = load64(s), b = load64(s + 8), c = load64(s + 16);
    store64(d, (a & LOW24) | (((a >> 24) & LOW24) << 32));
    // Pixel 2 is bytes 6 to 8 and straddles two words: a >> 48 gives bytes 6 and 7, b << 16 puts
    // byte 8 above them. Pixel 3 lies whole in b.
    store64(d + 8,
            (((a >> 48) | (b << 16)) & LOW24) | (((b >> 8) & LOW24) << 32));
    // Pixel 5, bytes 15 to 17, straddles in the same way: one byte from the top of b, two from the
    // bottom of c.
    store64(d + 16,
            ((b >> 32) & LOW24) | ((((b >> 56) | (c << 8)) & LOW24) << 32));
    // The last shift needs no mask, since c >> 40 leaves just the 24 bits of pixel 7.
    store64(d + 24, ((c >> 16) & LOW24) | ((c >> 40) << 32));
  }
  for (; i < count; ++i, s += 3, d += 4)
    store32(d, uint32_t(s[0]) | (uint32_t(s[1]) << 8) | (uint32_t(s[2]) << 16));
}

void copy32to24(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
                const MonoColours &) {
  const uint8_t *s = src + size_t(srcX) * 4;
  uint8_t *d = dst + size_t(dstX) * 3;
  int i = 0;
  // Each word loaded holds two pixels, the first in its low half; their fourth bytes are masked
  // away below.
  for (; i + 8 <= count; i += 8, s += 32, d += 24) {
    uint64_t p01 = load64(s), p23 = load64(s + 8), p45 = load64(s + 16),
             p67 = load64(s + 24);
    // Eight output bytes are pixels 0 and 1 (3 + 3) and the first two bytes of pixel 2.
    store64(d, (p01 & LOW24) | (((p01 >> 32) & LOW24) << 24) |
                   ((p23 & 0xFFFF) << 48));
    // Continues with the last byte of pixel 2, pixels 3 and 4 whole, and the first byte of pixel
    // 5: 1 + 3 + 3 + 1.
    store64(d + 8, ((p23 >> 16) & 0xFF) | (((p23 >> 32) & LOW24) << 8) |
                       ((p45 & LOW24) << 32) | (((p45 >> 32) & 0xFF) << 56));
    // Ends with the other two bytes of pixel 5 and pixels 6 and 7: 2 + 3 + 3.
    store64(d + 16, ((p45 >> 40) & 0xFFFF) | ((p67 & LOW24) << 16) |
                        (((p67 >> 32) & LOW24) << 40));
  }
  // Written byte by byte, because a 4-byte store would overwrite the first byte of the pixel after
  // the span.
  for (; i < count; ++i, s += 4, d += 3) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  }
}

#if defined(__x86_64__)
// Sixteen pixels a round where the processor has byte shuffles (nearly
// every x86-64 does): 48 source bytes in three loads, four shuffles out;
// then four pixels a shuffle. Source bytes are read exactly, never past
// the row's end.
__attribute__((target("ssse3"))) void
copy24to32Shuffle(const uint8_t *src, int srcX, uint8_t *dst, int dstX,
                  int count, const MonoColours &colours) {
  const uint8_t *s = src + size_t(srcX) * 3;
  uint8_t *d = dst + size_t(dstX) * 4;
  // An index of -1 makes the shuffle write zero, which fills each pixel's fourth byte. Input bytes
  // 12 to 15 are not used, so each shuffle needs its four pixels moved down to byte 0 first.
  const __m128i spread =
      _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  int i = 0;
  for (; i + 16 <= count; i += 16, s += 48, d += 64) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 16));
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 32));
    auto *out = reinterpret_cast<__m128i *>(d);
    _mm_storeu_si128(out, _mm_shuffle_epi8(a, spread));
    // Joins a and b and takes bytes 12 to 27 of the round; pixels 4 to 7 are the first twelve of
    // them.
    _mm_storeu_si128(out + 1,
                     _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread));
    // Bytes 24 to 39 of the round, beginning with pixels 8 to 11.
    _mm_storeu_si128(out + 2,
                     _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread));
    // The last four pixels are bytes 36 to 47, which c already holds in full, so a shift is
    // enough.
    _mm_storeu_si128(out + 3, _mm_shuffle_epi8(_mm_srli_si128(c, 4), spread));
  }
  for (; i + 4 <= count; i += 4, s += 12, d += 16) {
    // The twelve bytes are gathered as 8 + 4, because a 16-byte load could run four bytes past the
    // row.
    uint32_t last;
    std::memcpy(&last, s + 8, 4);
    __m128i in = _mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i *>(s)),
        _mm_cvtsi32_si128(int(last)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d),
                     _mm_shuffle_epi8(in, spread));
  }
  // At most three pixels remain. The offsets count from src and dst, not from s and d, which have
  // already moved on.
  if (i < count)
    copy24to32(src, srcX + i, dst, dstX + i, count - i, colours);
}

// Sixteen pixels a round: four loads packed to 12 bytes each and joined
// into three stores of 48 bytes exactly; then four pixels a shuffle.
__attribute__((target("ssse3"))) void
copy32to24Shuffle(const uint8_t *src, int srcX, uint8_t *dst, int dstX,
                  int count, const MonoColours &colours) {
  const uint8_t *s = src + size_t(srcX) * 4;
  uint8_t *d = dst + size_t(dstX) * 3;
  // Drops every fourth byte and closes the gaps. The four bytes left at the top become zero, so
  // the neighbouring piece can be joined with a plain OR.
  const __m128i pack =
      _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int i = 0;
  for (; i + 16 <= count; i += 16, s += 64, d += 48) {
    const auto *in = reinterpret_cast<const __m128i *>(s);
    __m128i p0 = _mm_shuffle_epi8(_mm_loadu_si128(in), pack);
    __m128i p1 = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), pack);
    __m128i p2 = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), pack);
    __m128i p3 = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), pack);
    auto *out = reinterpret_cast<__m128i *>(d);
    // The three stores split the four 12-byte pieces as 12 + 4, 8 + 8 and 4 + 12 bytes.
    _mm_storeu_si128(out, _mm_or_si128(p0, _mm_slli_si128(p1, 12)));
    _mm_storeu_si128(
        out + 1, _mm_or_si128(_mm_srli_si128(p1, 4), _mm_slli_si128(p2, 8)));
    _mm_storeu_si128(
        out + 2, _mm_or_si128(_mm_srli_si128(p2, 8), _mm_slli_si128(p3, 4)));
  }
  for (; i + 4 <= count; i += 4, s += 16, d += 12) {
    __m128i out = _mm_shuffle_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(s)), pack);
    // Exactly 12 bytes out: the pixel after the span stays as it was.
    _mm_storel_epi64(reinterpret_cast<__m128i *>(d), out);
    uint32_t last = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(out, 8)));
    std::memcpy(d + 8, &last, 4);
  }
  if (i < count)
    copy32to24(src, srcX + i, dst, dstX + i, count - i, colours);
}

// With AVX2 the rows are converted whole inside one function, rectangle
// by rectangle (convertRows): no call a row, and no switch between wide and
// narrow register code. The bodies read and write exactly their span.
#define ORVALIS_AVX2 __attribute__((target("avx2"), always_inline)) inline

// Sixteen pixels in two shuffles of eight: each half of a register takes
// four pixels from a 16-byte load; the last four come from the round's
// last 16 bytes moved down, so no load reaches past the round's 48 bytes.
ORVALIS_AVX2 void row24to32Avx2(const uint8_t *s, uint8_t *d, int count) {
  // This shuffle works within each 128-bit half and cannot cross between them, so the table is
  // given twice and each half must be loaded with its own twelve bytes.
  const __m256i spread =
      _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                       1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  auto load = [](const uint8_t *p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
  };
  int i = 0;
  for (; i + 16 <= count; i += 16, s += 48, d += 64) {
    __m256i x0 = _mm256_inserti128_si256(_mm256_castsi128_si256(load(s)),
                                         load(s + 12), 1);
    // A load at s + 36 would run to byte 51, past the round's 48; loading at s + 32 and shifting
    // by four gives the same pixels.
    __m256i x1 = _mm256_inserti128_si256(_mm256_castsi128_si256(load(s + 24)),
                                         _mm_srli_si128(load(s + 32), 4), 1);
    auto *out = reinterpret_cast<__m256i *>(d);
    _mm256_storeu_si256(out, _mm256_shuffle_epi8(x0, spread));
    _mm256_storeu_si256(out + 1, _mm256_shuffle_epi8(x1, spread));
  }
  const __m128i narrow = _mm256_castsi256_si128(spread);
  for (; i + 4 <= count; i += 4, s += 12, d += 16) {
    uint32_t last;
    std::memcpy(&last, s + 8, 4);
    __m128i in = _mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i *>(s)),
        _mm_cvtsi32_si128(int(last)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d),
                     _mm_shuffle_epi8(in, narrow));
  }
  for (; i < count; ++i, s += 3, d += 4)
    store32(d, uint32_t(s[0]) | (uint32_t(s[1]) << 8) | (uint32_t(s[2]) << 16));
}

// Sixteen pixels from two loads: each half packs its four pixels to 12
// bytes, a permute joins the halves to 24, and three stores write the 48
// bytes (the first one's last 8 bytes are written again by the second).
ORVALIS_AVX2 void row32to24Avx2(const uint8_t *s, uint8_t *d, int count) {
  const __m256i pack =
      _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                       0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  // After the shuffle, 32-bit words 3 and 7 are the empty ones. Moving them to the end leaves 24
  // packed bytes at the bottom.
  const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  int i = 0;
  for (; i + 16 <= count; i += 16, s += 64, d += 48) {
    const auto *in = reinterpret_cast<const __m256i *>(s);
    __m256i a = _mm256_permutevar8x32_epi32(
        _mm256_shuffle_epi8(_mm256_loadu_si256(in), pack), join);
    __m256i b = _mm256_permutevar8x32_epi32(
        _mm256_shuffle_epi8(_mm256_loadu_si256(in + 1), pack), join);
    // This store must come first: it puts zeros in bytes 24 to 31, which the next store fills with
    // pixels.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(d), a);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 24),
                     _mm256_castsi256_si128(b));
    // The remaining 8 of b's 24 bytes, ending exactly at byte 48.
    _mm_storel_epi64(reinterpret_cast<__m128i *>(d + 40),
                     _mm256_extracti128_si256(b, 1));
  }
  const __m128i narrow = _mm256_castsi256_si128(pack);
  for (; i + 4 <= count; i += 4, s += 16, d += 12) {
    __m128i out = _mm_shuffle_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(s)), narrow);
    // Exactly 12 bytes out: the pixel after the span stays as it was.
    _mm_storel_epi64(reinterpret_cast<__m128i *>(d), out);
    uint32_t last = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(out, 8)));
    std::memcpy(d + 8, &last, 4);
  }
  for (; i < count; ++i, s += 4, d += 3) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  }
}

// Gives the inlined row body the RowCopy signature, so that rowCopy can hand it out as a pointer.
__attribute__((target("avx2"))) void copy24to32Avx2(const uint8_t *src,
                                                    int srcX, uint8_t *dst,
                                                    int dstX, int count,
                                                    const MonoColours &) {
  row24to32Avx2(src + size_t(srcX) * 3, dst + size_t(dstX) * 4, count);
}

__attribute__((target("avx2"))) void copy32to24Avx2(const uint8_t *src,
                                                    int srcX, uint8_t *dst,
                                                    int dstX, int count,
                                                    const MonoColours &) {
  row32to24Avx2(src + size_t(srcX) * 4, dst + size_t(dstX) * 3, count);
}

// The pointers must already stand at the first pixel of the span. The steps are signed, so rows
// may also be walked upwards.
__attribute__((target("avx2"))) void
rows24to32Avx2(const uint8_t *src, ptrdiff_t srcStep, uint8_t *dst,
               ptrdiff_t dstStep, int count, int rows) {
  for (int y = 0; y < rows; ++y, src += srcStep, dst += dstStep)
    row24to32Avx2(src, dst, count);
}

__attribute__((target("avx2"))) void
rows32to24Avx2(const uint8_t *src, ptrdiff_t srcStep, uint8_t *dst,
               ptrdiff_t dstStep, int count, int rows) {
  for (int y = 0; y < rows; ++y, src += srcStep, dst += dstStep)
    row32to24Avx2(src, dst, count);
}
#undef ORVALIS_AVX2

// Rows of one format: 32 bytes a load and a store, the row's last 32 bytes
// copied again in place of a tail (source and destination never overlap).
__attribute__((target("avx"))) void
copyRowsWide(const uint8_t *src, ptrdiff_t srcStep, uint8_t *dst,
             ptrdiff_t dstStep, size_t bytes, int rows) {
  // Needs at least 32 bytes a row: with fewer, bytes - 32 would wrap round. copyRows checks this
  // before it calls.
  for (int y = 0; y < rows; ++y, src += srcStep, dst += dstStep) {
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32)
      _mm256_storeu_si256(
          reinterpret_cast<__m256i *>(dst + i),
          _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i)));
    // With 70 bytes, the loop covers 0 to 63 and this store covers 38 to 69.
    if (i < bytes)
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + bytes - 32),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i *>(
                              src + bytes - 32)));
  }
}
#endif

// Goes bit by bit because the two spans may start at different places within a byte. The bits are
// copied as they are, without the colours.
void copy1to1(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
              const MonoColours &) {
  for (int i = 0; i < count; ++i)
    setMonoBit(dst, dstX + i, monoBit(src, srcX + i));
}

// A set bit becomes c.one and a clear bit c.zero, with the low byte of the colour stored first.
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

// The mask keeps the fourth byte zero whatever the colour's top byte holds.
void copy1to32(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
               const MonoColours &c) {
  uint8_t *d = dst + size_t(dstX) * 4;
  for (int i = 0; i < count; ++i, d += 4)
    store32(d, (monoBit(src, srcX + i) ? c.one : c.zero) & 0xFFFFFF);
}

// Only an exact match with the source background gives a set bit. With a background of 0xFFFFFF, a
// pixel of 0xFFFFFE becomes 0; there is no nearest-colour choice.
void copy24to1(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
               const MonoColours &c) {
  const uint8_t *s = src + size_t(srcX) * 3;
  for (int i = 0; i < count; ++i, s += 3) {
    Rgb v = (Rgb(s[2]) << 16) | (Rgb(s[1]) << 8) | s[0];
    setMonoBit(dst, dstX + i, v == (c.sourceBackground & 0xFFFFFF));
  }
}

// The fourth byte is masked off on both sides, so its content cannot spoil a match.
void copy32to1(const uint8_t *src, int srcX, uint8_t *dst, int dstX, int count,
               const MonoColours &c) {
  const uint8_t *s = src + size_t(srcX) * 4;
  for (int i = 0; i < count; ++i, s += 4)
    setMonoBit(dst, dstX + i,
               (load32(s) & 0xFFFFFF) == (c.sourceBackground & 0xFFFFFF));
}

// Indexed by [source format][destination format].
constexpr RowCopy TABLE[3][3] = {
    {copy1to1, copy1to24, copy1to32},
    {copy24to1, copy24to24, copy24to32},
    {copy32to1, copy32to24, copy32to32},
};

} // namespace

void copyRows(const uint8_t *src, ptrdiff_t srcStep, uint8_t *dst,
              ptrdiff_t dstStep, size_t bytes, int rows) {
#if defined(__x86_64__)
  // The processor is asked once, on the first call, and the answer is kept.
  static const bool wide = __builtin_cpu_supports("avx");
  if (wide && bytes >= 32) {
    copyRowsWide(src, srcStep, dst, dstStep, bytes, rows);
    return;
  }
#endif
  for (int y = 0; y < rows; ++y, src += srcStep, dst += dstStep)
    std::memcpy(dst, src, bytes);
}

void convertRows(PixelFormat from, PixelFormat to, const uint8_t *src,
                 ptrdiff_t srcStep, int srcX, uint8_t *dst, ptrdiff_t dstStep,
                 int dstX, int count, int rows, const MonoColours &colours) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  // The start offsets are added here, once, since the row loops take no x.
  if (avx2 && from == PixelFormat::Bgr24 && to == PixelFormat::Xrgb32) {
    rows24to32Avx2(src + size_t(srcX) * 3, srcStep, dst + size_t(dstX) * 4,
                   dstStep, count, rows);
    return;
  }
  if (avx2 && from == PixelFormat::Xrgb32 && to == PixelFormat::Bgr24) {
    rows32to24Avx2(src + size_t(srcX) * 4, srcStep, dst + size_t(dstX) * 3,
                   dstStep, count, rows);
    return;
  }
#endif
  // Chosen once for the whole rectangle. The x offsets are passed on rather than added to the
  // pointers, since a 1-bit pixel may begin inside a byte.
  RowCopy copy = rowCopy(from, to);
  for (int y = 0; y < rows; ++y, src += srcStep, dst += dstStep)
    copy(src, srcX, dst, dstX, count, colours);
}

// The order of the tests matters: the first that fits wins, so the widest variant has to be tried
// first.
RowCopy rowCopy(PixelFormat from, PixelFormat to) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && from == PixelFormat::Bgr24 && to == PixelFormat::Xrgb32)
    return copy24to32Avx2;
  if (avx2 && from == PixelFormat::Xrgb32 && to == PixelFormat::Bgr24)
    return copy32to24Avx2;
  static const bool shuffles = __builtin_cpu_supports("ssse3");
  if (shuffles && from == PixelFormat::Bgr24 && to == PixelFormat::Xrgb32)
    return copy24to32Shuffle;
  if (shuffles && from == PixelFormat::Xrgb32 && to == PixelFormat::Bgr24)
    return copy32to24Shuffle;
#endif
  // The enum values serve as indices, so their order must match the table's rows and columns, and
  // a new format needs both.
  return TABLE[size_t(from)][size_t(to)];
}

} // namespace device::gdi
