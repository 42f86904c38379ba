/*
 * Cuts client-sized pieces out of screenshots, counts the pixels in which two pictures differ, and
 * keeps shots and figures for later reading. The keeping functions do nothing unless the
 * environment names a folder. There, pictures of the same name are overwritten, while the text
 * files are appended to, so repeated runs add lines.
 */
#include "tests/fidelity/comparison.h"

#include "tests/program/program_run.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fidelity {

Picture cut(const Picture &screen, int x, int y) {
  Picture out;
  out.width = CLIENT_WIDTH;
  out.height = CLIENT_HEIGHT;
  out.pixels.reserve(size_t(CLIENT_WIDTH) * CLIENT_HEIGHT);
  // Row by row, so client pixel (2, 1) lands at index 1 * 240 + 2 = 242.
  for (int row = 0; row < CLIENT_HEIGHT; ++row)
    for (int column = 0; column < CLIENT_WIDTH; ++column)
      out.pixels.push_back(screen.at(x + column, y + row));
  return out;
}

int differences(const Picture &a, const Picture &b, const Area &within,
                const std::vector<Area> &skip, std::string *first) {
  int count = 0;
  for (int y = within.top; y < within.bottom; ++y)
    for (int x = within.left; x < within.right; ++x) {
      bool skipped = false;
      for (const Area &s : skip)
        skipped = skipped || s.contains(x, y);
      if (skipped || a.at(x, y) == b.at(x, y))
        continue;
      // The old count is tested, so only the first difference in row order is described; with
      // none, *first keeps what it held.
      if (count++ == 0 && first) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d): %06X against %06X", x, y,
                      a.at(x, y), b.at(x, y));
        *first = text;
      }
    }
  return count;
}

void keepForTheTable(const std::string &name, const std::string &wineShot,
                     int wineX, int wineY, const std::string &deviceShot,
                     int deviceX, int deviceY, Area wineArea) {
  const char *folder = std::getenv("ORVALIS_FIDELITY_SHOTS");
  if (!folder || !*folder)
    return;
  namespace fs = std::filesystem;
  // Failures land here instead of being thrown, so a copy that fails does not end the test.
  std::error_code error;
  fs::create_directories(folder, error);
  const fs::path dir(folder);
  fs::copy_file(wineShot, dir / (name + ".wine.png"),
                fs::copy_options::overwrite_existing, error);
  fs::copy_file(deviceShot, dir / (name + ".device.png"),
                fs::copy_options::overwrite_existing, error);
  std::ofstream crops(dir / "crops.txt", std::ios::app);
  // The area is relative to the client's corner and may start left of it: wineX 100 with left -20
  // and right 240 gives start 80, width 260.
  crops << name << ' ' << wineX + wineArea.left << ' ' << wineY + wineArea.top
        << ' ' << wineArea.right - wineArea.left << ' '
        << wineArea.bottom - wineArea.top << ' ' << deviceX << ' ' << deviceY
        << '\n';
}

void keepFigure(const std::string &name, int wine, int device) {
  const char *folder = std::getenv("ORVALIS_FIDELITY_SHOTS");
  if (!folder || !*folder)
    return;
  std::error_code error;
  // Opening a file for output creates no folders, so this comes first.
  std::filesystem::create_directories(folder, error);
  std::ofstream figures(std::filesystem::path(folder) / "figures.txt",
                        std::ios::app);
  figures << name << ' ' << wine << ' ' << device << '\n';
}

} // namespace fidelity
