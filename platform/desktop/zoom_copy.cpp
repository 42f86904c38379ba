#include "platform/desktop/zoom_copy.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace device::desktop {

namespace {

// The zoom is a template argument, so each loop body is a fixed run of
// stores with nothing to re-read per pixel.
template <int ZOOM>
void zoomRowBy(uint32_t *out, const uint32_t *in, int count) {
  for (int x = 0; x < count; ++x) {
    uint32_t v = in[x];
    for (int i = 0; i < ZOOM; ++i)
      out[i] = v;
    out += ZOOM;
  }
}

#if defined(__SSE2__)
// Four pixels a load: each spread to its zoom copies with shuffles and
// written as whole 16-byte stores (zoom 2: two, zoom 3: three). The tail
// is the plain loop's.
int zoomRowSse2(uint32_t *out, const uint32_t *in, int count, int zoom) {
  int x = 0;
  if (zoom == 2) {
    for (; x + 4 <= count; x += 4, out += 8) {
      __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                       _mm_unpacklo_epi32(p, p));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4),
                       _mm_unpackhi_epi32(p, p));
    }
  } else if (zoom == 3) {
    for (; x + 4 <= count; x += 4, out += 12) {
      __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x));
      // a a a b | b b c c | c d d d
      __m128i first = _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 0, 0, 0));
      __m128i second = _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 2, 1, 1));
      __m128i third = _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 2));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out), first);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4), second);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), third);
    }
  } else if (zoom == 4) {
    for (; x < count; ++x, out += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                       _mm_set1_epi32(int(in[x])));
  }
  return x;
}
#endif

} // namespace

void zoomRowPlain(uint32_t *out, const uint32_t *in, int count, int zoom) {
  switch (zoom) {
  case 1:
    std::memcpy(out, in, size_t(count) * 4);
    return;
  case 2:
    zoomRowBy<2>(out, in, count);
    return;
  case 3:
    zoomRowBy<3>(out, in, count);
    return;
  case 4:
    zoomRowBy<4>(out, in, count);
    return;
  default:
    for (int x = 0; x < count; ++x) {
      uint32_t v = in[x];
      for (int i = 0; i < zoom; ++i)
        *out++ = v;
    }
  }
}

void zoomRow(uint32_t *out, const uint32_t *in, int count, int zoom) {
#if defined(__SSE2__)
  if (zoom >= 2 && zoom <= 4) {
    int done = zoomRowSse2(out, in, count, zoom);
    zoomRowPlain(out + size_t(done) * size_t(zoom), in + done, count - done,
                 zoom);
    return;
  }
#endif
  zoomRowPlain(out, in, count, zoom);
}

void zoomCopy(const Surface &screen, const RECT &box, int zoom, uint8_t *out,
              size_t pitch) {
  const int count = box.right - box.left;
  if (count <= 0 || zoom <= 0)
    return;
  const size_t rowBytes = size_t(count) * size_t(zoom) * 4;
  for (int y = box.top; y < box.bottom; ++y) {
    const auto *in =
        reinterpret_cast<const uint32_t *>(screen.row(y)) + box.left;
    uint8_t *first = out + size_t(y - box.top) * size_t(zoom) * pitch;
    // The window's rows are 4-byte aligned (SDL pads its pitch to 4).
    zoomRow(reinterpret_cast<uint32_t *>(first), in, count, zoom);
    for (int i = 1; i < zoom; ++i)
      std::memcpy(first + size_t(i) * pitch, first, rowBytes);
  }
}

} // namespace device::desktop
