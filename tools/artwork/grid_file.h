// Reads a picture drawn as text: a legend of characters to colours, then one
// character a pixel, one line a row. The format is described in
// resources/art/README.md.
#pragma once

#include "tools/artwork/image.h"

#include <string>
#include <string_view>

namespace artwork {

// Parses the text of a grid file. On a mistake returns false and sets error
// to one line naming the line number and what is wrong.
bool parseGrid(std::string_view text, Image &out, std::string &error);

// Reads and parses a grid file; errors start with the file's path.
bool readGrid(const std::string &path, Image &out, std::string &error);

} // namespace artwork
