#include "platform/desktop/zoom_copy.h"

#include <cstring>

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

} // namespace

void zoomRow(uint32_t *out, const uint32_t *in, int count, int zoom) {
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
