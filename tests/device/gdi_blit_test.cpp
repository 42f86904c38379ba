// BitBlt: clipping at every edge of source and destination, conversions
// between pixel formats, copies within one bitmap, and the raster
// operations without a source.
#include "gdi_support.h"

#include <climits>

namespace gdi_test {
namespace {

// Painted over the destination before a blit, so an untouched pixel can be told from a copied one.
// It differs from the nine values of sourceColour on a 3 x 3 source, whose red runs from 10 to 12,
// and from the black a new bitmap starts with.
const COLORREF SENTINEL = RGB(200, 100, 50);

// Red carries x and green carries y, so a failed comparison shows which source pixel arrived
// instead: (2, 1) gives RGB(12, 21, 32).
COLORREF sourceColour(int x, int y) { return RGB(10 + x, 20 + y, 30 + x * y); }

// The first seven values are the call as made; copied, dx and dy are the result worked out by
// hand, so the test does not repeat the clipping arithmetic it checks. In "offset", destination
// (1, 1) plus (-1, -1) is source (0, 0).
struct BlitCase {
  const char *name;
  int x, y, width, height, sourceX, sourceY;
  RECT copied; // the destination pixels that change (empty: none)
  int dx, dy;  // where each of them comes from: (x + dx, y + dy)
};
// gtest finds this overload through the argument's namespace and prints the case by name in a
// failure instead of dumping the bytes of the struct.
void PrintTo(const BlitCase &c, std::ostream *os) { *os << c.name; }

// A 3 x 3 source of distinct colours onto a 5 x 4 destination: the
// destination pixels whose source pixel lies inside the source change.
class BlitClipping : public GdiTest,
                     public ::testing::WithParamInterface<BlitCase> {};

// The whole destination is compared, not just the copied rectangle, so a pixel written outside it
// fails as surely as one missed inside it.
TEST_P(BlitClipping, ChangesOnlyPixelsWithASourcePixel) {
  const BlitCase &c = GetParam();
  Canvas source(3, 3), dest(5, 4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      SetPixel(source.dc(), x, y, sourceColour(x, y));
  dest.paint(SENTINEL);

  // The call has to report success even where clipping leaves nothing to copy or an extent is
  // zero; being empty is not an error.
  EXPECT_TRUE(BitBlt(dest.dc(), c.x, c.y, c.width, c.height, source.dc(),
                     c.sourceX, c.sourceY, SRCCOPY));

  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      // Left and top belong to the rectangle, right and bottom do not. NONE therefore contains no
      // pixel at all, and its dx and dy are not consulted.
      bool copied = x >= c.copied.left && x < c.copied.right &&
                    y >= c.copied.top && y < c.copied.bottom;
      // In "negativeExtentShifted" the destination corner x = 4 with width -2 covers columns 2 and
      // 3, and the source corner x = 2 covers columns 0 and 1. Destination column 3 thus expects
      // source column 3 - 2 = 1.
      EXPECT_EQ(GetPixel(dest.dc(), x, y),
                copied ? sourceColour(x + c.dx, y + c.dy) : SENTINEL)
          << "pixel " << x << "," << y;
    }
}

// Expected where source and destination do not meet. That includes "farAway", where x + width is
// INT_MAX - 2 + INT_MAX: the sum does not fit an int, so an edge computed in that type would
// overflow instead of falling outside.
const RECT NONE = {0, 0, 0, 0};

// A negative extent reaches back from the corner, in both DCs alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlitClipping,
    ::testing::Values(
        BlitCase{"whole", 0, 0, 3, 3, 0, 0, {0, 0, 3, 3}, 0, 0},
        BlitCase{"offset", 1, 1, 3, 3, 0, 0, {1, 1, 4, 4}, -1, -1},
        BlitCase{"part", 2, 1, 2, 2, 1, 1, {2, 1, 4, 3}, -1, 0},
        BlitCase{"destLeft", -1, 0, 3, 3, 0, 0, {0, 0, 2, 3}, 1, 0},
        BlitCase{"destTop", 0, -2, 3, 3, 0, 0, {0, 0, 3, 1}, 0, 2},
        BlitCase{"destRight", 3, 0, 3, 3, 0, 0, {3, 0, 5, 3}, -3, 0},
        BlitCase{"destBottom", 0, 2, 3, 3, 0, 0, {0, 2, 3, 4}, 0, -2},
        BlitCase{"sourceLeft", 0, 0, 3, 3, -1, 0, {1, 0, 3, 3}, -1, 0},
        BlitCase{"sourceTop", 0, 0, 3, 3, 0, -2, {0, 2, 3, 3}, 0, -2},
        BlitCase{"sourceRight", 0, 0, 3, 3, 2, 0, {0, 0, 1, 3}, 2, 0},
        BlitCase{"sourceBottom", 0, 0, 3, 3, 0, 1, {0, 0, 3, 2}, 0, 1},
        BlitCase{"extentBeyondSource", 1, 0, 5, 4, 0, 0, {1, 0, 4, 3}, -1, 0},
        BlitCase{"everyEdge", -1, -1, 7, 7, -1, -1, {0, 0, 3, 3}, 0, 0},
        BlitCase{"destPastRight", 5, 0, 3, 3, 0, 0, NONE, 0, 0},
        BlitCase{"destPastLeft", -3, 0, 3, 3, 0, 0, NONE, 0, 0},
        BlitCase{"destPastBottom", 0, 4, 3, 3, 0, 0, NONE, 0, 0},
        BlitCase{"sourcePastRight", 0, 0, 3, 3, 3, 0, NONE, 0, 0},
        BlitCase{"sourcePastTop", 0, 0, 3, 3, 0, -3, NONE, 0, 0},
        BlitCase{"zeroWidth", 0, 0, 0, 3, 0, 0, NONE, 0, 0},
        BlitCase{"zeroHeight", 0, 0, 3, 0, 0, 0, NONE, 0, 0},
        BlitCase{"negativeExtent", 3, 3, -2, -2, 3, 3, {1, 1, 3, 3}, 0, 0},
        BlitCase{
            "negativeExtentShifted", 4, 3, -2, -3, 2, 3, {2, 0, 4, 3}, -2, 0},
        BlitCase{"farAway", INT_MAX - 2, INT_MIN, INT_MAX, INT_MAX, INT_MIN,
                 INT_MAX, NONE, 0, 0}),
    [](const ::testing::TestParamInfo<BlitCase> &info) {
      // The name becomes part of the test's own name, so it has to be unique in the table and made
      // of letters, digits and underscores.
      return std::string(info.param.name);
    });

using BlitFormats = GdiTest;

// Every colour survives 32 -> 24 -> 32, across the four-pixel groups the
// fast row copies work in and their tails; the 24-bit rows are bottom-up
// and padded.
TEST_F(BlitFormats, TwentyFourAndThirtyTwoBitsRoundTrip) {
  // Widths 1 to 3 are nothing but a tail, 4, 8 and 16 have none, and the others mix both: 5 is one
  // group and one pixel. The 24-bit padding varies too, from no bytes at width 4 to three at width
  // 5... of a 16-byte row only one is spare, while width 7 leaves three.
  for (int width : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23}) {
    Canvas source(width, 2), middle(width, 2, 24, Canvas::Kind::Dib),
        back(width, 2);
    // RGB keeps the low byte of each component, so red wraps from x = 9 on (271 becomes 15). Blue
    // runs from 40 to 62 without wrapping, which keeps the pixels of a row distinct.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < width; ++x)
        SetPixel(source.dc(), x, y, RGB(x * 30 + 1, y * 100 + 2, x + 40));
    ASSERT_TRUE(
        BitBlt(middle.dc(), 0, 0, width, 2, source.dc(), 0, 0, SRCCOPY));
    ASSERT_TRUE(BitBlt(back.dc(), 0, 0, width, 2, middle.dc(), 0, 0, SRCCOPY));
    const uint8_t *bits = static_cast<const uint8_t *>(middle.bits());
    // Rows are rounded up to a multiple of four bytes: width 5 needs 120 bits, (120 + 31) / 32 is
    // 4, and the row takes 16 bytes though its pixels fill 15.
    int stride = ((width * 24 + 31) / 32) * 4;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < width; ++x) {
        COLORREF c = RGB(x * 30 + 1, y * 100 + 2, x + 40);
        EXPECT_EQ(GetPixel(back.dc(), x, y), c) << width << ": " << x;
        // Memory row 0 is the bottom row, so y = 0 is found one stride in. Reading the bytes
        // directly matters: if both conversions swapped red and blue alike, the round trip alone
        // would still match.
        const uint8_t *p = bits + (1 - y) * stride + x * 3;
        EXPECT_EQ(RGB(p[2], p[1], p[0]), c) << width << ": " << x << "," << y;
      }
  }
}

// Just row 1 is drawn, and row 0 has to arrive black. A copy that ignored the bottom-up order of
// the section would swap the two rows and fail both checks.
TEST_F(BlitFormats, ThirtyTwoBitSectionsCopyExactly) {
  Canvas source(5, 2, 32, Canvas::Kind::Dib), dest(5, 2);
  for (int x = 0; x < 5; ++x)
    SetPixel(source.dc(), x, 1, RGB(x, 255 - x, 7));
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 5, 2, source.dc(), 0, 0, SRCCOPY));
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(GetPixel(dest.dc(), x, 0), BLACK);
    EXPECT_EQ(GetPixel(dest.dc(), x, 1), RGB(x, 255 - x, 7));
  }
}

// From 1 bit: 0 bits take the destination's text colour, 1 bits its
// background colour.
TEST_F(BlitFormats, MonochromeSourceTakesTheDestinationColours) {
  // The same 1-bit picture is copied twice, first to a DC with its default colours and then to one
  // with colours set, so the difference comes from the destination DC alone.
  Canvas mono(4, 1, 1);
  mono.draw({"#..#"}, Legend{{'.', BLACK}, {'#', WHITE}});
  Canvas plain(4, 1), coloured(4, 1, 24, Canvas::Kind::Dib);
  ASSERT_TRUE(BitBlt(plain.dc(), 0, 0, 4, 1, mono.dc(), 0, 0, SRCCOPY));
  // A new DC has black text on a white background, so the picture comes through unchanged. The
  // Legend stands in parentheses because the preprocessor splits macro arguments at commas inside
  // braces.
  EXPECT_PICTURE(plain, (Legend{{'.', BLACK}, {'#', WHITE}}), {"#..#"});

  // The colours are set on the destination DC, as that is where the conversion takes them from.
  // The bits 1 0 0 1 then become background, text, text, background: blue, red, red, blue.
  SetTextColor(coloured.dc(), RGB(255, 0, 0));
  SetBkColor(coloured.dc(), RGB(0, 0, 255));
  ASSERT_TRUE(BitBlt(coloured.dc(), 0, 0, 4, 1, mono.dc(), 0, 0, SRCCOPY));
  EXPECT_PICTURE(coloured,
                 (Legend{{'r', RGB(255, 0, 0)}, {'b', RGB(0, 0, 255)}}),
                 {"brrb"});
}

// To 1 bit: pixels of the source DC's background colour become white, all
// others black.
TEST_F(BlitFormats, ColourToMonochromeMatchesTheSourceBackground) {
  Canvas source(4, 1);
  source.draw({"wgkl"}, Legend{{'w', WHITE},
                               {'g', RGB(0x80, 0x80, 0x80)},
                               {'k', BLACK},
                               {'l', RGB(0xC0, 0xC0, 0xC0)}});
  Canvas mono(4, 1, 1);
  const Legend bw{{'.', BLACK}, {'#', WHITE}};
  // The source DC still has its default white background, so the white pixel alone matches. Light
  // grey turns black although it is nearer to white: the test is equality with the background
  // colour, not brightness.
  ASSERT_TRUE(BitBlt(mono.dc(), 0, 0, 4, 1, source.dc(), 0, 0, SRCCOPY));
  EXPECT_PICTURE(mono, bw, {"#..."});
  // With grey as the background the second pixel is the one that matches, and the white pixel now
  // turns black. The second blit overwrites the whole of mono, so nothing of the first result is
  // left to confuse it.
  SetBkColor(source.dc(), RGB(0x80, 0x80, 0x80));
  ASSERT_TRUE(BitBlt(mono.dc(), 0, 0, 4, 1, source.dc(), 0, 0, SRCCOPY));
  EXPECT_PICTURE(mono, bw, {".#.."});
}

// Source columns 1 to 8 hold ".##..#.#" and land in columns 3 to 10, after three untouched black
// pixels. With eight pixels to a byte the two offsets differ, so the bits have to be shifted and
// carried across a byte boundary.
TEST_F(BlitFormats, MonochromeToMonochromeKeepsBitsAtAnyOffset) {
  Canvas source(11, 1, 1), dest(11, 1, 1);
  const Legend bw{{'.', BLACK}, {'#', WHITE}};
  source.draw({"#.##..#.###"}, bw);
  ASSERT_TRUE(BitBlt(dest.dc(), 3, 0, 8, 1, source.dc(), 1, 0, SRCCOPY));
  EXPECT_PICTURE(dest, bw, {"....##..#.#"});
}

// The shift is the way the picture moves: dx = 1 puts the pixel from column 1 into column 2.
// Positive and negative shifts are both needed, since a copying order that suits one overwrites
// unread pixels in the other.
struct ShiftCase {
  const char *name;
  int bits;
  int dx, dy;
};
void PrintTo(const ShiftCase &c, std::ostream *os) { *os << c.name; }

class OverlappingCopy : public GdiTest,
                        public ::testing::WithParamInterface<ShiftCase> {};

// Copying a bitmap onto itself moved by (dx, dy) reads every source pixel
// as it was before the call.
TEST_P(OverlappingCopy, ReadsTheSourceAsItWas) {
  const ShiftCase &c = GetParam();
  const int W = 9, H = 5;
  // The 24-bit cases run on a DIB section and the 32-bit and 1-bit ones on a compatible bitmap.
  Canvas canvas(W, H, c.bits == 24 ? 24 : c.bits,
                c.bits == 24 ? Canvas::Kind::Dib : Canvas::Kind::Compatible);
  COLORREF before[H][W];
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // The 1-bit pattern is irregular, so a shifted row does not look like the original: row 0 is
      // "#..#.#.#." and row 1 is ".#.#..#.#". In the other depths each pixel has a colour of its
      // own, with no component above 160.
      COLORREF colour = c.bits == 1 ? ((x * 3 + y * 5) % 7 < 3 ? WHITE : BLACK)
                                    : RGB(x * 20, y * 40, x + y);
      SetPixel(canvas.dc(), x, y, colour);
      // Read back from the bitmap instead of keeping colour, so the expectation is what the bitmap
      // really stores at this depth.
      before[y][x] = GetPixel(canvas.dc(), x, y);
    }
  // The inner 7 x 3 pixels are copied, leaving a border of one. For "right32" columns 1 to 7 go to
  // 2 to 8: a plain left-to-right loop would write column 2 before reading it and smear column 1
  // along the row. "diagonal32" also runs past the right edge and is clipped there.
  ASSERT_TRUE(BitBlt(canvas.dc(), 1 + c.dx, 1 + c.dy, W - 2, H - 2, canvas.dc(),
                     1, 1, SRCCOPY));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // This goes back from a destination pixel to its source. For "right32" pixel (2, 1) gives sx
      // = 1 and expects the old (1, 1), while pixel (1, 1) gives sx = 0, lies outside the copied
      // block and keeps its colour.
      int sx = x - c.dx, sy = y - c.dy;
      bool inside = sx >= 1 && sx < W - 1 && sy >= 1 && sy < H - 1;
      EXPECT_EQ(GetPixel(canvas.dc(), x, y),
                inside ? before[sy][sx] : before[y][x])
          << "pixel " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OverlappingCopy,
                         ::testing::Values(ShiftCase{"right32", 32, 1, 0},
                                           ShiftCase{"left32", 32, -1, 0},
                                           ShiftCase{"down32", 32, 0, 1},
                                           ShiftCase{"up32", 32, 0, -1},
                                           ShiftCase{"diagonal32", 32, 2, 1},
                                           ShiftCase{"right24", 24, 1, 0},
                                           ShiftCase{"upLeft24", 24, -1, -1},
                                           ShiftCase{"right1", 1, 3, 0},
                                           ShiftCase{"downLeft1", 1, -2, 1}),
                         [](const ::testing::TestParamInfo<ShiftCase> &info) {
                           return std::string(info.param.name);
                         });

using BlitOperations = GdiTest;

TEST_F(BlitOperations, BlacknessWhitenessAndPatcopyNeedNoSource) {
  Canvas canvas(4, 1);
  const Legend legend{{'.', BLACK},
                      {'#', WHITE},
                      {'s', SENTINEL},
                      {'g', RGB(0x80, 0x80, 0x80)}};
  canvas.paint(SENTINEL);
  // These operations read no source, so a null source DC must be accepted. Each of the three calls
  // fills one column, and column 3 keeps the sentinel to show that none of them spills over.
  EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
  EXPECT_TRUE(BitBlt(canvas.dc(), 1, 0, 1, 1, nullptr, 0, 0, WHITENESS));
  HGDIOBJ old = SelectObject(canvas.dc(), GetStockObject(GRAY_BRUSH));
  EXPECT_TRUE(BitBlt(canvas.dc(), 2, 0, 1, 1, nullptr, 0, 0, PATCOPY));
  EXPECT_PICTURE(canvas, legend, {".#gs"});
  // PATCOPY with the null brush succeeds and paints nothing. The blit covers the full width, so a
  // brush treated as black or white would change the picture.
  SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 4, 1, nullptr, 0, 0, PATCOPY));
  EXPECT_PICTURE(canvas, legend, {".#gs"});
  SelectObject(canvas.dc(), old);
}

TEST_F(BlitOperations, UnknownOperationOrMissingSourceFails) {
  Canvas source(2, 1), dest(2, 1);
  source.paint(WHITE);
  // The source is white and the destination black, so a refused call that still copied something
  // would lower the final count. Refusal is expected for an operation code the blit does not take,
  // for a missing source where one is needed, and for a missing destination.
  EXPECT_FALSE(BitBlt(dest.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 0x008800C6));
  EXPECT_FALSE(BitBlt(dest.dc(), 0, 0, 2, 1, nullptr, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 2, 1, source.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(dest.count(BLACK), 2);
}

} // namespace
} // namespace gdi_test

namespace gdi_test {
namespace {

// A 24-bit picture that is not a DIB section (as the program's loaded
// pictures are), copied onto a 32-bit surface, drawn on in one way, and
// copied again: the second copy shows the change, pixel for pixel.
struct Redraw {
  const char *name;
  // Receives the 24-bit picture first and a second, differently coloured surface to copy from. It
  // is a plain function pointer, so the lambdas in the table cannot capture anything.
  void (*draw)(HDC picture, HDC other);
};

class PictureChangedBetweenCopies
    : public GdiTest,
      public ::testing::WithParamInterface<Redraw> {};

TEST_P(PictureChangedBetweenCopies, TheNextCopyShowsTheChange) {
  const int w = 6, h = 3;
  Canvas dib24(1, 1, 24, Canvas::Kind::Dib), back(w, h), other(w, h);
  // A compatible bitmap takes its depth from the bitmap selected in the DC it is given. That is
  // why the tiny 24-bit canvas exists: a fresh memory DC such as pictureDC holds a 1-bit bitmap
  // and would yield a monochrome picture.
  HBITMAP picture = CreateCompatibleBitmap(dib24.dc(), w, h);
  HDC pictureDC = CreateCompatibleDC(dib24.dc());
  HGDIOBJ old = SelectObject(pictureDC, picture);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      SetPixel(pictureDC, x, y, RGB(x * 40, y * 80, 9));
      SetPixel(other.dc(), x, y, RGB(200, x * 10, y * 20));
    }
  ASSERT_TRUE(BitBlt(back.dc(), 0, 0, w, h, pictureDC, 0, 0, SRCCOPY));
  // Twice, so that a copy kept from the first is what the second reads.
  ASSERT_TRUE(BitBlt(back.dc(), 0, 0, w, h, pictureDC, 0, 0, SRCCOPY));

  // The change has to come after the repeated copy and before the last one; drawn earlier, it
  // would already be in whatever the first copies kept.
  GetParam().draw(pictureDC, other.dc());

  ASSERT_TRUE(BitBlt(back.dc(), 0, 0, w, h, pictureDC, 0, 0, SRCCOPY));
  // The expectation is read from the picture itself, so the check holds whatever the drawing did,
  // even for text, whose exact pixels depend on the font.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      EXPECT_EQ(GetPixel(back.dc(), x, y), GetPixel(pictureDC, x, y))
          << GetParam().name << " at " << x << "," << y;
  // The picture is taken out of its DC before it is deleted, because a bitmap that is still
  // selected cannot be deleted.
  SelectObject(pictureDC, old);
  DeleteDC(pictureDC);
  DeleteObject(picture);
}

// A DIB section's pixels are the program's to write without a call: a copy
// made after such a write shows it.
TEST_F(BlitFormats, SectionWrittenDirectlyBetweenCopiesShowsTheWrite) {
  Canvas section(4, 2, 24, Canvas::Kind::Dib), back(4, 2);
  ASSERT_TRUE(BitBlt(back.dc(), 0, 0, 4, 2, section.dc(), 0, 0, SRCCOPY));
  ASSERT_TRUE(BitBlt(back.dc(), 0, 0, 4, 2, section.dc(), 0, 0, SRCCOPY));
  auto *bits = static_cast<uint8_t *>(section.bits());
  bits[0] = 0x11; // bottom row (rows bottom-up), first pixel: blue
  bits[1] = 0x22;
  bits[2] = 0x33;
  ASSERT_TRUE(BitBlt(back.dc(), 0, 0, 4, 2, section.dc(), 0, 0, SRCCOPY));
  // Of two rows stored bottom-up, the first in memory is y = 1. The bytes 11 22 33 are blue, green
  // and red, so the colour reads back as RGB(0x33, 0x22, 0x11); the top row was not written and
  // stays black.
  EXPECT_EQ(GetPixel(back.dc(), 0, 1), RGB(0x33, 0x22, 0x11));
  EXPECT_EQ(GetPixel(back.dc(), 0, 0), BLACK);
}

INSTANTIATE_TEST_SUITE_P(
    EachWayOfDrawing, PictureChangedBetweenCopies,
    ::testing::Values(
        Redraw{"fillRect",
               [](HDC dc, HDC) {
                 // Columns 1 to 3 of rows 0 and 1, a part of the 6 x 3 picture, so the copy has to
                 // show both the changed pixels and the unchanged ones beside them.
                 RECT r{1, 0, 4, 2};
                 FillRect(dc, &r,
                          static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
               }},
        Redraw{"setPixel",
               [](HDC dc, HDC) { SetPixel(dc, 5, 2, RGB(1, 2, 3)); }},
        Redraw{"whiteness",
               [](HDC dc, HDC) {
                 BitBlt(dc, 2, 1, 2, 2, nullptr, 0, 0, WHITENESS);
               }},
        Redraw{"blitInto",
               [](HDC dc, HDC other) {
                 BitBlt(dc, 1, 1, 3, 1, other, 0, 0, SRCCOPY);
               }},
        Redraw{"text",
               [](HDC dc, HDC) {
                 RECT r{0, 0, 6, 3};
                 SetTextColor(dc, RGB(255, 255, 255));
                 DrawTextW(dc, L"W", 1, &r, DT_NOCLIP);
               }}),
    [](const ::testing::TestParamInfo<Redraw> &info) {
      return std::string(info.param.name);
    });

} // namespace
} // namespace gdi_test

namespace gdi_test {
namespace {

// The same copy to the screen again skips the rows that neither side has
// been written on since the last: a change on either side, in any way,
// must still reach the screen (the screen shows the back buffer again).
struct ScreenChange {
  const char *name;
  // Called between the repeated copy and the last one, with the back buffer first and the screen
  // second. Drawing on the screen uses screen coordinates, so it has to add AT_X and AT_Y.
  void (*draw)(HDC back, HDC screen);
};

class ScreenCopyAgain : public GdiTest,
                        public ::testing::WithParamInterface<ScreenChange> {};

// The copy lands away from the screen's origin and the two offsets differ, so mixing up buffer and
// screen coordinates, or x and y, shows as a mismatch.
constexpr int AT_X = 10, AT_Y = 30, COPY_W = 8, COPY_H = 4;

// Compares the copied area pixel by pixel with the back buffer as it is now, so a change drawn on
// the screen must have been overwritten. The name identifies the case in the message, as these
// tests are numbered.
void expectScreenShowsBack(HDC screen, HDC back, const char *name) {
  for (int y = 0; y < COPY_H; ++y)
    for (int x = 0; x < COPY_W; ++x)
      EXPECT_EQ(GetPixel(screen, AT_X + x, AT_Y + y), GetPixel(back, x, y))
          << name << " at " << x << "," << y;
}

TEST_P(ScreenCopyAgain, ShowsTheBackBufferWhicheverSideChanged) {
  Canvas back(COPY_W, COPY_H);
  HDC screen = GetDC(nullptr);
  for (int y = 0; y < COPY_H; ++y)
    for (int x = 0; x < COPY_W; ++x)
      SetPixel(back.dc(), x, y, RGB(x * 30, y * 60, 7));
  // The first copy brings the screen into step and the second repeats it with nothing changed, the
  // state in which rows can be skipped. The drawing that follows must make its rows count as
  // written again.
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(
        BitBlt(screen, AT_X, AT_Y, COPY_W, COPY_H, back.dc(), 0, 0, SRCCOPY));
  GetParam().draw(back.dc(), screen);
  ASSERT_TRUE(
      BitBlt(screen, AT_X, AT_Y, COPY_W, COPY_H, back.dc(), 0, 0, SRCCOPY));
  expectScreenShowsBack(screen, back.dc(), GetParam().name);
  ReleaseDC(nullptr, screen);
}

// The names hold colons and spaces, which a test name may not, so no name function is passed and
// gtest numbers the cases instead.
INSTANTIATE_TEST_SUITE_P(
    EachSideAndWay, ScreenCopyAgain,
    ::testing::Values(
        ScreenChange{"nothing", [](HDC, HDC) {}},
        ScreenChange{"back: fillRect",
                     [](HDC back, HDC) {
                       RECT r{2, 1, 6, 2};
                       FillRect(
                           back, &r,
                           static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                     }},
        ScreenChange{"back: black over black and colour",
                     [](HDC back, HDC) {
                       // Row 3 alone, COPY_H being 4. Its pixels hold RGB(x * 30, 180, 7) until
                       // now, so black changes each of them.
                       RECT r{0, 3, COPY_W, COPY_H};
                       FillRect(
                           back, &r,
                           static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                     }},
        ScreenChange{"back: setPixel",
                     [](HDC back, HDC) { SetPixel(back, 7, 3, RGB(1, 2, 3)); }},
        ScreenChange{"back: whiteness",
                     [](HDC back, HDC) {
                       BitBlt(back, 1, 2, 2, 2, nullptr, 0, 0, WHITENESS);
                     }},
        ScreenChange{"back: text",
                     [](HDC back, HDC) {
                       RECT r{0, 0, COPY_W, COPY_H};
                       SetTextColor(back, RGB(255, 255, 255));
                       DrawTextW(back, L"W", 1, &r, DT_LEFT | DT_TOP);
                     }},
        // Several rows at once, as a blit of a whole picture writes them.
        ScreenChange{"back: rows blitted from a picture of its format",
                     [](HDC back, HDC) {
                       // This canvas is gone when the lambda returns, before the buffer is copied
                       // to the screen, so the buffer must hold the pixels itself.
                       Canvas other(COPY_W, COPY_H);
                       RECT all{0, 0, COPY_W, COPY_H};
                       FillRect(
                           other.dc(), &all,
                           static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                       // Rows 0 to 2 of the white picture go to rows 1 to 3 of the buffer, and row
                       // 0 stays as it was. Marking just the first row written would leave rows 2
                       // and 3 stale on the screen.
                       BitBlt(back, 0, 1, COPY_W, 3, other.dc(), 0, 0, SRCCOPY);
                     }},
        ScreenChange{"back: rows blitted from a 24-bit picture",
                     [](HDC back, HDC) {
                       Canvas other(COPY_W, COPY_H, 24, Canvas::Kind::Dib);
                       RECT all{0, 0, COPY_W, COPY_H};
                       FillRect(
                           other.dc(), &all,
                           static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                       // Columns 1 to 5 of all four rows, this time through the conversion from 24
                       // bits, which has to mark its rows as written just like the plain copy.
                       BitBlt(back, 1, 0, 5, COPY_H, other.dc(), 0, 0, SRCCOPY);
                     }},
        ScreenChange{"screen: fillRect",
                     [](HDC, HDC screen) {
                       // This is row 2, columns 1 to 4 of the copied area. The buffer has not
                       // changed, so skipping on its account alone would leave the white on the
                       // screen.
                       RECT r{AT_X + 1, AT_Y + 2, AT_X + 5, AT_Y + 3};
                       FillRect(
                           screen, &r,
                           static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                     }},
        ScreenChange{"screen: setPixel", [](HDC, HDC screen) {
                       SetPixel(screen, AT_X, AT_Y, RGB(9, 9, 9));
                     }}));

// A 32-bit DIB section written directly by the program between two copies
// to the screen: the second shows the write.
TEST_F(BlitFormats, SectionWrittenDirectlyReachesTheScreenOnTheSameCopy) {
  Canvas section(COPY_W, COPY_H, 32, Canvas::Kind::Dib);
  HDC screen = GetDC(nullptr);
  // The section is copied twice before the write, so the last copy is a repeat that finds no
  // drawing call in between. Rows of a section cannot be skipped on the strength of recorded
  // calls.
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(BitBlt(screen, AT_X, AT_Y, COPY_W, COPY_H, section.dc(), 0, 0,
                       SRCCOPY));
  auto *bits = static_cast<uint8_t *>(section.bits());
  bits[0] = 0x44; // bottom row, first pixel: blue, green, red
  bits[1] = 0x55;
  bits[2] = 0x66;
  ASSERT_TRUE(
      BitBlt(screen, AT_X, AT_Y, COPY_W, COPY_H, section.dc(), 0, 0, SRCCOPY));
  // The first memory row is the bottom one, so it shows at AT_Y + 3. The bytes 44 55 66 are blue,
  // green and red.
  EXPECT_EQ(GetPixel(screen, AT_X, AT_Y + COPY_H - 1), RGB(0x66, 0x55, 0x44));
  expectScreenShowsBack(screen, section.dc(), "section");
  ReleaseDC(nullptr, screen);
}

} // namespace
} // namespace gdi_test
