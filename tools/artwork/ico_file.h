// Icon files (.ico) as the resource compiler reads them: a directory, then
// each image as a DIB of twice its height (colour rows, then a 1-bit mask)
// that becomes one RT_ICON resource.
#pragma once

#include "tools/artwork/byte_writer.h"
#include "tools/artwork/image.h"

#include <vector>

namespace artwork {

struct IconImage {
  Image picture; // alpha below 128 is transparent in the mask
  int bits;      // 4 or 8 (palette), 24, or 32 (with alpha)
};

bool isIconDepth(int bits);

// The DIB of one image, as stored in its RT_ICON resource.
Bytes encodeIconImage(const IconImage &image);

// The whole .ico file. Every image must be 1 to 256 pixels each way.
Bytes encodeIconFile(const std::vector<IconImage> &images);

} // namespace artwork
