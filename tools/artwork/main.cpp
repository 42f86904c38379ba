// orvalis_artwork: turns the artwork sources into the bitmap and icon files
// that the resource scripts compile. Run by the build; see usage() below.
#include "tools/artwork/bmp_file.h"
#include "tools/artwork/grid_file.h"
#include "tools/artwork/ico_file.h"
#include "tools/artwork/textures.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

using namespace artwork;

namespace {

void usage() {
  std::fputs(
      "usage: orvalis_artwork bitmap GRID.txt WxH PIXELS_PER_METRE OUT.bmp\n"
      "       orvalis_artwork texture wall|sand|panel PIXELS_PER_METRE "
      "OUT.bmp\n"
      "       orvalis_artwork icon GRID.txt:BITS... OUT.ico\n"
      "A bitmap's grid must be WxH; an icon image's BITS is 4, 8, 24 or 32.\n",
      stderr);
}

// The number must fill the whole text, so "12px", "+5" and an empty string fail. A minus sign is
// accepted, and `value` may have changed even when the result is false.
bool parseInt(std::string_view text, int &value) {
  auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first 'x': "64x32" gives 64 and 32, while "64x32x2" fails because "32x2" is no
// number.
bool parseSize(std::string_view text, int &width, int &height) {
  size_t x = text.find('x');
  return x != std::string_view::npos && parseInt(text.substr(0, x), width) &&
         parseInt(text.substr(x + 1), height);
}

// Gives exit status 1, for work that failed; a malformed command line gives 2 along with the usage
// text.
int fail(const std::string &message) {
  std::fprintf(stderr, "orvalis_artwork: %s\n", message.c_str());
  return 1;
}

int bitmapCommand(const std::vector<std::string> &args) {
  int width = 0, height = 0, ppm = 0;
  if (args.size() != 4 || !parseSize(args[1], width, height) ||
      !parseInt(args[2], ppm)) {
    usage();
    return 2;
  }
  Image image;
  std::string error;
  if (!readGrid(args[0], image, error))
    return fail(error);
  // The size on the command line is a check on the grid, not a scaling request.
  if (image.width() != width || image.height() != height)
    return fail(args[0] + ": is " + std::to_string(image.width()) + "x" +
                std::to_string(image.height()) + ", expected " + args[1]);
  if (!writeFile(args[3], encodeBmp24(image, ppm), error))
    return fail(error);
  return 0;
}

int textureCommand(const std::vector<std::string> &args) {
  int ppm = 0;
  if (args.size() != 3 || !parseInt(args[1], ppm)) {
    usage();
    return 2;
  }
  Image image;
  if (args[0] == "wall")
    image = makeWall();
  else if (args[0] == "sand")
    image = makeSand();
  else if (args[0] == "panel")
    image = makePanel();
  else
    return fail("no texture named '" + args[0] + "'");
  std::string error;
  if (!writeFile(args[2], encodeBmp24(image, ppm), error))
    return fail(error);
  return 0;
}

int iconCommand(const std::vector<std::string> &args) {
  if (args.size() < 2) {
    usage();
    return 2;
  }
  std::vector<IconImage> images;
  std::string error;
  // The last argument is the output file, so the loop stops one short of it.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    // The last colon separates the depth, so the path may hold colons itself: "C:/a.txt:8" gives
    // "C:/a.txt" and 8.
    size_t colon = args[i].rfind(':');
    IconImage image{{}, 0};
    if (colon == std::string::npos ||
        !parseInt(std::string_view(args[i]).substr(colon + 1), image.bits) ||
        !isIconDepth(image.bits)) {
      usage();
      return 2;
    }
    const std::string path = args[i].substr(0, colon);
    if (!readGrid(path, image.picture, error))
      return fail(error);
    // The directory stores each side in one byte, which reaches 256 at most. The lower limit needs
    // no check, as a parsed grid has at least one pixel each way.
    if (image.picture.width() > 256 || image.picture.height() > 256)
      return fail(path + ": an icon is at most 256 pixels each way");
    images.push_back(std::move(image));
  }
  // Written only after all grids have been read, so a mistake in one of them leaves an existing
  // output file untouched.
  if (!writeFile(args.back(), encodeIconFile(images), error))
    return fail(error);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    usage();
    return 2;
  }
  const std::string command = argv[1];
  // The check on argc keeps argv + 2 within the array. Without further arguments the list is
  // empty, and each command's own count check rejects it.
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "bitmap")
    return bitmapCommand(args);
  if (command == "texture")
    return textureCommand(args);
  if (command == "icon")
    return iconCommand(args);
  usage();
  return 2;
}
