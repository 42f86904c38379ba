// The pictures: their stored format, and the rules the game relies on when
// it draws them (black backgrounds, the keyed pointer, tiles that join).
#include "tests/resources/resource_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <tuple>

namespace res_test {
namespace {

// One expected picture per row; pixelsPerMetre is checked against both the horizontal and the
// vertical resolution in the header.
struct PictureCase {
  int id;
  int width, height;
  int pixelsPerMetre;
};

// These widths are multiples of four, so a row of three-byte pixels already ends on a four-byte
// boundary: 188 * 3 = 564 = 4 * 141. The size check below counts no padding, so a picture of
// another width would need a different sum.
const PictureCase PICTURES[] = {
    {BMP_SNAKE_SPARE, 16, 16, 2834}, {BMP_SNAKE, 16, 16, 2834},
    {BMP_WALL, 32, 64, 3779},        {BMP_SAND, 32, 16, 3779},
    {BMP_STRAWBERRY, 16, 16, 3779},  {BMP_BANANA, 16, 16, 3779},
    {BMP_ORANGE, 16, 16, 3779},      {BMP_CHERRIES, 16, 16, 3779},
    {BMP_GRAPES, 16, 16, 3779},      {BMP_MENU_POINTER, 64, 16, 3779},
    {BMP_MENU_PANEL, 188, 94, 3779}};

class BitmapTest : public ResourceTest {
protected:
  // Loads the resource afresh from the menu module on each call. The tests check complete() on the
  // result before they read pixels.
  Dib24 picture(int id) { return Dib24(load(menu, RT_BITMAP, id)); }
};

// The largest of the three channel differences, not their sum: {91, 228, 99} against {80, 180,
// 114} differ by 11, 48 and 15, which gives 48.
int channelDistance(Rgb a, Rgb b) {
  return std::max(
      {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

TEST_F(BitmapTest, EveryPictureIsAHeaderlessDibOfItsSize) {
  for (const PictureCase &c : PICTURES) {
    SCOPED_TRACE("bitmap " + std::to_string(c.id));
    Dib24 dib = picture(c.id);
    // The header fields checked next fill the first 40 bytes, so a shorter resource ends the test
    // here.
    ASSERT_GE(dib.bytes().size(), 40u);
    EXPECT_EQ(dib.headerSize(), 40u);
    EXPECT_EQ(dib.width(), c.width);
    EXPECT_EQ(dib.height(), c.height); // positive: rows bottom-up
    EXPECT_EQ(dib.planes(), 1);
    EXPECT_EQ(dib.bitCount(), 24);
    EXPECT_EQ(dib.compression(), 0u); // BI_RGB
    // The format allows a zero image size for uncompressed pictures; the real size follows from
    // width and height.
    EXPECT_EQ(dib.sizeImage(), 0u);
    EXPECT_EQ(dib.xPelsPerMeter(), c.pixelsPerMetre);
    EXPECT_EQ(dib.yPelsPerMeter(), c.pixelsPerMetre);
    EXPECT_EQ(dib.clrUsed(), 0u);
    EXPECT_EQ(dib.clrImportant(), 0u);
    // No colour table, rows without padding, then two zero bytes.
    const size_t rows = size_t(c.width) * 3 * size_t(c.height);
    // A 16 by 16 picture gives 40 + 768 + 2 = 810 bytes. This must be an ASSERT because the next
    // two checks index the last two bytes.
    ASSERT_EQ(dib.bytes().size(), 40 + rows + 2);
    EXPECT_EQ(dib.bytes()[40 + rows], 0);
    EXPECT_EQ(dib.bytes()[40 + rows + 1], 0);
  }
}

TEST_F(BitmapTest, PicturesLoadTheRightWayUp) {
  // As the game loads them: a bitmap of the picture's own size whose top
  // row is the picture's top row (the DIB stores it last).
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  for (const PictureCase &c : PICTURES) {
    SCOPED_TRACE("bitmap " + std::to_string(c.id));
    Dib24 dib = picture(c.id);
    ASSERT_TRUE(dib.complete());
    // Zero width and height without LR_DEFAULTSIZE ask for the resource's own size, which the
    // bmWidth and bmHeight checks then confirm.
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(
        menu, MAKEINTRESOURCEW(c.id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObjectW(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, c.width);
    EXPECT_EQ(info.bmHeight, c.height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The first element names the pair type, so the bare braces after it can convert to it. Beside
    // the corners, one point lies at a quarter of the height: in the 64-row wall that is row 16,
    // which an upside-down load would swap with row 47.
    for (auto [x, y] : {std::pair{0, 0},
                        {c.width - 1, 0},
                        {0, c.height - 1},
                        {c.width - 1, c.height - 1},
                        {c.width / 2, c.height / 4}}) {
      const Rgb p = dib.pixel(x, y);
      EXPECT_EQ(GetPixel(dc, x, y), RGB(p.r, p.g, p.b))
          << "at " << x << "," << y;
    }
    // The bitmap has to leave the DC before DeleteObject, as GDI does not delete a bitmap that is
    // still selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  // Read only after the bitmaps and both DCs have been given back, so that nothing from this test
  // is still held.
  EXPECT_EQ(device::startup::counts().gdiObjects, 0);
}

TEST_F(BitmapTest, SpareSnakeCellIsTheSnakeCellByteForByte) {
  Bytes spare = load(menu, RT_BITMAP, BMP_SNAKE_SPARE);
  // Two loads that both came back empty would compare equal and hide a missing picture.
  ASSERT_FALSE(spare.empty());
  EXPECT_EQ(spare, load(menu, RT_BITMAP, BMP_SNAKE));
}

TEST_F(BitmapTest, SnakeCellShadesDiagonallyWithoutABorder) {
  Dib24 cell = picture(BMP_SNAKE);
  ASSERT_TRUE(cell.complete());
  // The two corners pin the ends of the shading; the loop below checks that the way between them
  // runs in one direction.
  EXPECT_LE(channelDistance(cell.pixel(0, 0), {91, 228, 99}), 4)
      << cell.pixel(0, 0);
  EXPECT_LE(channelDistance(cell.pixel(15, 15), {80, 180, 114}), 8)
      << cell.pixel(15, 15);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
      const Rgb p = cell.pixel(x, y);
      // The margin is ample at the top-left, 228 against 99 + 60 = 159, but thin at the
      // bottom-right, 180 against 114 + 60 = 174.
      EXPECT_GT(p.g, p.r + 60); // green throughout
      EXPECT_GT(p.g, p.b + 60);
      // Darker and bluer towards the bottom-right, step by step.
      if (x + 1 < 16) {
        // Comparing each pixel with its right and lower neighbour is enough: the steps chain, so
        // green cannot rise nor blue fall along any path right and down. Equal neighbours pass.
        EXPECT_LE(cell.pixel(x + 1, y).g, p.g);
        EXPECT_GE(cell.pixel(x + 1, y).b, p.b);
      }
      if (y + 1 < 16) {
        EXPECT_LE(cell.pixel(x, y + 1).g, p.g);
        EXPECT_GE(cell.pixel(x, y + 1).b, p.b);
      }
    }
  // A border would stand out from the pixels just inside it.
  for (int i = 0; i < 16; ++i) {
    // Between the reference corners green falls by 48 over 30 single steps, under two a step, so a
    // limit of 6 lets the shading through but not an outline.
    EXPECT_LE(channelDistance(cell.pixel(0, i), cell.pixel(1, i)), 6);
    EXPECT_LE(channelDistance(cell.pixel(15, i), cell.pixel(14, i)), 6);
    EXPECT_LE(channelDistance(cell.pixel(i, 0), cell.pixel(i, 1)), 6);
    EXPECT_LE(channelDistance(cell.pixel(i, 15), cell.pixel(i, 14)), 6);
  }
}

struct FruitCase {
  int id;
  const char *name;
  // Receives the average colour of the fruit's non-black pixels, each channel from 0 to 255.
  std::function<bool(double r, double g, double b)> looksRight;
};

// The rules judge broad hue, not shape: strawberry and cherries share the same one, so swapping
// those two pictures would go unnoticed here.
const FruitCase FRUITS[] = {
    {BMP_STRAWBERRY, "red strawberry",
     [](double r, double g, double b) { return r > 1.5 * g && r > 1.5 * b; }},
    {BMP_BANANA, "yellow banana",
     [](double r, double g, double b) {
       // An average of 200, 170, 60 passes, since 60 is below half of 170.
       return r > 150 && g > 120 && b < 0.5 * g;
     }},
    {BMP_ORANGE, "orange",
     [](double r, double g, double b) {
       // Green must lie between the red and the yellow range: with red at 220 it has to be above
       // 77 and below 176.
       return r > 180 && g > 0.35 * r && g < 0.8 * r && b < 0.4 * g;
     }},
    {BMP_CHERRIES, "red cherries",
     [](double r, double g, double b) { return r > 1.5 * g && r > 1.5 * b; }},
    {BMP_GRAPES, "purple grapes",
     [](double r, double g, double b) { return b > g && r > g; }}};

TEST_F(BitmapTest, FruitsSitOnBlackWithBlackCorners) {
  for (const FruitCase &fruit : FRUITS) {
    SCOPED_TRACE(fruit.name);
    Dib24 dib = picture(fruit.id);
    ASSERT_TRUE(dib.complete());
    // Drawn opaque on the black playfield: black corners merge with it.
    for (int x : {0, 1, 14, 15})
      for (int y : {0, 1, 14, 15})
        EXPECT_TRUE(dib.pixel(x, y).black())
            << "corner pixel " << x << "," << y << " is " << dib.pixel(x, y);
    // Black pixels are left out of the sums; otherwise the background would darken the average and
    // the colour rules would depend on the fruit's size.
    double r = 0, g = 0, b = 0;
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (Rgb p = dib.pixel(x, y); !p.black()) {
          r += p.r, g += p.g, b += p.b;
          ++drawn;
        }
    // Between 65 and 191 of the 256 pixels must be drawn. The ASSERT also keeps the division below
    // from dividing by zero.
    ASSERT_GT(drawn, 256 / 4) << "the fruit fills too little of its cell";
    EXPECT_LT(drawn, 256 * 3 / 4) << "too little black around the fruit";
    r /= drawn, g /= drawn, b /= drawn;
    EXPECT_TRUE(fruit.looksRight(r, g, b))
        << "average colour " << r << ", " << g << ", " << b;
  }
}

// Pixels reachable from the picture's edge through pixels that pass.
std::vector<bool> reachFromEdge(const Dib24 &dib,
                                const std::function<bool(Rgb)> &passes) {
  const int w = dib.width(), h = dib.height();
  std::vector<bool> seen(size_t(w * h), false);
  std::vector<std::pair<int, int>> todo;
  // Corners are pushed twice, by this loop and the next; the seen check drops the second visit.
  for (int x = 0; x < w; ++x)
    todo.insert(todo.end(), {{x, 0}, {x, h - 1}});
  for (int y = 0; y < h; ++y)
    todo.insert(todo.end(), {{0, y}, {w - 1, y}});
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    // Neighbours are pushed without a bounds check, so the range tests must come first: they stop
    // the index into seen and the pixel read from leaving the picture.
    if (x < 0 || y < 0 || x >= w || y >= h || seen[size_t(y * w + x)] ||
        !passes(dib.pixel(x, y)))
      continue;
    // Marking a pixel once it passes means it is expanded at most once, which is what ends the
    // loop.
    seen[size_t(y * w + x)] = true;
    // Four neighbours, no diagonals: a black pocket that touches the outside only at a corner
    // counts as enclosed.
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  return seen;
}

TEST_F(BitmapTest, MenuPointerIsASnakeOnExactBlack) {
  Dib24 dib = picture(BMP_MENU_POINTER);
  ASSERT_TRUE(dib.complete());
  // Black is the key: all of it must be background around the snake, none
  // enclosed by the body, where it would show the panel through the snake.
  auto background = reachFromEdge(dib, [](Rgb p) { return p.black(); });
  int black = 0, nearBlack = 0, pureGreen = 0;
  std::vector<std::pair<int, int>> eyes;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      const Rgb p = dib.pixel(x, y);
      if (p.black()) {
        ++black;
        EXPECT_TRUE(background[size_t(y * 64 + x)])
            << "black pixel " << x << "," << y << " lies inside the body";
      }
      if (p.nearBlack()) {
        ++nearBlack;
        // The dark outline has to keep some green, because a pixel that dropped to black would
        // become part of the keyed background.
        EXPECT_TRUE(p.g > 0 && p.g >= p.r && p.g >= p.b)
            << "near-black " << p << " at " << x << "," << y
            << " is not a dark green";
      }
      if (p == Rgb{0, 255, 0}) {
        ++pureGreen;
        EXPECT_GE(x, 32) << "pure green belongs to the head, on the right";
      }
      // Collects grey pixels for the eye checks at the end. For example {40, 55, 45} is at
      // distance 8 and counts.
      if (channelDistance(p, {48, 50, 48}) <= 10)
        eyes.push_back({x, y});
    }
  EXPECT_GT(black, 1024 / 4);
  EXPECT_GT(nearBlack, 0) << "the dark edge of the body went missing";
  EXPECT_GT(pureGreen, 0);
  for (int x : {0, 63})
    for (int y : {0, 15})
      EXPECT_TRUE(dib.pixel(x, y).black());

  // The snake is one piece...
  int snake = 0;
  // Ends up as the last snake pixel in scan order. Any snake pixel would do, since a snake in one
  // piece is reachable from each of its pixels.
  std::pair<int, int> start{-1, -1};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x)
      if (!dib.pixel(x, y).black()) {
        ++snake;
        start = {x, y};
      }
  ASSERT_GT(snake, 0);
  // A second fill, this time over non-black pixels from one start instead of from the edge. Each
  // pixel is counted once, so fewer reached than snake means a separate part; parts joined only
  // diagonally count as separate.
  std::vector<bool> piece(64 * 16, false);
  std::vector<std::pair<int, int>> todo{start};
  int reached = 0;
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    if (x < 0 || y < 0 || x >= 64 || y >= 16 || piece[size_t(y * 64 + x)] ||
        dib.pixel(x, y).black())
      continue;
    piece[size_t(y * 64 + x)] = true;
    ++reached;
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  EXPECT_EQ(reached, snake) << "the pointer falls apart into pieces";

  // ...lying left to right: dark at the tail, bright at the head.
  auto meanGreen = [&](int from, int to) {
    double sum = 0;
    int n = 0;
    for (int x = from; x < to; ++x)
      for (int y = 0; y < 16; ++y)
        if (Rgb p = dib.pixel(x, y); !p.black())
          sum += p.g, ++n;
    // A strip without snake pixels gives 0 instead of a division by zero. If that is any strip
    // after the first, the strictly rising comparison below fails.
    return n ? sum / n : 0.0;
  };
  EXPECT_LT(meanGreen(0, 16), meanGreen(16, 32));
  EXPECT_LT(meanGreen(16, 32), meanGreen(32, 48));
  EXPECT_LT(meanGreen(32, 48), meanGreen(48, 64));

  // Two grey eyes on the head, one each side of its middle.
  ASSERT_GE(eyes.size(), 2u);
  bool above = false, below = false;
  for (auto [x, y] : eyes) {
    EXPECT_GE(x, 48) << "an eye away from the head";
    above = above || y < 8;
    below = below || y >= 8;
  }
  EXPECT_TRUE(above && below);
}

TEST_F(BitmapTest, OpaquePicturesHaveNoBlack) {
  // Nothing of these is ever transparent; only the wall's dark band comes
  // close to black, at its top.
  for (int id :
       {BMP_SNAKE_SPARE, BMP_SNAKE, BMP_WALL, BMP_SAND, BMP_MENU_PANEL}) {
    SCOPED_TRACE("bitmap " + std::to_string(id));
    Dib24 dib = picture(id);
    ASSERT_TRUE(dib.complete());
    for (int y = 0; y < dib.height(); ++y)
      for (int x = 0; x < dib.width(); ++x) {
        const Rgb p = dib.pixel(x, y);
        // ASSERT stops at the first black pixel, as a wrong panel could otherwise report up to 188
        // * 94 = 17672 of them.
        ASSERT_FALSE(p.black()) << "at " << x << "," << y;
        if (p.nearBlack()) {
          EXPECT_TRUE(id == BMP_WALL && y < 15)
              << "near-black " << p << " at " << x << "," << y;
        }
      }
  }
}

TEST_F(BitmapTest, MenuPanelIsParchmentWithDarkRaggedSides) {
  Dib24 panel = picture(BMP_MENU_PANEL);
  ASSERT_TRUE(panel.complete());
  // Warm, light paper in the middle, where the menu's items are written.
  double r = 0, g = 0, b = 0;
  int n = 0;
  // Brightness of each of the 128 * 74 = 9472 sampled pixels, kept singly because the strips
  // vanish in an average.
  std::vector<int> lumas;
  for (int y = 10; y < 84; ++y)
    for (int x = 30; x < 158; ++x) {
      const Rgb p = panel.pixel(x, y);
      r += p.r, g += p.g, b += p.b, ++n;
      lumas.push_back(p.luma());
    }
  r /= n, g /= n, b /= n;
  EXPECT_GT(r, g);
  EXPECT_GT(g, b);
  EXPECT_GT(0.299 * r + 0.587 * g + 0.114 * b, 170);
  // Lighter strips stand out from the paper around them.
  std::sort(lumas.begin(), lumas.end());
  // Compares the 95th percentile with the median, entries 8998 and 4736 of the sorted list, so a
  // few stray bright pixels cannot satisfy it.
  EXPECT_GT(lumas[lumas.size() * 95 / 100], lumas[lumas.size() / 2] + 10);

  // Dark edges down both sides, ragged: their depth changes down the panel.
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side == 0 ? "left edge" : "right edge");
    // Start values beyond the possible range, so the first row replaces both unless its depth is
    // 0, which leaves deepest at 0.
    int shallowest = 188, deepest = 0;
    for (int y = 0; y < 94; ++y) {
      int depth = 0;
      // Counts dark pixels inwards from the edge to the first light one. The limit of 40 ends the
      // count in a wholly dark row and still exceeds the 20 allowed below.
      while (depth < 40 &&
             panel.pixel(side == 0 ? depth : 187 - depth, y).luma() < 120)
        ++depth;
      shallowest = std::min(shallowest, depth);
      deepest = std::max(deepest, depth);
    }
    EXPECT_GE(shallowest, 1) << "a row without a dark edge";
    EXPECT_LE(deepest, 20) << "the edge eats into the paper";
    EXPECT_GE(deepest - shallowest, 2) << "a straight edge is not ragged";
  }
}

// Averages one row per channel, with integer division dropping the fraction.
Rgb rowMean(const Dib24 &dib, int y) {
  int r = 0, g = 0, b = 0;
  for (int x = 0; x < dib.width(); ++x) {
    const Rgb p = dib.pixel(x, y);
    r += p.r, g += p.g, b += p.b;
  }
  const int w = dib.width();
  return {r / w, g / w, b / w};
}

TEST_F(BitmapTest, WallTileHasItsBands) {
  Dib24 wall = picture(BMP_WALL);
  ASSERT_TRUE(wall.complete());
  // Rows 0 to 14: a dark band from nearly black down to brown.
  for (int x = 0; x < 32; ++x)
    EXPECT_EQ(wall.pixel(x, 0), (Rgb{1, 1, 1}));
  // Brightness may stay level from one row to the next but must not fall, so the band is checked
  // as a gradient without fixing its colours.
  for (int y = 1; y < 15; ++y)
    EXPECT_GE(rowMean(wall, y).luma(), rowMean(wall, y - 1).luma())
        << "row " << y;
  const Rgb brown = rowMean(wall, 14);
  EXPECT_TRUE(brown.r > brown.g && brown.g > brown.b && brown.r > 70 &&
              brown.r < 200)
      << brown;

  // Rows 15 to 21: light triangles on the dark ground, widening or
  // narrowing row by row.
  std::vector<int> light;
  for (int y = 15; y < 22; ++y) {
    int count = 0, dark = 0;
    for (int x = 0; x < 32; ++x) {
      // Pixels from 120 to 170 count as neither light nor dark, which leaves room for blended
      // triangle edges.
      count += wall.pixel(x, y).luma() > 170;
      dark += wall.pixel(x, y).luma() < 120;
    }
    light.push_back(count);
    // Row 21 is exempt, because the triangles may meet there and leave no ground.
    if (y < 21) {
      EXPECT_GT(dark, 0) << "row " << y << " has no ground between triangles";
    }
  }
  // Either direction is accepted. Equal counts also pass as sorted, so the comparison of first and
  // last is what proves that the width changes.
  EXPECT_TRUE(std::is_sorted(light.begin(), light.end()) ||
              std::is_sorted(light.rbegin(), light.rend()));
  EXPECT_NE(light.front(), light.back());

  // Rows 22 to 32: a light band with a wave through it.
  std::set<int> waveRows;
  for (int x = 0; x < 32; ++x) {
    // The search covers rows 23 to 31, and on a tie the upper row is kept. A straight line would
    // put the same row in the set for each column, giving a size of 1.
    int darkest = 23;
    for (int y = 23; y < 32; ++y)
      if (wall.pixel(x, y).luma() < wall.pixel(x, darkest).luma())
        darkest = y;
    waveRows.insert(darkest);
  }
  EXPECT_GE(waveRows.size(), 3u) << "the band's line does not wave";
  for (int y = 22; y < 33; ++y)
    EXPECT_GT(rowMean(wall, y).luma(), 150) << "row " << y;
}

// Mean over a run of pixels of the largest channel difference.
double seam(const Dib24 &a, const Dib24 &b,
            std::function<Rgb(const Dib24 &, int)> pa,
            std::function<Rgb(const Dib24 &, int)> pb, int count) {
  double sum = 0;
  // pa and pb turn a position in the run into a pixel, so one loop serves rows and columns.
  // Differences of 2, 4 and 0 give a mean of 2.
  for (int i = 0; i < count; ++i)
    sum += channelDistance(pa(a, i), pb(b, i));
  return sum / count;
}

// The run length comes from a alone, so b must be at least as wide.
double rowSeam(const Dib24 &a, int ya, const Dib24 &b, int yb) {
  return seam(
      a, b, [ya](const Dib24 &d, int x) { return d.pixel(x, ya); },
      [yb](const Dib24 &d, int x) { return d.pixel(x, yb); }, a.width());
}

// Rows run from top up to but not including bottom: 15 and 22 compare seven pixels. The range must
// not be empty, as its length is the divisor.
double columnSeam(const Dib24 &d, int xa, int xb, int top, int bottom) {
  return seam(
      d, d, [=](const Dib24 &p, int i) { return p.pixel(xa, top + i); },
      [=](const Dib24 &p, int i) { return p.pixel(xb, top + i); },
      bottom - top);
}

TEST_F(BitmapTest, SandTileIsTheWallsLowerHalf) {
  Dib24 wall = picture(BMP_WALL), sand = picture(BMP_SAND);
  ASSERT_TRUE(wall.complete());
  ASSERT_TRUE(sand.complete());
  using Colour = std::tuple<int, int, int>;
  // Tuples supply the ordering that std::set needs.
  std::set<Colour> sandColours, wallColours;
  long sr = 0, sg = 0, sb = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      const Rgb p = sand.pixel(x, y);
      sandColours.insert({p.r, p.g, p.b});
      sr += p.r, sg += p.g, sb += p.b;
    }
  EXPECT_LE(channelDistance({int(sr / 512), int(sg / 512), int(sb / 512)},
                            {231, 208, 164}),
            10);
  long wr = 0, wg = 0, wb = 0;
  // The wall's sand starts at row 33, below the wavy band, so this covers 31 rows or 992 pixels
  // against the tile's 512.
  for (int y = 33; y < 64; ++y)
    for (int x = 0; x < 32; ++x) {
      const Rgb p = wall.pixel(x, y);
      wallColours.insert({p.r, p.g, p.b});
      wr += p.r, wg += p.g, wb += p.b;
    }
  const long n = 31 * 32;
  EXPECT_LE(channelDistance({int(wr / n), int(wg / n), int(wb / n)},
                            {int(sr / 512), int(sg / 512), int(sb / 512)}),
            4);
  // Stricter than the averages above: a single colour found in just one of the two pictures fails.
  EXPECT_EQ(wallColours, sandColours)
      << "the sand tile is not in the colours of the wall's sand";
}

TEST_F(BitmapTest, WallAndSandJoinWithoutASeam) {
  Dib24 wall = picture(BMP_WALL), sand = picture(BMP_SAND);
  ASSERT_TRUE(wall.complete());
  ASSERT_TRUE(sand.complete());
  // The sand row under the wall must look like any two rows of sand.
  double inside = 0;
  // Sets the limit from the pictures themselves: the largest difference between two adjoining sand
  // rows. The loop ends at 62 because it also reads the row below.
  for (int y = 33; y < 63; ++y)
    inside = std::max(inside, rowSeam(wall, y, wall, y + 1));
  // The modulo adds row 15 against row 0, the join where one sand tile lies under another.
  for (int y = 0; y < 16; ++y)
    inside = std::max(inside, rowSeam(sand, y, sand, (y + 1) % 16));
  EXPECT_LE(rowSeam(wall, 63, sand, 0), inside);

  // Tiles repeat every 32 pixels across: the last column against the first
  // must look like two neighbouring columns, in every band of the wall.
  struct Band {
    // A reference, so wall and sand must outlive the table.
    const Dib24 &tile;
    int top, bottom;
    const char *name;
  };
  // The wall's bands meet without gaps from row 0 to 64. Each is judged alone, since a seam in a
  // few rows would be diluted in a mean over the full height.
  const Band bands[] = {{wall, 0, 15, "dark band"},
                        {wall, 15, 22, "triangles"},
                        {wall, 22, 33, "wavy band"},
                        {wall, 33, 64, "wall sand"},
                        {sand, 0, 16, "sand tile"}};
  for (const Band &band : bands) {
    SCOPED_TRACE(band.name);
    double neighbours = 0;
    // Takes the largest of the 31 neighbouring pairs inside the tile as the limit for the wrap
    // from column 31 to column 0.
    for (int x = 0; x < 31; ++x)
      neighbours = std::max(
          neighbours, columnSeam(band.tile, x, x + 1, band.top, band.bottom));
    EXPECT_LE(columnSeam(band.tile, 31, 0, band.top, band.bottom), neighbours);
  }
}

} // namespace
} // namespace res_test
