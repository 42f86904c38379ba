// Comparing what the game drew under Wine with what it drew on the device:
// client areas cut out of screenshots, pixels compared outside the places
// where the platform's own look decides (its fonts' glyphs).
#pragma once

#include "tests/support/picture.h"

#include <string>
#include <vector>

namespace fidelity {

using testsupport::Picture;

// The handset's client area, which the Windows build also gives its window.
constexpr int CLIENT_WIDTH = 240;
constexpr int CLIENT_HEIGHT = 268;

struct Area {
  int left = 0, top = 0, right = 0, bottom = 0; // right, bottom excluded
  bool contains(int x, int y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
};

// A CLIENT_WIDTH x CLIENT_HEIGHT piece of a screen from (x, y).
Picture cut(const Picture &screen, int x, int y);

// The pixels of an area that differ between two client pictures, leaving
// out the skipped areas; where the first one is, in *first.
int differences(const Picture &a, const Picture &b, const Area &within,
                const std::vector<Area> &skip, std::string *first);

// The box around the pixels of an area that pass the test; empty (all 0)
// when none does.
template <class Test>
Area boundsOf(const Picture &picture, const Area &within, Test test) {
  Area box{within.right, within.bottom, within.left, within.top};
  for (int y = within.top; y < within.bottom; ++y)
    for (int x = within.left; x < within.right; ++x)
      if (picture.contains(x, y) && test(picture.at(x, y))) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box.right > box.left ? box : Area{};
}

// With ORVALIS_FIDELITY_SHOTS naming a folder, the two screenshots of a
// screen are kept there for docs/fidelity.md, with where each client area
// starts (scripts/fidelity-table reads them).
// The Wine side may show more than the client area (a box the desktop
// centres on its screen): then its piece is the area given.
void keepForTheTable(const std::string &name, const std::string &wineShot,
                     int wineX, int wineY, const std::string &deviceShot,
                     int deviceX, int deviceY,
                     Area wineArea = {0, 0, CLIENT_WIDTH, CLIENT_HEIGHT});

// And a measured figure of both sides, one line of figures.txt there.
void keepFigure(const std::string &name, int wine, int device);

} // namespace fidelity
