#include "tools/desktop_icons/icon_fit.h"

#include "platform/res/icon.h"

#include <algorithm>
#include <cstdint>

namespace desktopicons {

namespace {

// How much of new pixel `to` (of `toCount`) old pixel `from` (of
// `fromCount`) covers along one axis, in units of 1 / (fromCount * toCount)
// of the whole length: exact, so that a plain picture stays plain.
int64_t overlap(int from, int fromCount, int to, int toCount) {
  const int64_t start =
      std::max<int64_t>(int64_t(from) * toCount, int64_t(to) * fromCount);
  const int64_t end = std::min<int64_t>(int64_t(from + 1) * toCount,
                                        int64_t(to + 1) * fromCount);
  return std::max<int64_t>(0, end - start);
}

uint8_t roundedRatio(int64_t num, int64_t den) {
  return uint8_t((num + den / 2) / den);
}

} // namespace

artwork::Image resample(const artwork::Image &picture, int width, int height) {
  const int w = picture.width(), h = picture.height();
  artwork::Image out(width, height);
  for (int oy = 0; oy < height; ++oy)
    for (int ox = 0; ox < width; ++ox) {
      // The old pixels under this one: a few rows and columns only.
      const int x0 = int(int64_t(ox) * w / width);
      const int x1 =
          std::min(w, int((int64_t(ox + 1) * w + width - 1) / width));
      const int y0 = int(int64_t(oy) * h / height);
      const int y1 =
          std::min(h, int((int64_t(oy + 1) * h + height - 1) / height));
      int64_t alpha = 0, r = 0, g = 0, b = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const int64_t weight =
              overlap(x, w, ox, width) * overlap(y, h, oy, height);
          const artwork::Rgba p = picture.at(x, y);
          const int64_t wa = weight * p.a;
          alpha += wa;
          r += wa * p.r;
          g += wa * p.g;
          b += wa * p.b;
        }
      // Each new pixel covers w * h units of weight in all.
      const int64_t area = int64_t(w) * h;
      const uint8_t a = roundedRatio(alpha, area);
      out.at(ox, oy) =
          a == 0 ? artwork::Rgba{0, 0, 0, 0}
                 : artwork::Rgba{roundedRatio(r, alpha), roundedRatio(g, alpha),
                                 roundedRatio(b, alpha), a};
    }
  return out;
}

artwork::Image iconForSize(const std::vector<GroupImage> &group, int size) {
  std::vector<device::res::IconChoice> choices;
  for (const GroupImage &image : group)
    choices.push_back({image.picture.width(), image.bits});
  const artwork::Image &best =
      group[size_t(device::res::bestIconImage(choices, size))].picture;
  if (best.width() == size && best.height() == size)
    return best;
  return resample(best, size, size);
}

} // namespace desktopicons
