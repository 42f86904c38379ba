// PNG files with an alpha channel, 8 bits a channel, for the icon theme.
#pragma once

#include "tools/artwork/image.h"

#include <string>

namespace desktopicons {

// False, with a reason and no file left behind, when it cannot be written.
bool writeRgbaPng(const artwork::Image &picture, const std::string &path,
                  std::string &error);

} // namespace desktopicons
