// FillRect edges and brushes, and single pixels, on tiny bitmaps checked
// pixel by pixel.
#include "gdi_support.h"

#include <climits>

namespace gdi_test {
namespace {

// The letters used by the expected pictures in this file; tests with other colours build a legend
// of their own.
const Legend LEGEND = {{'.', BLACK}, {'#', WHITE}};

struct FillCase {
  const char *name;
  RECT rect;
  // One string for each of the three rows, top row first, with one character for each of the four
  // columns.
  std::vector<std::string> expected;
};
void PrintTo(const FillCase &c, std::ostream *os) { *os << c.name; }

class FillRectEdges : public GdiTest,
                      public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillRectEdges, FillsLeftAndTopButNotRightAndBottom) {
  const FillCase &c = GetParam();
  Canvas canvas(4, 3);
  EXPECT_EQ(canvas.count(BLACK), 12) << "a new bitmap starts black";
  // The result must be nonzero for empty, inverted and fully clipped rectangles too; painting
  // nothing is still success.
  EXPECT_NE(FillRect(canvas.dc(), &c.rect,
                     static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))),
            0);
  EXPECT_PICTURE(canvas, LEGEND, c.expected);
}

// An inverted rectangle counts as empty and is not turned round: {3, 2, 1, 0} paints nothing. In
// "wholeRange" right minus left does not fit an int, so the edges have to be clipped to the bitmap
// before a width is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillRectEdges,
    ::testing::Values(
        FillCase{"whole", {0, 0, 4, 3}, {"####", "####", "####"}},
        FillCase{"onePixel", {1, 1, 2, 2}, {"....", ".#..", "...."}},
        FillCase{"corner", {0, 0, 2, 2}, {"##..", "##..", "...."}},
        FillCase{"lastPixel", {3, 2, 4, 3}, {"....", "....", "...#"}},
        FillCase{"emptyWidth", {1, 0, 1, 3}, {"....", "....", "...."}},
        FillCase{"emptyHeight", {0, 1, 4, 1}, {"....", "....", "...."}},
        FillCase{"inverted", {3, 2, 1, 0}, {"....", "....", "...."}},
        FillCase{"invertedWidth", {3, 0, 1, 3}, {"....", "....", "...."}},
        FillCase{"overLeftTop", {-2, -1, 2, 1}, {"##..", "....", "...."}},
        FillCase{"overRightBottom", {3, 2, 10, 10}, {"....", "....", "...#"}},
        FillCase{"beyondRight", {4, 0, 6, 3}, {"....", "....", "...."}},
        FillCase{"beyondBottom", {0, 3, 4, 9}, {"....", "....", "...."}},
        FillCase{"beforeLeftTop", {-5, -5, 0, 0}, {"....", "....", "...."}},
        FillCase{"wholeRange",
                 {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                 {"####", "####", "####"}}),
    [](const ::testing::TestParamInfo<FillCase> &info) {
      return std::string(info.param.name);
    });

using FillRectTest = GdiTest;

TEST_F(FillRectTest, StockBrushesHaveThePlatformColours) {
  const struct {
    int index;
    COLORREF colour;
  } brushes[] = {{WHITE_BRUSH, RGB(255, 255, 255)},
                 {LTGRAY_BRUSH, RGB(0xC0, 0xC0, 0xC0)},
                 {GRAY_BRUSH, RGB(0x80, 0x80, 0x80)},
                 {DKGRAY_BRUSH, RGB(0x40, 0x40, 0x40)},
                 {BLACK_BRUSH, RGB(0, 0, 0)}};
  Canvas canvas(2, 2);
  // A colour that none of the brushes has. Each fill then covers all four pixels, so a brush that
  // painted nothing would leave the previous colour and fail its count.
  canvas.paint(RGB(1, 2, 3));
  RECT all{0, 0, 2, 2};
  for (const auto &b : brushes) {
    FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(b.index)));
    EXPECT_EQ(canvas.count(b.colour), 4) << "stock brush " << b.index;
  }
}

TEST_F(FillRectTest, NullBrushPaintsNothingAndSucceeds) {
  Canvas canvas(3, 3);
  canvas.paint(RGB(9, 8, 7));
  RECT all{0, 0, 3, 3};
  EXPECT_NE(FillRect(canvas.dc(), &all,
                     static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))),
            0);
  EXPECT_EQ(canvas.count(RGB(9, 8, 7)), 9);
}

TEST_F(FillRectTest, SolidBrushKeepsItsColourInEveryFormat) {
  HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
  for (int bits : {24, 32}) {
    Canvas canvas(3, 2, bits, Canvas::Kind::Dib);
    // Starts at column 1, so column 0 stays black and shows that the fill begins at the right byte
    // in both pixel sizes.
    RECT r{1, 0, 3, 2};
    EXPECT_NE(FillRect(canvas.dc(), &r, brush), 0);
    // The row list needs parentheses as well as the legend, since the macro would otherwise split
    // it at its commas.
    EXPECT_PICTURE(canvas, (Legend{{'.', BLACK}, {'g', RGB(10, 200, 30)}}),
                   (std::vector<std::string>{".gg", ".gg"}))
        << bits << " bits";
  }
  EXPECT_TRUE(DeleteObject(brush));
}

// A colour lands on a 1-bit bitmap as the nearer of black and white.
TEST_F(FillRectTest, MonochromeBitmapTakesTheNearerOfBlackAndWhite) {
  Canvas canvas(4, 1, 1);
  // Light grey is 192 in each component, nearer to 255, and dark grey is 64, nearer to 0. This
  // differs from a blit to 1 bit, which compares with the background colour.
  RECT light{0, 0, 2, 1}, dark{2, 0, 4, 1};
  FillRect(canvas.dc(), &light,
           static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  FillRect(canvas.dc(), &dark,
           static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
  EXPECT_PICTURE(canvas, LEGEND, {"##.."});
}

TEST_F(FillRectTest, BadArgumentsFailAndPaintNothing) {
  Canvas canvas(2, 2);
  RECT all{0, 0, 2, 2};
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  // Deleted at once, so the handle value is one that used to be a brush. Using it must fail like a
  // null handle.
  HBRUSH stale = CreateSolidBrush(WHITE);
  DeleteObject(stale);
  EXPECT_EQ(FillRect(canvas.dc(), nullptr, white), 0);
  EXPECT_EQ(FillRect(canvas.dc(), &all, nullptr), 0);
  EXPECT_EQ(FillRect(canvas.dc(), &all, stale), 0);
  // A bitmap handle is no brush.
  EXPECT_EQ(
      FillRect(canvas.dc(), &all, reinterpret_cast<HBRUSH>(canvas.bitmap())),
      0);
  // Counted once after the four refused calls: white from one of them would still be there.
  EXPECT_EQ(canvas.count(BLACK), 4);
}

using PixelTest = GdiTest;

TEST_F(PixelTest, SetPixelWritesOnePixelAndReturnsItsColour) {
  Canvas canvas(3, 3);
  // The returned colour is the one stored. At this depth it equals the one asked for; on a 1-bit
  // bitmap it may not.
  EXPECT_EQ(SetPixel(canvas.dc(), 2, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_PICTURE(canvas, (Legend{{'.', BLACK}, {'x', RGB(1, 2, 3)}}),
                 (std::vector<std::string>{"...", "..x", "..."}));
}

TEST_F(PixelTest, OutsideTheBitmapIsInvalid) {
  Canvas canvas(3, 2);
  // The bitmap is 3 x 2, so (3, 0) and (0, 2) lie just past its edges and (2, 1) is the last pixel
  // inside. The extreme values would turn into some other address if a position were computed
  // before the range check.
  const POINT outside[] = {{-1, 0}, {0, -1},      {3, 0},      {0, 2},
                           {3, 2},  {INT_MIN, 0}, {0, INT_MAX}};
  for (POINT p : outside) {
    EXPECT_EQ(GetPixel(canvas.dc(), p.x, p.y), CLR_INVALID)
        << p.x << "," << p.y;
    EXPECT_EQ(SetPixel(canvas.dc(), p.x, p.y, WHITE), CLR_INVALID)
        << p.x << "," << p.y;
  }
  EXPECT_EQ(canvas.count(BLACK), 6);
  EXPECT_EQ(GetPixel(canvas.dc(), 2, 1), BLACK);
}

TEST_F(PixelTest, MonochromeSetPixelReportsWhatItBecame) {
  Canvas canvas(2, 1, 1);
  // The result is white, not the grey passed in: the call reports the pixel as the bitmap holds
  // it. 200 is nearer to 255, and 60 below is nearer to 0.
  EXPECT_EQ(SetPixel(canvas.dc(), 0, 0, RGB(200, 200, 200)), WHITE);
  EXPECT_EQ(SetPixel(canvas.dc(), 1, 0, RGB(60, 60, 60)), BLACK);
  EXPECT_PICTURE(canvas, LEGEND, {"#."});
}

TEST_F(PixelTest, TwentyFourBitPixelsKeepTheirComponents) {
  Canvas canvas(2, 2, 24, Canvas::Kind::Dib);
  // Three different components, so a swap of red and blue shows. The neighbours to the left and
  // below must stay black, which a write of the wrong width or in the wrong row would spoil.
  SetPixel(canvas.dc(), 1, 0, RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 0), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), BLACK);
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), BLACK);
}

} // namespace
} // namespace gdi_test
