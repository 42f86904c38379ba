// What the desktop shows of the front program: the title of the root of the
// active window's owners (a dialog's title shows on the handset's taskbar,
// its program's on the desktop) and its window class's icon.
#include "platform/device/device.h"
#include "platform/res/icon.h"
#include "platform/user/window_manager.h"

namespace device::user {

namespace {

// The largest image of an icon: the desktop scales it down for its own
// sizes.
const res::IconImage *largestImage(const res::Icon &icon) {
  const res::IconImage *best = nullptr;
  for (const res::IconImage &image : icon.images)
    if (!best || image.size() > best->size() ||
        (image.size() == best->size() && image.bitCount > best->bitCount))
      best = &image;
  return best;
}

} // namespace

FrontProgram WindowManager::frontProgram() {
  FrontProgram out;
  if (Window *a = window(active()))
    if (Window *bar = window(a->menuBar))
      for (size_t i = 0; i < bar->softKeys.size() && i < 2; ++i)
        out.softKeys[i] = bar->softKeys[i];
  Window *w = window(active());
  for (int depth = 0; w && w->owner && window(w->owner) && depth < 64; ++depth)
    w = window(w->owner);
  if (!w)
    return out;
  out.title = w->title;
  HICON handle = w->windowClass ? w->windowClass->icon : nullptr;
  const res::Icon *icon =
      handle ? Device::get().handles().get<res::Icon>(handle) : nullptr;
  if (const res::IconImage *image = icon ? largestImage(*icon) : nullptr) {
    out.icon = &image->image;
    out.iconMask = &image->mask;
    out.iconKey = reinterpret_cast<uintptr_t>(handle);
  }
  return out;
}

} // namespace device::user
