// Screenshots: a surface as a PNG image, 8-bit RGB, one pixel per device
// pixel.
#pragma once

#include "platform/device/surface.h"

#include <string>

namespace device::files {

// The PNG file's bytes; false (and `bytes` empty) when it cannot be made.
bool encodePng(const Surface &surface, std::string &bytes);

// Writes the PNG as a whole-file output (see output_file.h); on failure
// `error` is one line naming the file and the reason.
bool writePng(const Surface &surface, const std::string &path,
              std::string &error);

} // namespace device::files
