// The comparison's own rules, on small pictures drawn here: each planted
// difference (a shifted line, a missing item, a wrong width, a pop-up of
// the wrong size or place) is told, and what differs only by a font's
// tolerance is not.
#include "tests/fidelity/comparison.h"

#include <gtest/gtest.h>

namespace fidelity {
namespace {

constexpr uint32_t GROUND = 0xE8D8A8; // a parchment beige
constexpr uint32_t INK = 0x000000;

// A 60 x 30 picture of the ground with ink in the given boxes.
Picture drawn(const std::vector<Area> &inked) {
  Picture p;
  p.width = 60;
  p.height = 30;
  p.pixels.assign(size_t(p.width) * size_t(p.height), GROUND);
  for (const Area &a : inked)
    for (int y = a.top; y < a.bottom; ++y)
      for (int x = a.left; x < a.right; ++x)
        p.pixels[size_t(y) * size_t(p.width) + size_t(x)] = INK;
  return p;
}

bool isInk(uint32_t c) { return c == INK; }

// Ink outside every item area: the edge of a panel, which is dark too.
constexpr Area EDGE = {56, 0, 60, 30};
constexpr Area ITEM = {10, 5, 50, 20};
// The device's line: 20 px wide, in the item's middle rows.
constexpr Area LINE = {14, 8, 34, 17};

Area widened(Area a, int left, int right) {
  return {a.left - left, a.top, a.right + right, a.bottom};
}

struct LineCase {
  const char *name;
  std::vector<Area> wineInk;
  Area wineItem;
  Align align;
  const char *told; // what the difference says, or null when they agree
  int wineAcross = 0;
};
void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

class LineComparison : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineComparison, TellsWhatAPersonWouldSee) {
  const LineCase &c = GetParam();
  const Picture device = drawn({LINE, EDGE});
  const Picture wine = drawn(c.wineInk);
  LineRule rule;
  rule.align = c.align;
  rule.wineAcross = c.wineAcross;
  const std::string why =
      lineDifference({wine, c.wineItem, isInk}, {device, ITEM, isInk}, rule);
  if (c.told) {
    EXPECT_NE(why.find(c.told), std::string::npos) << why;
  } else {
    EXPECT_EQ(why, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineComparison,
    ::testing::Values(
        LineCase{"same", {LINE, EDGE}, ITEM, Align::Left, nullptr},
        LineCase{"twoAcross", {moved(LINE, 2, 0)}, ITEM, Align::Left, nullptr},
        LineCase{"twoUp", {moved(LINE, 0, -2)}, ITEM, Align::Left, nullptr},
        LineCase{"threeAcross",
                 {moved(LINE, 3, 0)},
                 ITEM,
                 Align::Left,
                 "apart across"},
        LineCase{
            "threeDown", {moved(LINE, 0, 3)}, ITEM, Align::Left, "apart down"},
        // The item's text missing: the panel's edge is no line.
        LineCase{"missing", {EDGE}, ITEM, Align::Left, "no line under Wine"},
        LineCase{"inkOnlyBesideTheItem",
                 {moved(LINE, 0, 12), EDGE},
                 ITEM,
                 Align::Left,
                 "no line under Wine"},
        LineCase{"wider15", {widened(LINE, 0, 3)}, ITEM, Align::Left, nullptr},
        LineCase{"wider20", {widened(LINE, 0, 4)}, ITEM, Align::Left, "widths"},
        LineCase{
            "narrower20", {widened(LINE, 0, -4)}, ITEM, Align::Left, "widths"},
        // A centred score in a wider face: its middle is where it belongs,
        // its left end is not.
        LineCase{"centredWider",
                 {widened(LINE, 3, 0)},
                 ITEM,
                 Align::Centre,
                 nullptr},
        LineCase{"centredWiderByItsLeft",
                 {widened(LINE, 3, 0)},
                 ITEM,
                 Align::Left,
                 "apart across"},
        LineCase{"shiftedScore",
                 {moved(LINE, 3, 0)},
                 ITEM,
                 Align::Centre,
                 "apart across"},
        LineCase{
            "rightEnd", {widened(LINE, 3, 0)}, ITEM, Align::Right, nullptr},
        // In a box the other side places elsewhere: measured within it.
        LineCase{"inItsOwnBox",
                 {moved(LINE, 7, 4)},
                 moved(ITEM, 7, 4),
                 Align::Left,
                 nullptr},
        LineCase{"inItsOwnBoxShifted",
                 {moved(LINE, 7, 4)},
                 moved(ITEM, 4, 4),
                 Align::Left,
                 "apart across"},
        // A margin of the desktop's own, 4 px narrower, said by the rule.
        LineCase{
            "marginSaid", {moved(LINE, -4, 0)}, ITEM, Align::Left, nullptr, -4},
        LineCase{"marginSaidAndShifted",
                 {moved(LINE, -1, 0)},
                 ITEM,
                 Align::Left,
                 "apart across",
                 -4},
        // Centred in a bar taller than the device's.
        LineCase{"inATallerBar",
                 {moved(LINE, 0, 3)},
                 Area{10, 0, 50, 30},
                 Align::Left,
                 nullptr},
        LineCase{"offTheMiddleOfATallerBar",
                 {moved(LINE, 0, 7)},
                 Area{10, 0, 50, 30},
                 Align::Left,
                 "apart down"}),
    [](const ::testing::TestParamInfo<LineCase> &info) {
      return std::string(info.param.name);
    });

TEST(LineComparisonTest, ALineMissingOnTheDeviceIsTold) {
  const Picture wine = drawn({LINE});
  const Picture device = drawn({EDGE});
  EXPECT_NE(lineDifference({wine, ITEM, isInk}, {device, ITEM, isInk})
                .find("no line on the device"),
            std::string::npos);
}

TEST(LineComparisonTest, InkIsCountedInTheItemAreaOnly) {
  const Area box = lineBox({drawn({LINE, EDGE}), ITEM, isInk});
  EXPECT_EQ(box.left, LINE.left);
  EXPECT_EQ(box.top, LINE.top);
  EXPECT_EQ(box.right, LINE.right);
  EXPECT_EQ(box.bottom, LINE.bottom);
}

// A pop-up 60 x 26 whose bottom right is on the bar's top at the right.
constexpr Area POPUP = {180, 242, 240, 268};

struct BoxCase {
  const char *name;
  Area wine;
  BoxRule rule;
  const char *told;
};
void PrintTo(const BoxCase &c, std::ostream *os) { *os << c.name; }

class BoxComparison : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxComparison, TellsAWrongSizeOrPlace) {
  const BoxCase &c = GetParam();
  const std::string why = boxDifference(c.wine, POPUP, c.rule);
  if (c.told) {
    EXPECT_NE(why.find(c.told), std::string::npos) << why;
  } else {
    EXPECT_EQ(why, "");
  }
}

constexpr BoxRule BY_BOTTOM_RIGHT = {Corner::BottomRight, 2, 2, true};
constexpr BoxRule SIZES_ONLY = {Corner::TopLeft, 2, 2, false};
// The desktop's menu form against the handset's: sizes within 8 px.
constexpr BoxRule MENU_FORM = {Corner::BottomRight, 2, 8, true};

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxComparison,
    ::testing::Values(
        BoxCase{"same", POPUP, BY_BOTTOM_RIGHT, nullptr},
        BoxCase{"twoTaller", {180, 240, 240, 268}, BY_BOTTOM_RIGHT, nullptr},
        BoxCase{"fourTaller", {180, 238, 240, 268}, BY_BOTTOM_RIGHT, "sizes"},
        BoxCase{"fourNarrower", {184, 242, 240, 268}, BY_BOTTOM_RIGHT, "sizes"},
        BoxCase{"threeLeft", {177, 242, 237, 268}, BY_BOTTOM_RIGHT, "placed"},
        BoxCase{"threeUp", {180, 239, 240, 265}, BY_BOTTOM_RIGHT, "placed"},
        BoxCase{
            "threeUpByItsTopLeft", {180, 239, 240, 265}, BoxRule{}, "placed"},
        BoxCase{"elsewhereSizesOnly", {20, 40, 80, 66}, SIZES_ONLY, nullptr},
        BoxCase{"elsewhereWrongSize", {20, 40, 90, 66}, SIZES_ONLY, "sizes"},
        BoxCase{"none", Area{}, SIZES_ONLY, "no box under Wine"},
        BoxCase{"menuFormNarrower", {188, 246, 240, 268}, MENU_FORM, nullptr},
        BoxCase{
            "menuFormTwiceAsWide", {120, 242, 240, 268}, MENU_FORM, "sizes"},
        BoxCase{
            "menuFormTwoItemsHigh", {180, 216, 240, 268}, MENU_FORM, "sizes"}),
    [](const ::testing::TestParamInfo<BoxCase> &info) {
      return std::string(info.param.name);
    });

} // namespace
} // namespace fidelity
