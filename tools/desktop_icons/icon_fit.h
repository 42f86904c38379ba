// The theme's picture of an icon at one size, from the images of its group.
#pragma once

#include "tools/desktop_icons/icon_group.h"

namespace desktopicons {

// The image the device itself would draw at `size` (that size, else the
// nearest larger, else the nearest smaller; more colours first), resampled
// to size x size when it is not that size already. The group must not be
// empty.
artwork::Image iconForSize(const std::vector<GroupImage> &group, int size);

// The picture at width x height, each new pixel the average of the old
// ones it covers, weighted by the area covered and by their alpha, so that
// the colour of a transparent pixel never bleeds into its neighbours.
artwork::Image resample(const artwork::Image &picture, int width, int height);

} // namespace desktopicons
