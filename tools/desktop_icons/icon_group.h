// The images of one icon group in a compiled resource image (.res), as
// straight RGBA pictures: the desktop's icon theme gets the very pictures
// that the program shows on the handset.
#pragma once

#include "tools/artwork/image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace desktopicons {

struct GroupImage {
  artwork::Image picture; // alpha 0 where the icon is transparent
  int bits;               // the stored colour depth
};

// The group's images in directory order, each read once; an image that is
// missing or unreadable is left out. False, with a reason, when the image
// has no such group or none of its images can be read.
bool readIconGroup(const uint8_t *res, size_t size, uint16_t group,
                   std::vector<GroupImage> &out, std::string &error);

} // namespace desktopicons
