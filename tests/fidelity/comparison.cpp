/*
 * Measures how far a picture drawn under Wine and one drawn by the device lie apart. Pictures are
 * cut to a common area and compared pixel by pixel, or the box of a line or a shape is held
 * against a rule with tolerances. The comparisons of lines and boxes return a sentence on the
 * first thing that is off, or an empty string when all is within the rule. Two further functions
 * save the shots and figures, if an environment variable names a folder for them.
 */
#include "tests/fidelity/comparison.h"

#include "tests/program/program_run.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fidelity {

// Right and bottom are exclusive. They must not lie before left and top, as a negative width would
// turn into a huge size for reserve.
Picture cut(const Picture &screen, const Area &area) {
  Picture out;
  out.width = area.right - area.left;
  out.height = area.bottom - area.top;
  out.pixels.reserve(size_t(out.width) * size_t(out.height));
  for (int row = area.top; row < area.bottom; ++row)
    for (int column = area.left; column < area.right; ++column)
      out.pixels.push_back(screen.at(column, row));
  return out;
}

// The same for an area of the fixed client size whose top left corner is at (x, y) of the screen.
Picture cut(const Picture &screen, int x, int y) {
  Picture out;
  out.width = CLIENT_WIDTH;
  out.height = CLIENT_HEIGHT;
  out.pixels.reserve(size_t(CLIENT_WIDTH) * CLIENT_HEIGHT);
  for (int row = 0; row < CLIENT_HEIGHT; ++row)
    for (int column = 0; column < CLIENT_WIDTH; ++column)
      out.pixels.push_back(screen.at(x + column, y + row));
  return out;
}

// Both pictures are read at the same coordinates, so they have to be cut to the same origin first.
// Pixels in any of the skipped areas do not count.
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
      // Only the first differing pixel, in reading order, is described. With no difference the
      // caller's string stays as it was.
      if (count++ == 0 && first) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d): %06X against %06X", x, y,
                      a.at(x, y), b.at(x, y));
        *first = text;
      }
    }
  return count;
}

Area moved(const Area &a, int dx, int dy) {
  return {a.left + dx, a.top + dy, a.right + dx, a.bottom + dy};
}

Area lineBox(const LineSide &side) {
  return boundsOf(side.picture, side.item, side.ink);
}

std::string describe(const Area &a) {
  return "{" + std::to_string(a.left) + ", " + std::to_string(a.top) + ", " +
         std::to_string(a.right) + ", " + std::to_string(a.bottom) + "}";
}

namespace {

// Twice the place across that the rule measures, from the same place in
// the item area (its left, middle or right): twice, so that a middle stays
// whole.
int across2(const Area &box, const Area &item, Align align) {
  switch (align) {
  case Align::Left:
    return 2 * (box.left - item.left);
  case Align::Right:
    return 2 * (box.right - item.right);
  case Align::Centre:
    break;
  }
  // For a line from 20 to 41 in an item from 0 to 60 this is 61 - 60 = 1, half a pixel right of
  // the middle.
  return box.left + box.right - item.left - item.right;
}

// Twice the line's middle down from the item area's middle, so that lines
// centred in bars of other heights (a caption, the taskbar) agree.
int down2(const Area &box, const Area &item) {
  return box.top + box.bottom - item.top - item.bottom;
}

// Pixels from twice their number: "3" or "2.5".
std::string pixels(int twice) {
  // Meant for distances, which have no sign: -1 would come out as "0.5".
  return std::to_string(twice / 2) + (twice % 2 ? ".5" : "");
}

} // namespace

std::string lineDifference(const LineSide &wine, const LineSide &device,
                           const LineRule &rule) {
  const Area w = lineBox(wine), d = lineBox(device);
  // A right edge is one past the last pixel, so even a line in column 0 has one of at least 1.
  // That leaves 0 to mean that no ink was found.
  if (d.right == 0)
    return "no line on the device in " + describe(device.item);
  if (w.right == 0)
    return "no line under Wine in " + describe(wine.item) +
           " (the device's: " + describe(d) + ")";
  const std::string both = ": Wine's line " + describe(w) + " in " +
                           describe(wine.item) + ", the device's " +
                           describe(d) + " in " + describe(device.item);
  // The rule's expected shift of Wine's line is in pixels, so it is doubled like the rest. With 6
  // for Wine, 2 for the device and a shift of 1, this is |6 - 2 - 2| = 2, reported as 1 px.
  const int acrossBy =
      std::abs(across2(w, wine.item, rule.align) -
               across2(d, device.item, rule.align) - 2 * rule.wineAcross);
  if (acrossBy > 2 * rule.placePixels)
    return "placed " + pixels(acrossBy) + " px apart across" + both;
  const int downBy = std::abs(down2(w, wine.item) - down2(d, device.item));
  if (downBy > 2 * rule.placePixels)
    return "placed " + pixels(downBy) + " px apart down" + both;
  const int wineWidth = w.right - w.left, deviceWidth = d.right - d.left;
  // The tolerance is a share of the device's width, not of Wine's. Adding 0.5 rounds the
  // percentage in the message.
  if (std::abs(wineWidth - deviceWidth) > rule.widthShare * deviceWidth)
    return "widths " + std::to_string(wineWidth) + " and " +
           std::to_string(deviceWidth) + " differ by more than " +
           std::to_string(int(rule.widthShare * 100 + 0.5)) + " %" + both;
  return "";
}

std::string boxDifference(const Area &wine, const Area &device,
                          const BoxRule &rule) {
  const std::string both =
      ": Wine's " + describe(wine) + ", the device's " + describe(device);
  if (wine.right <= wine.left || wine.bottom <= wine.top)
    return "no box under Wine" + both;
  // A difference of exactly the tolerance still passes.
  auto off = [](int a, int b, int by) { return std::abs(a - b) > by; };
  if (off(wine.right - wine.left, device.right - device.left,
          rule.sizePixels) ||
      off(wine.bottom - wine.top, device.bottom - device.top, rule.sizePixels))
    return "sizes differ by more than " + std::to_string(rule.sizePixels) +
           " px" + both;
  // With any corner but the top left, the right and bottom edges are compared. The result counts
  // only if the rule asks for the place at all.
  const bool cornerOff =
      rule.corner == Corner::TopLeft
          ? off(wine.left, device.left, rule.placePixels) ||
                off(wine.top, device.top, rule.placePixels)
          : off(wine.right, device.right, rule.placePixels) ||
                off(wine.bottom, device.bottom, rule.placePixels);
  if (rule.placed && cornerOff)
    return "placed more than " + std::to_string(rule.placePixels) +
           " px apart" + both;
  return "";
}

void keepForTheTable(const std::string &name, const std::string &wineShot,
                     int wineX, int wineY, const Area &wineArea,
                     const std::string &deviceShot, const Area &deviceArea) {
  const char *folder = std::getenv("ORVALIS_FIDELITY_SHOTS");
  if (!folder || !*folder)
    return;
  namespace fs = std::filesystem;
  // With an error code these calls do not throw, so a folder or copy that fails does not stop the
  // test.
  std::error_code error;
  fs::create_directories(folder, error);
  const fs::path dir(folder);
  fs::copy_file(wineShot, dir / (name + ".wine.png"),
                fs::copy_options::overwrite_existing, error);
  fs::copy_file(deviceShot, dir / (name + ".device.png"),
                fs::copy_options::overwrite_existing, error);
  // Pictures are overwritten but this list is appended to, so a second run into the same folder
  // adds its lines again.
  std::ofstream crops(dir / "crops.txt", std::ios::app);
  auto piece = [&](const Area &a) {
    crops << ' ' << a.left << ' ' << a.top << ' ' << a.right - a.left << ' '
          << a.bottom - a.top;
  };
  crops << name;
  // The whole Wine shot was copied, so the area is shifted by the client's place in it. Each piece
  // is left, top, width and height: {10, 20, 50, 30} is written as 10 20 40 10.
  piece(moved(wineArea, wineX, wineY));
  piece(deviceArea);
  crops << '\n';
}

// Appends one line with the name, Wine's number and the device's, under the same condition as the
// shots.
void keepFigure(const std::string &name, int wine, int device) {
  const char *folder = std::getenv("ORVALIS_FIDELITY_SHOTS");
  if (!folder || !*folder)
    return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::ofstream figures(std::filesystem::path(folder) / "figures.txt",
                        std::ios::app);
  figures << name << ' ' << wine << ' ' << device << '\n';
}

} // namespace fidelity
