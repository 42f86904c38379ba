// The 24-bit bitmap files the resource compiler turns into RT_BITMAP
// resources. It drops the 14-byte file header and keeps the rest verbatim, so
// the file carries exactly the resource's bytes after it: the info header,
// the rows bottom-up, and the two zero bytes the program's pictures end with.
#pragma once

#include "tools/artwork/byte_writer.h"
#include "tools/artwork/image.h"

namespace artwork {

constexpr int FILE_HEADER_SIZE = 14;
constexpr int INFO_HEADER_SIZE = 40;

// Alpha is ignored: these pictures are opaque.
Bytes encodeBmp24(const Image &image, int pixelsPerMetre);

} // namespace artwork
