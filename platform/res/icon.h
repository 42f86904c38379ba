// Icons: an RT_GROUP_ICON directory and its RT_ICON images, every image of
// the group kept, so each drawing can pick the one that fits.
#pragma once

#include "platform/device/handle_table.h"
#include "platform/device/surface.h"
#include "platform/winapi.h"

#include <vector>

namespace device::res {

struct IconImage {
  int bitCount;  // colour depth, for choosing between images of one size
  Surface image; // Xrgb32
  Surface mask;  // Mono1: white where the icon is transparent
  int size() const { return image.width(); }
};

struct Icon : Object {
  static constexpr Kind KIND = Kind::Icon;
  Icon() : Object(KIND) {}
  std::vector<IconImage> images;
};

// The size and depth of each image, for choosing.
struct IconChoice {
  int size;
  int bitCount;
};

// The image that best fits `size`: that size exactly, else the nearest
// larger, else the nearest smaller; between images of one size the one of
// more colours. -1 for none.
int bestIconImage(const std::vector<IconChoice> &images, int size);
// The image nearest to `size` either way (a tie goes to the larger), more
// colours first: how DrawIcon fits the system icon size.
int nearestIconImage(const std::vector<IconChoice> &images, int size);

// The system icon size: 32 pixels, 64 on the screens with the taller bars.
int systemIconSize();

// Loads an icon group of a module; null when it is missing or none of its
// images can be read.
HICON loadIcon(HINSTANCE instance, LPCWSTR name);

// Draws the image that best fits `size` (see bestIconImage) at its own
// size, its mask leaving the background showing. For the dialog manager.
bool drawIconSized(HDC dc, int x, int y, HICON icon, int size);
// DrawIcon's way: the image nearest to the system icon size.
bool drawSystemIcon(HDC dc, int x, int y, HICON icon);

} // namespace device::res
