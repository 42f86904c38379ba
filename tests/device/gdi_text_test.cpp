// DrawTextW and the fonts: ink stays inside its rectangle, measuring
// matches drawing, alignment puts the ink where it belongs, prefixes,
// breaks, and the platform's rules for vertical placement and results.
#include "gdi_support.h"

#include "platform/device/device.h"
#include "platform/gdi/font_face.h"
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <climits>

namespace gdi_test {
namespace {

const COLORREF INK = RGB(0, 0, 128);

// The box starts inside out, so the first pixel found sets all four sides. Without ink it stays
// that way and the centres mean nothing, so look at count before using them.
struct Ink {
  int count = 0;
  RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN}; // right, bottom exclusive
  int outside = 0;                              // pixels outside 'within'
  double centreX() const { return (box.left + box.right) / 2.0; }
  double centreY() const { return (box.top + box.bottom) / 2.0; }
};

// Scans the whole canvas for pixels of exactly the ink colour; a blended shade would not count.
// The default rectangle takes in everything, which leaves outside at 0.
Ink inkOf(const Canvas &canvas,
          const RECT &within = {INT_MIN, INT_MIN, INT_MAX, INT_MAX}) {
  Ink ink;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      if (GetPixel(canvas.dc(), x, y) != INK)
        continue;
      ++ink.count;
      ink.box.left = std::min<LONG>(ink.box.left, x);
      ink.box.top = std::min<LONG>(ink.box.top, y);
      // One past the pixel, because right and bottom are exclusive: a lone pixel at x = 4 gives
      // left 4 and right 5.
      ink.box.right = std::max<LONG>(ink.box.right, x + 1);
      ink.box.bottom = std::max<LONG>(ink.box.bottom, y + 1);
      // Pixels outside the rectangle are counted here but still widen the box, so the box
      // describes all the ink.
      if (x < within.left || x >= within.right || y < within.top ||
          y >= within.bottom)
        ++ink.outside;
    }
  return ink;
}

// A white canvas whose DC draws ink-coloured text on a transparent
// background.
class TextTest : public GdiTest {
protected:
  // The device has to run before the canvas can get its DC and bitmap.
  void SetUp() override {
    GdiTest::SetUp();
    canvas_ = std::make_unique<Canvas>(160, 80);
    canvas_->paint(WHITE);
    SetTextColor(dc(), INK);
    SetBkMode(dc(), TRANSPARENT);
  }
  void TearDown() override {
    // The canvas frees its handles through the device, so it must go before the base class stops
    // it.
    canvas_.reset();
    GdiTest::TearDown();
  }
  HDC dc() const { return canvas_->dc(); }
  Canvas &canvas() { return *canvas_; }
  // Measured on each call with the font now selected, so a value kept from before a font change is
  // out of date.
  int lineHeight() {
    SIZE s{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc(), L"x", 1, &s));
    return s.cy;
  }
  // Takes the rectangle by value and returns the copy that DT_CALCRECT has rewritten; the caller's
  // own stays as it was. With the default rectangle at 0, 0 the right and bottom are the text's
  // width and height.
  RECT measure(const wchar_t *text, UINT format, RECT r = {0, 0, 160, 80}) {
    DrawTextW(dc(), text, -1, &r, format | DT_CALCRECT);
    return r;
  }
  std::unique_ptr<Canvas> canvas_;
};

TEST_F(TextTest, TheSystemFontIsASansFaceAtTheHandsetSize) {
  device::gdi::FontFace &face = device::Device::get().gdi().systemFont();
  ASSERT_TRUE(face.hasFace()) << "the machine has a scalable sans face";
  EXPECT_EQ(face.pixelSize(), 12);
  EXPECT_GE(lineHeight(), 13);
  EXPECT_LE(lineHeight(), 16);
  EXPECT_GE(face.averageCharWidth(), 5);
  EXPECT_LE(face.averageCharWidth(), 8);
}

TEST_F(TextTest, DrawsInsideItsRectangleOnly) {
  RECT r{20, 10, 120, 40};
  int result = DrawTextW(dc(), L"Hello, world", -1, &r, 0);
  EXPECT_EQ(result, lineHeight());
  Ink ink = inkOf(canvas(), r);
  EXPECT_GT(ink.count, 30);
  EXPECT_EQ(ink.outside, 0);
  EXPECT_LE(ink.box.left, r.left + 2) << "starts at the left edge";
  EXPECT_LE(ink.box.top, r.top + 4) << "starts at the top";
}

TEST_F(TextTest, IsClippedToARectangleSmallerThanTheText) {
  // Only 7 pixels high, while the shortest line allowed above is 13.
  RECT r{10, 10, 40, 17}; // narrower than the text, half a line high
  DrawTextW(dc(), L"Clipped text", -1, &r, 0);
  Ink ink = inkOf(canvas(), r);
  EXPECT_GT(ink.count, 0);
  EXPECT_EQ(ink.outside, 0);

  canvas().paint(WHITE);
  DrawTextW(dc(), L"Clipped text", -1, &r, DT_NOCLIP);
  // The same text and rectangle now leave ink outside, which proves that the clipping above had
  // something to cut.
  EXPECT_GT(inkOf(canvas(), r).outside, 0) << "DT_NOCLIP draws it all";
}

// Glyphs wholly inside the clip and glyphs the clip cuts are drawn by
// different paths: text clipped by its rectangle must leave exactly the
// unclipped text's ink inside that rectangle, pixel for pixel, on a 32-bit
// and a 24-bit surface. The text starts at the rectangle's corner either
// way, so only the right and bottom edges cut.
TEST_F(TextTest, AClipLeavesExactlyTheUnclippedInkInside) {
  const wchar_t *text = L"Score: 1234 Wg";
  const RECT all{4, 4, 156, 36};
  const RECT clips[] = {
      {4, 4, 61, 36}, // through a glyph on the right, whole ones before it
      {4, 4, 61, 11}, // and through every glyph's rows
      {4, 4, 7, 36},  // the first glyph's first columns only
  };
  for (int bits : {32, 24}) {
    Canvas whole(160, 40, bits, Canvas::Kind::Dib);
    whole.paint(WHITE);
    SetTextColor(whole.dc(), INK);
    SetBkMode(whole.dc(), TRANSPARENT);
    RECT r = all;
    DrawTextW(whole.dc(), text, -1, &r, DT_SINGLELINE);
    for (const RECT &clip : clips) {
      Canvas cut(160, 40, bits, Canvas::Kind::Dib);
      cut.paint(WHITE);
      SetTextColor(cut.dc(), INK);
      SetBkMode(cut.dc(), TRANSPARENT);
      RECT c = clip;
      DrawTextW(cut.dc(), text, -1, &c, DT_SINGLELINE);
      int inkInside = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x) {
          bool inside = x >= clip.left && x < clip.right && y >= clip.top &&
                        y < clip.bottom;
          COLORREF expected = inside ? GetPixel(whole.dc(), x, y) : WHITE;
          ASSERT_EQ(GetPixel(cut.dc(), x, y), expected)
              << bits << " bits, clip right " << clip.right << " bottom "
              << clip.bottom << ", pixel " << x << ", " << y;
          inkInside += inside && expected == INK;
        }
      EXPECT_GT(inkInside, 0) << bits << " bits, clip right " << clip.right;
    }
  }
}

TEST_F(TextTest, MeasuringMatchesWhatIsDrawn) {
  const wchar_t *texts[] = {L"W", L"Score: 120", L"one\ntwo lines",
                            L"Mixed Case gjpqy"};
  for (const wchar_t *text : texts) {
    canvas().paint(WHITE);
    RECT calc = measure(text, 0, RECT{5, 7, 150, 70});
    EXPECT_EQ(calc.left, 5);
    EXPECT_EQ(calc.top, 7);
    EXPECT_EQ(inkOf(canvas()).count, 0) << "DT_CALCRECT draws nothing";

    RECT r{5, 7, 150, 70};
    int height = DrawTextW(dc(), text, -1, &r, 0);
    EXPECT_EQ(height, calc.bottom - calc.top);
    // Checked against the measured box and not the rectangle passed in, so a measurement that came
    // out too small fails here.
    Ink ink = inkOf(canvas(), calc);
    EXPECT_EQ(ink.outside, 0) << "ink beyond the measured box";
    // The two slacks allow for blank space after the last letter and under letters without a
    // descender, while still catching a box that is much too large.
    EXPECT_GE(ink.box.right, calc.right - 3) << "box far wider than the ink";
    EXPECT_GE(ink.box.bottom, calc.bottom - 6) << "box far taller than ink";
  }
  RECT two = measure(L"a\nb", 0), one = measure(L"a", 0);
  EXPECT_EQ(two.bottom, 2 * one.bottom);
  EXPECT_EQ(one.bottom, lineHeight());
}

TEST_F(TextTest, ExtentMatchesTheMeasuredWidth) {
  SIZE s{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc(), L"Hello", 5, &s));
  RECT calc = measure(L"Hello", DT_SINGLELINE);
  EXPECT_EQ(s.cx, calc.right);
  EXPECT_EQ(s.cy, calc.bottom);
  EXPECT_GT(s.cx, 20);
  SIZE three{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc(), L"Hello", 3, &three));
  EXPECT_LT(three.cx, s.cx) << "only the counted characters";
  // A negative count is refused here; it does not mean "up to the terminator" as it does for
  // DrawTextW.
  EXPECT_FALSE(GetTextExtentPoint32W(dc(), L"Hello", -1, &s));
  EXPECT_FALSE(GetTextExtentPoint32W(dc(), L"Hello", 5, nullptr));
}

// One set of format flags and where the ink should land, as fractions of the free space in the
// rectangle.
struct AlignCase {
  const char *name;
  UINT format;
  double wantX; // 0 left, 0.5 centre, 1 right of the rectangle
  double wantY; // 0 top, 0.5 middle, 1 bottom
};
// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const AlignCase &c, std::ostream *os) { *os << c.name; }

class TextAlignment : public TextTest,
                      public ::testing::WithParamInterface<AlignCase> {};

// The ink's box sits where the flags put it, within a few pixels (the ink
// of a line is smaller than its box).
TEST_P(TextAlignment, PutsTheInkWhereTheFlagsSay) {
  const AlignCase &c = GetParam();
  RECT r{10, 5, 150, 75};
  DrawTextW(dc(), L"Score", -1, &r, c.format);
  Ink ink = inkOf(canvas(), r);
  ASSERT_GT(ink.count, 0);
  EXPECT_EQ(ink.outside, 0);
  int lh = lineHeight();
  double width = ink.box.right - ink.box.left;
  // The free width is shared out by wantX. With ink 30 wide in the 140 wide rectangle, 0.5 gives
  // 10 + 55 + 15 = 80, the middle, and 1 gives 135, so that the ink ends at 150.
  double expectX = r.left + c.wantX * (r.right - r.left - width) + width / 2;
  // Vertically the line's box is placed, not the ink. With a line of 14, wantY = 1 gives 5 + 7 +
  // 56 = 68, the centre of a box that ends at the bottom edge, 75.
  double expectY = r.top + lh / 2.0 + c.wantY * (r.bottom - r.top - lh);
  EXPECT_NEAR(ink.centreX(), expectX, 2.0);
  // The tolerance grows with the line height, as the ink of "Score" is not centred within its line
  // box.
  EXPECT_NEAR(ink.centreY(), expectY, lh / 4.0 + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextAlignment,
    ::testing::Values(
        AlignCase{"topLeft", 0, 0, 0}, AlignCase{"centre", DT_CENTER, 0.5, 0},
        AlignCase{"right", DT_RIGHT, 1, 0},
        AlignCase{"singleVcentre", DT_SINGLELINE | DT_VCENTER, 0, 0.5},
        AlignCase{"singleCentred", DT_SINGLELINE | DT_CENTER | DT_VCENTER, 0.5,
                  0.5},
        AlignCase{"singleBottomRight", DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 1,
                  1},
        // Without DT_SINGLELINE the platform places no text vertically.
        AlignCase{"vcentreNeedsSingleLine", DT_CENTER | DT_VCENTER, 0.5, 0},
        AlignCase{"bottomNeedsSingleLine", DT_BOTTOM, 0, 0}),
    [](const ::testing::TestParamInfo<AlignCase> &info) {
      // The name becomes part of the test's name, so it must be unique in its list and made of
      // letters and digits.
      return std::string(info.param.name);
    });

// The result of DrawTextW and the rectangle DT_CALCRECT leaves, as the
// platform documents them: the height of the text; with a single line
// placed by DT_VCENTER or DT_BOTTOM, the offset from the rectangle's top
// to the text's bottom. Sizes are in line heights (h) and the rectangle is
// 40 pixels high from y = 20.
enum class Placed { AtTop, Centred, AtBottom };
struct ResultCase {
  const char *name;
  const wchar_t *text;
  UINT format;
  int lines;         // the result is lines * h, from where the text starts:
  Placed placed;     // the top, half the spare (40 - h) down, or 40 - h down
  bool measuredWide; // DT_CALCRECT: right = left + the text's width
};
void PrintTo(const ResultCase &c, std::ostream *os) { *os << c.name; }

class TextResults : public TextTest,
                    public ::testing::WithParamInterface<ResultCase> {};

TEST_P(TextResults, AreTheHeightOrTheOffsetToTheTextsBottom) {
  const ResultCase &c = GetParam();
  const int h = lineHeight();
  const int start = c.placed == Placed::AtTop     ? 0
                    : c.placed == Placed::Centred ? (40 - h) / 2
                                                  : 40 - h;
  const int want = start + c.lines * h;
  RECT r{10, 20, 150, 60};
  EXPECT_EQ(DrawTextW(dc(), c.text, -1, &r, c.format), want);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.left, 10);
  if (c.format & DT_CALCRECT) {
    EXPECT_EQ(r.bottom, 20 + want) << "the measured bottom is the text's";
    SIZE s{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc(), c.text, 2, &s));
    if (c.measuredWide) {
      EXPECT_EQ(r.right, 10 + s.cx);
    }
  } else {
    EXPECT_EQ(r.bottom, 60) << "drawing leaves the rectangle";
    EXPECT_EQ(r.right, 150);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextResults,
    ::testing::Values(
        ResultCase{"plain", L"Ab", 0, 1, Placed::AtTop, false},
        ResultCase{"vcentreAlone", L"Ab", DT_VCENTER, 1, Placed::AtTop, false},
        ResultCase{"bottomAlone", L"Ab", DT_BOTTOM, 1, Placed::AtTop, false},
        ResultCase{"single", L"Ab", DT_SINGLELINE, 1, Placed::AtTop, false},
        ResultCase{"singleVcentre", L"Ab", DT_SINGLELINE | DT_VCENTER, 1,
                   Placed::Centred, false},
        ResultCase{"singleVcentreNoclip", L"Ab",
                   DT_SINGLELINE | DT_VCENTER | DT_NOCLIP, 1, Placed::Centred,
                   false},
        ResultCase{"singleBottom", L"Ab", DT_SINGLELINE | DT_BOTTOM, 1,
                   Placed::AtBottom, false},
        ResultCase{"twoLines", L"A\nb", 0, 2, Placed::AtTop, false},
        ResultCase{"twoLinesVcentre", L"A\nb", DT_VCENTER, 2, Placed::AtTop,
                   false},
        ResultCase{"twoLinesSingleBottom", L"A\nb", DT_SINGLELINE | DT_BOTTOM,
                   1, Placed::AtBottom, false},
        ResultCase{"calc", L"Ab", DT_CALCRECT, 1, Placed::AtTop, true},
        ResultCase{"calcVcentreAlone", L"Ab", DT_CALCRECT | DT_VCENTER, 1,
                   Placed::AtTop, true},
        ResultCase{"calcBottomAlone", L"Ab", DT_CALCRECT | DT_BOTTOM, 1,
                   Placed::AtTop, true},
        ResultCase{"calcSingle", L"Ab", DT_CALCRECT | DT_SINGLELINE, 1,
                   Placed::AtTop, true},
        ResultCase{"calcSingleVcentre", L"Ab",
                   DT_CALCRECT | DT_SINGLELINE | DT_VCENTER, 1, Placed::Centred,
                   true},
        ResultCase{"calcSingleBottom", L"Ab",
                   DT_CALCRECT | DT_SINGLELINE | DT_BOTTOM, 1, Placed::AtBottom,
                   true},
        ResultCase{"calcTwoLines", L"A\nb", DT_CALCRECT, 2, Placed::AtTop,
                   false},
        // Measuring keeps the left edge whatever the horizontal alignment.
        ResultCase{"calcCentre", L"Ab", DT_CALCRECT | DT_CENTER, 1,
                   Placed::AtTop, true},
        ResultCase{"calcRight", L"Ab", DT_CALCRECT | DT_RIGHT, 1, Placed::AtTop,
                   true},
        ResultCase{"calcSingleCentred", L"Ab",
                   DT_CALCRECT | DT_SINGLELINE | DT_CENTER | DT_VCENTER, 1,
                   Placed::Centred, true},
        ResultCase{"singleBottomNoclip", L"Ab",
                   DT_SINGLELINE | DT_BOTTOM | DT_NOCLIP, 1, Placed::AtBottom,
                   false},
        ResultCase{"calcSingleBottomWordBreak", L"Ab",
                   DT_CALCRECT | DT_SINGLELINE | DT_BOTTOM | DT_WORDBREAK, 1,
                   Placed::AtBottom, true},
        ResultCase{"calcWordBreak", L"Ab", DT_CALCRECT | DT_WORDBREAK, 1,
                   Placed::AtTop, true}),
    [](const ::testing::TestParamInfo<ResultCase> &info) {
      return std::string(info.param.name);
    });

// Vertical placement is DT_SINGLELINE's alone: without it a line that
// could be centred still starts at the top, as on the platform.
TEST_F(TextTest, VerticalPlacementOnlyWithSingleLine) {
  RECT r{0, 0, 160, 80};
  DrawTextW(dc(), L"42", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  Ink single = inkOf(canvas());
  // The rectangle is 80 high and a line at most 16, so a centred line starts at about 32 or lower,
  // and its ink no higher than that.
  EXPECT_GT(single.box.top, 25) << "really centred";
  canvas().paint(WHITE);
  DrawTextW(dc(), L"42", -1, &r, DT_CENTER);
  Ink top = inkOf(canvas());
  canvas().paint(WHITE);
  DrawTextW(dc(), L"42", -1, &r, DT_CENTER | DT_VCENTER);
  Ink alone = inkOf(canvas());
  EXPECT_EQ(alone.count, top.count);
  EXPECT_EQ(alone.box.top, top.box.top) << "DT_VCENTER alone stays on top";
  // The horizontal centring still works without DT_SINGLELINE; only the vertical flag is ignored.
  EXPECT_EQ(alone.box.left, single.box.left);
  EXPECT_LT(alone.box.top, 6);
}

// A centred line goes down by half the spare height (the rectangle's less
// the line's), the half cut towards zero, whatever the parity of either
// height: its ink, the result and the measured bottom all move by that.
// A negative spare is a rectangle lower than the line, which sticks out.
struct CentreCase {
  const char *name;
  int spare;  // the rectangle's height less the line's
  int offset; // where the line's top goes below the rectangle's
};
void PrintTo(const CentreCase &c, std::ostream *os) { *os << c.name; }

class TextCentring : public TextTest,
                     public ::testing::WithParamInterface<CentreCase> {};

TEST_P(TextCentring, PutsTheLineHalfTheSpareDown) {
  const CentreCase &c = GetParam();
  const int h = lineHeight();
  RECT top{10, 30, 150, 30 + h + c.spare};
  DrawTextW(dc(), L"Ab", -1, &top, DT_SINGLELINE | DT_NOCLIP);
  const Ink atTop = inkOf(canvas());
  canvas().paint(WHITE);
  RECT r = top;
  EXPECT_EQ(
      DrawTextW(dc(), L"Ab", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP),
      c.offset + h)
      << "from the rectangle's top to the text's bottom";
  const Ink centred = inkOf(canvas());
  ASSERT_GT(centred.count, 0);
  EXPECT_EQ(centred.box.top - atTop.box.top, c.offset);
  EXPECT_EQ(centred.box.left, atTop.box.left);
  RECT measured = top;
  DrawTextW(dc(), L"Ab", -1, &measured,
            DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
  EXPECT_EQ(measured.bottom, top.top + c.offset + h);
}

INSTANTIATE_TEST_SUITE_P(
    Parities, TextCentring,
    ::testing::Values(CentreCase{"spareEven", 28, 14},
                      CentreCase{"spareOdd", 27, 13},
                      CentreCase{"spareOne", 1, 0}, CentreCase{"none", 0, 0},
                      CentreCase{"lowerByOne", -1, 0},
                      CentreCase{"lowerByTwo", -2, -1},
                      CentreCase{"lowerByThree", -3, -1},
                      CentreCase{"lowerByEleven", -11, -5}),
    [](const ::testing::TestParamInfo<CentreCase> &info) {
      return std::string(info.param.name);
    });

TEST_F(TextTest, EmptyTextDrawsNothing) {
  SIZE s{5, 5};
  EXPECT_TRUE(GetTextExtentPoint32W(dc(), L"", 0, &s));
  EXPECT_EQ(s.cx, 0);
  EXPECT_EQ(s.cy, 0) << "an empty text is 0 x 0";
  EXPECT_TRUE(GetTextExtentPoint32W(dc(), L"abc", 0, &s));
  EXPECT_EQ(s.cy, 0);
  RECT r{0, 0, 160, 80};
  // The background is given the ink colour, so a line box filled by mistake would be counted as
  // ink below.
  SetBkMode(dc(), OPAQUE);
  SetBkColor(dc(), INK);
  // The height drawn is 0, which is given as 1.
  EXPECT_EQ(DrawTextW(dc(), L"", -1, &r, 0), 1);
  EXPECT_EQ(DrawTextW(dc(), L"abc", 0, &r, DT_SINGLELINE), 1);
  // A null text is accepted when the count is 0. With a count of 3, further down, it fails and
  // returns 0, which differs from the 1 of an empty text.
  EXPECT_EQ(DrawTextW(dc(), nullptr, 0, &r, 0), 1);
  EXPECT_EQ(inkOf(canvas()).count, 0);
  RECT calc{3, 4, 100, 100};
  DrawTextW(dc(), L"", -1, &calc, DT_CALCRECT);
  // The rectangle shrinks to its own top left corner, so the result has no width and no height.
  EXPECT_EQ(calc.right, 3);
  EXPECT_EQ(calc.bottom, 4);
  EXPECT_EQ(DrawTextW(dc(), nullptr, 3, &r, 0), 0);
  EXPECT_EQ(DrawTextW(dc(), L"abc", 3, nullptr, 0), 0);
}

TEST_F(TextTest, OpaqueFillsEachLineBoxWithTheBackgroundColour) {
  const COLORREF BACK = RGB(0, 200, 0);
  SetBkMode(dc(), OPAQUE);
  SetBkColor(dc(), BACK);
  RECT r{10, 10, 150, 70};
  DrawTextW(dc(), L"ab\nlonger line", -1, &r, 0);
  // Each line is measured by itself, because the fill is only as wide as its own line; the box of
  // both together would count the blank space after "ab".
  RECT a = measure(L"ab", 0), b = measure(L"longer line", 0);
  int lh = lineHeight();
  int boxes = (a.right - a.left) * lh + (b.right - b.left) * lh;
  // Every pixel of a line box is either background or ink, so the two counts add up to the area of
  // both boxes. A blended shade would make the sum too small.
  EXPECT_EQ(canvas().count(BACK) + inkOf(canvas()).count, boxes);
  EXPECT_EQ(GetPixel(dc(), 10 + a.right, 10), WHITE) << "past line one";
  EXPECT_EQ(GetPixel(dc(), 10, 10 + 2 * lh), WHITE) << "below line two";
}

TEST_F(TextTest, LineBreaksStartNewLines) {
  int lh = lineHeight();
  RECT r{0, 0, 160, 80};
  EXPECT_EQ(DrawTextW(dc(), L"a\nb\r\nc", -1, &r, DT_CALCRECT), 3 * lh);
  // DT_CALCRECT has rewritten the rectangle, so it is set again before each measurement.
  r = {0, 0, 160, 80};
  EXPECT_EQ(DrawTextW(dc(), L"a\n\nb", -1, &r, DT_CALCRECT), 3 * lh)
      << "an empty line between";
  r = {0, 0, 160, 80};
  EXPECT_EQ(DrawTextW(dc(), L"a\nb", -1, &r, DT_CALCRECT | DT_SINGLELINE), lh);
  r = {0, 0, 160, 80};
  EXPECT_EQ(DrawTextW(dc(), L"ab\n", -1, &r, DT_CALCRECT), lh)
      << "a break at the end starts no line";
}

TEST_F(TextTest, WordBreakWrapsAtSpacesAndInsideLongWords) {
  int lh = lineHeight();
  RECT word = measure(L"wrap", 0);
  // The 4 spare pixels are not enough for a space and a second word, which forces one word on each
  // line.
  int width = word.right + 4; // room for one word a line
  RECT r{0, 0, width, 80};
  EXPECT_EQ(
      DrawTextW(dc(), L"wrap wrap wrap", -1, &r, DT_WORDBREAK | DT_CALCRECT),
      3 * lh);
  EXPECT_LE(r.right, width);

  canvas().paint(WHITE);
  RECT box{0, 0, width, 80};
  DrawTextW(dc(), L"wrap wrap wrap", -1, &box, DT_WORDBREAK);
  Ink ink = inkOf(canvas(), box);
  EXPECT_EQ(ink.outside, 0);
  EXPECT_GT(ink.box.bottom, 2 * lh) << "the third line is drawn";

  // A word wider than the rectangle is cut, not lost.
  RECT narrow{0, 0, word.right / 2, 80};
  int height =
      DrawTextW(dc(), L"wrapwrap", -1, &narrow, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GE(height, 3 * lh);
  EXPECT_LE(narrow.right, word.right / 2);
}

TEST_F(TextTest, TheFirstLinePastTheBottomIsTheLastDrawn) {
  int lh = lineHeight();
  // The second line starts above the bottom edge and is drawn, partly cut off. The third would
  // start at 2 * lh, below the edge, so the height returned stops at two lines.
  RECT r{0, 0, 160, lh + lh / 2}; // one and a half lines
  int height = DrawTextW(dc(), L"one\ntwo\nthree", -1, &r, 0);
  EXPECT_EQ(height, 2 * lh);
}

TEST_F(TextTest, PrefixesUnderlineAndDisappear) {
  RECT plain = measure(L"File", 0);
  RECT prefixed = measure(L"&File", 0);
  RECT literal = measure(L"&File", DT_NOPREFIX);
  EXPECT_EQ(prefixed.right, plain.right);
  EXPECT_GT(literal.right, plain.right);
  // A doubled ampersand stands for one literal ampersand, so it is as wide as the single one
  // measured with prefixes off.
  EXPECT_EQ(measure(L"a&&b", 0).right, measure(L"a&b", DT_NOPREFIX).right);

  RECT r{10, 10, 150, 70};
  DrawTextW(dc(), L"File", -1, &r, 0);
  Ink without = inkOf(canvas());
  canvas().paint(WHITE);
  DrawTextW(dc(), L"&File", -1, &r, 0);
  Ink with = inkOf(canvas());
  EXPECT_GT(with.count, without.count) << "the F is underlined";
  EXPECT_GE(with.box.bottom, without.box.bottom) << "below the letters";
}

TEST_F(TextTest, TabsExpandOnlyWhenAsked) {
  RECT expanded = measure(L"a\tb", DT_EXPANDTABS);
  RECT kept = measure(L"a\tb", 0);
  RECT none = measure(L"ab", 0);
  // Without DT_EXPANDTABS a tab takes no width at all; with it the b moves on to a tab stop.
  EXPECT_EQ(kept.right, none.right);
  EXPECT_GT(expanded.right, none.right + 20);
}

TEST_F(TextTest, EndEllipsisKeepsTheLineInsideTheRectangle) {
  RECT r{0, 0, 50, 20};
  DrawTextW(dc(), L"A rather long title for the box", -1, &r,
            DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  // The text is far wider than 50 pixels. The upper bound shows that it was shortened, the lower
  // one that something of it remains.
  EXPECT_LE(r.right, 50);
  EXPECT_GT(r.right, 20);
}

TEST_F(TextTest, SelectedFontsChangeTheText) {
  HFONT bold = device::gdi::deviceFont(12, true);
  HFONT big = device::gdi::deviceFont(24, false);
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(device::gdi::deviceFont(12, true), bold) << "one handle a face";
  RECT r{0, 0, 160, 80};
  DrawTextW(dc(), L"Menu", -1, &r, 0);
  Ink regular = inkOf(canvas());

  canvas().paint(WHITE);
  EXPECT_EQ(SelectObject(dc(), bold), GetStockObject(SYSTEM_FONT));
  DrawTextW(dc(), L"Menu", -1, &r, 0);
  EXPECT_GT(inkOf(canvas()).count, regular.count) << "bold has more ink";

  EXPECT_EQ(SelectObject(dc(), big), bold);
  int lh = lineHeight();
  EXPECT_GE(lh, 26);
  EXPECT_LE(lh, 32);
  EXPECT_TRUE(DeleteObject(big)) << "a device font stays, like a stock one";
  EXPECT_EQ(lineHeight(), lh);
  SelectObject(dc(), GetStockObject(SYSTEM_FONT));
}

TEST_F(TextTest, TextOnAMonochromeBitmap) {
  // This canvas has a DC of its own, so the fixture's ink colour does not apply. The text comes
  // out in a new DC's default black, which a 1-bit bitmap can hold.
  Canvas mono(60, 20, 1);
  mono.paint(WHITE);
  SetBkMode(mono.dc(), TRANSPARENT);
  RECT r{0, 0, 60, 20};
  DrawTextW(mono.dc(), L"ink", -1, &r, 0);
  EXPECT_GT(mono.count(RGB(0, 0, 0)), 10);
}

// On VGA-class screens the bars are twice as tall, and so is the text.
TEST(SystemFontSize, DoublesWithTheTallBars) {
  device::Options options;
  options.screenWidth = 480;
  options.screenHeight = 640;
  device::startup::start(options);
  EXPECT_EQ(device::Device::get().gdi().systemFont().pixelSize(), 24);
  HDC dc = CreateCompatibleDC(nullptr);
  SIZE s{};
  EXPECT_TRUE(GetTextExtentPoint32W(dc, L"x", 1, &s));
  EXPECT_GE(s.cy, 26);
  EXPECT_LE(s.cy, 32);
  DeleteDC(dc);
  device::startup::stop();
}

} // namespace
} // namespace gdi_test
