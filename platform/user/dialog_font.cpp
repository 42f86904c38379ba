#include "platform/user/dialog_font.h"

#include "platform/device/device.h"
#include "platform/gdi/font_face.h"
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>

namespace device::user {

namespace {

// Faces whose cell the platform documents: at this point size and 96 dots
// per inch, the average letter width and the character height.
struct KnownFace {
  const wchar_t *name;
  int pointSize;
  int averageWidth;
  int height;
};
constexpr KnownFace KNOWN_FACES[] = {{L"MS Sans Serif", 8, 6, 13}};

bool sameName(const std::wstring &a, const wchar_t *b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i])))
      return false;
  return i == a.size() && !b[i];
}

DialogFont metricsAt(int pixelSize) {
  gdi::FontFace &face = Device::get().gdi().font(pixelSize, false);
  return DialogFont{pixelSize, std::max(1, face.averageCharWidth()),
                    std::max(1, face.lineHeight())};
}

} // namespace

DialogFont chooseDialogFont(int pointSize, const std::wstring &face,
                            int scale) {
  if (pointSize <= 0)
    return metricsAt(Device::get().gdi().systemFontSize());
  // The nominal size: points at the handset's 96 pixels an inch.
  const int nominal = std::max(1, (pointSize * 96 * scale + 36) / 72);
  const KnownFace *known = nullptr;
  for (const KnownFace &k : KNOWN_FACES)
    if (sameName(face, k.name))
      known = &k;
  if (!known)
    return metricsAt(nominal);

  // The named font's cell at this size, and the size of our face nearest
  // to it: height first, as the rows of a dialog show it most, then width.
  const int wantX =
      (known->averageWidth * pointSize * scale + known->pointSize / 2) /
      known->pointSize;
  const int wantY = (known->height * pointSize * scale + known->pointSize / 2) /
                    known->pointSize;
  DialogFont best = metricsAt(nominal);
  auto distance = [&](const DialogFont &f) {
    return std::abs(f.unitY - wantY) * 2 + std::abs(f.unitX - wantX);
  };
  for (int size = std::max(1, nominal - 3 * scale); size <= nominal + 3 * scale;
       ++size) {
    DialogFont f = metricsAt(size);
    if (distance(f) < distance(best))
      best = f;
  }
  return best;
}

} // namespace device::user
