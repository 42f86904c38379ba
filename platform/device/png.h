// Screenshots: a surface written as a PNG file, 8-bit RGB, one pixel per
// device pixel.
#pragma once

#include "platform/gdi/surface.h"

#include <string>

namespace device {

// False (and no file left behind) when the file cannot be written.
bool writePng(const Surface &surface, const std::string &path);

} // namespace device
