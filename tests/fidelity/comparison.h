// Comparing what the game drew under Wine with what it drew on the device:
// client areas cut out of screenshots, pixels compared outside the places
// where the platform's own look decides (its fonts' glyphs).
#pragma once

#include "tests/support/picture.h"

#include <algorithm>
#include <cstdint>
#include <functional>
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

// An area moved by dx across and dy down.
Area moved(const Area &a, int dx, int dy);

// A CLIENT_WIDTH x CLIENT_HEIGHT piece of a screen from (x, y).
Picture cut(const Picture &screen, int x, int y);
// The piece of a screen in an area (what lies outside the screen reads as
// 0xFFFFFFFF, as Picture::at gives it).
Picture cut(const Picture &screen, const Area &area);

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

// ---- Lines of text and boxes, compared with the tolerances of fonts

// A test of a pixel: whether it is a line's ink.
using InkTest = std::function<bool(uint32_t)>;

// Where a line of text may stand in one side's picture, and what its ink
// is there (the sides may draw it in other colours on other grounds).
struct LineSide {
  const Picture &picture;
  Area item;
  InkTest ink;
};

// What a line's place is measured by: its left or right end or its middle
// across, and always its middle down.
enum class Align { Left, Centre, Right };

// How far two lines drawn in two faces may differ: their boxes placed
// within placePixels, their widths within widthShare of the device's.
struct LineRule {
  Align align = Align::Left;
  int placePixels = 2;
  double widthShare = 0.15;
  // How far Wine's line stands right of the device's on purpose (a margin
  // of the desktop's own), before the tolerance.
  int wineAcross = 0;
};

// The box around a line's ink, counted only inside its item area.
Area lineBox(const LineSide &side);

// Why the line of the Wine side and that of the device side disagree, or
// empty when they agree. Each is measured within its item area (across
// from its left, middle or right as the rule aligns, down from its
// middle), so that a line in a box or bar that the two sides place or size
// apart is compared within it; a side without ink in its item area has no
// line.
std::string lineDifference(const LineSide &wine, const LineSide &device,
                           const LineRule &rule = {});

// How far two boxes (a pop-up, a message box) may differ: the corner they
// are placed by, within placePixels each way, and their width and height
// within sizePixels.
enum class Corner { TopLeft, BottomRight };
struct BoxRule {
  Corner corner = Corner::TopLeft;
  int placePixels = 2;
  int sizePixels = 2;
  bool placed = true; // false: the sizes only
};

// Why two boxes disagree, or empty; boxes in the same coordinates.
std::string boxDifference(const Area &wine, const Area &device,
                          const BoxRule &rule = {});

// An area as text, for messages.
std::string describe(const Area &area);

// With ORVALIS_FIDELITY_SHOTS naming a folder, the two screenshots of a
// screen are kept there for docs/fidelity.md, with the piece of each that
// the table shows (scripts/fidelity-table reads them): areas of the screens
// from the corners given.
void keepForTheTable(const std::string &name, const std::string &wineShot,
                     int wineX, int wineY, const Area &wineArea,
                     const std::string &deviceShot, const Area &deviceArea);

// And a measured figure of both sides, one line of figures.txt there.
void keepFigure(const std::string &name, int wine, int device);

} // namespace fidelity
