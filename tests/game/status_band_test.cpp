/*
 * Pins down where the playfield ends and the status band begins, and what the band draws below
 * that line. The first two tests need only a window: they size it and compare the rectangle that
 * comes back. The others draw a band into a canvas's back buffer with tracing on, then read the
 * trace for tile copies and text calls, or read the pixels themselves. The trace also holds what
 * happened before the draw, so a stored position marks where the calls of interest start, and it
 * must be set just before drawing.
 */
#include "draw/status_band.h"
#include "resources/resource.h"
#include "tests/game/game_fixture.h"

#include <climits>
#include <regex>
#include <string>
#include <vector>

namespace {

using gametest::BLACK;

// The bottom is the client height less 64, rounded down to a multiple of 16: height 80 gives 16
// and leaves 64 rows for the band, 95 also gives 16 and leaves 79, and 96 gives 32 and leaves 64
// again.
TEST(PlayfieldRuleTest, BottomIsAWholeNumberOfCellsAbove64To79BandRows) {
  device::startup::start(device::Options{});
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"PlayfieldWindow";
  RegisterClassW(&wc);
  // A WS_POPUP window without border or caption has a client area as large as itself, so the sizes
  // given to MoveWindow are the sizes the rule works from.
  HWND window = CreateWindowExW(0, L"PlayfieldWindow", L"", WS_POPUP, 0, 0, 10,
                                10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  for (int height = 80; height <= 400; ++height) {
    for (int width : {1, 240, 241, 480}) {
      ASSERT_TRUE(MoveWindow(window, 0, 0, width, height, FALSE));
      // Starting from -1 on every side shows that left and top are really written, not just found
      // at zero.
      RECT field = {-1, -1, -1, -1};
      RECT *result = StatusBand::playfield(&field, window);
      EXPECT_EQ(result, &field);
      EXPECT_EQ(field.left, 0);
      EXPECT_EQ(field.top, 0);
      EXPECT_EQ(field.right, width);
      EXPECT_EQ(field.bottom % 16, 0) << height;
      EXPECT_GE(height - field.bottom, 64) << height;
      EXPECT_LE(height - field.bottom, 79) << height;
    }
  }
  device::startup::stop();
}

TEST(PlayfieldRuleTest, KnownClientSizes) {
  device::startup::start(device::Options{});
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"PlayfieldWindow";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, L"PlayfieldWindow", L"", WS_POPUP, 0, 0, 10,
                                10, nullptr, nullptr, nullptr, nullptr);
  struct Case {
    int width, height, bottom;
  };
  // Lower than 80 the playfield has no rows at all: the game must cope.
  const Case cases[] = {{240, 268, 192}, {240, 256, 192}, {480, 268, 192},
                        {240, 272, 208}, {240, 79, 0},    {240, 64, 0},
                        {240, 63, -16},  {240, 0, -64}};
  // Height 63 tells rounding down from cutting towards zero: 63 - 64 is -1, which must become -16,
  // where a plain division by 16 would give 0.
  for (const Case &c : cases) {
    MoveWindow(window, 0, 0, c.width, c.height, FALSE);
    RECT field;
    StatusBand::playfield(&field, window);
    EXPECT_EQ(field.right, c.width);
    EXPECT_EQ(field.bottom, c.bottom) << c.width << "x" << c.height;
  }
  // A window that is gone gives an empty client area, not stale values.
  DestroyWindow(window);
  // The fives would show through if the rectangle were left alone. An empty client area gives 0 -
  // 64 = -64, as height 0 does in the table.
  RECT field = {5, 5, 5, 5};
  StatusBand::playfield(&field, window);
  EXPECT_EQ(field.right, 0);
  EXPECT_EQ(field.bottom, -64);
  device::startup::stop();
}

// One sprite copy or text of the band, as the trace records it.
struct Copy {
  // The top left corner of the destination, in back buffer pixels.
  int x, y;
};

class StatusBandTest : public gametest::DeviceTest {
protected:
  // Draws a freshly loaded band into the back buffer of a window of the
  // given client size, on a device with room for it, tracing the calls.
  void drawBand(int width, int height, int score = 0) {
    device::Options options;
    options.screenWidth = 480;
    options.screenHeight = 640;
    options.tracePath = gametest::tempPath("trace.txt");
    trace = options.tracePath;
    startDevice(options);
    window = makeWindow(0, 52, width, height);
    ASSERT_NE(window, nullptr);
    canvas.attach(window);
    band.load(canvas, instance);
    // This has to follow load, which sets the score to zero.
    band.setScore(score);
    client = RECT{0, 0, width, height};
    GetClientRect(window, &client);
    // Taken after loading and right before the draw, so that copies() and texts() see the calls of
    // the draw alone.
    marker = gametest::traceCalls(trace).size();
    band.draw(canvas, &client);
  }

  // The sprite copies into the back buffer made by draw.
  std::vector<Copy> copies() {
    std::vector<Copy> found;
    // The two captures are the destination x and y. A copy counts only if it starts at 0, 0 of its
    // source, so a tile drawn from its middle would be missing from the list.
    const std::regex blit(
        R"(^BitBlt\(hdc:\d+, (-?\d+), (-?\d+), \d+, \d+, hdc:\d+, 0, 0, 0xCC0020\))");
    const std::vector<std::string> calls = gametest::traceCalls(trace);
    for (size_t i = marker; i < calls.size(); ++i) {
      std::smatch m;
      if (std::regex_search(calls[i], m, blit)) {
        found.push_back(Copy{std::stoi(m[1]), std::stoi(m[2])});
      }
    }
    return found;
  }

  std::vector<std::string> texts() {
    std::vector<std::string> found;
    const std::vector<std::string> calls = gametest::traceCalls(trace);
    for (size_t i = marker; i < calls.size(); ++i) {
      // Searching backwards from position 0 can match only at the start, so this asks whether the
      // line begins with the call.
      if (calls[i].rfind("DrawTextW(", 0) == 0) {
        found.push_back(calls[i]);
      }
    }
    return found;
  }

  // Tiles are 32 pixels wide. Eight of them start at 0 to 224 and reach 256, so a buffer 240 wide
  // cuts the last one in half.
  static std::vector<Copy> row(int count, int y) {
    std::vector<Copy> tiles;
    for (int i = 0; i < count; ++i) {
      tiles.push_back(Copy{32 * i, y});
    }
    return tiles;
  }

  static void expectCopies(const std::vector<Copy> &got,
                           const std::vector<Copy> &expected) {
    // A wrong count leaves the function here, before the loop can index past the shorter list. The
    // order of the copies counts as well.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, expected[i].x) << "copy " << i;
      EXPECT_EQ(got[i].y, expected[i].y) << "copy " << i;
    }
  }

  std::string trace;
  size_t marker = 0;
  HWND window = nullptr;
  RECT client = {};
  Canvas canvas;
  StatusBand band;
};

// Of the 268 rows, 192 are playfield, 64 are wall and the last 12 show the top of the sand.
TEST_F(StatusBandTest, LayoutAt240x268HasWallAndCutSandRows) {
  drawBand(240, 268);
  std::vector<Copy> expected = row(8, 192);
  const std::vector<Copy> sand = row(8, 256);
  expected.insert(expected.end(), sand.begin(), sand.end());
  expectCopies(copies(), expected);
  const std::vector<std::string> drawn = texts();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NE(drawn[0].find("\"Score: 0\", 8, {0,192,240,268}, 0x25)"),
            std::string::npos)
      << drawn[0];
}

// The band is 256 - 192 = 64 rows high, which the wall fills exactly.
TEST_F(StatusBandTest, LayoutAt240x256HasNoSand) {
  drawBand(240, 256);
  expectCopies(copies(), row(8, 192));
  const std::vector<std::string> drawn = texts();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NE(drawn[0].find("{0,192,240,256}, 0x25)"), std::string::npos)
      << drawn[0];
}

TEST_F(StatusBandTest, LayoutAt480WideLaysOneTileBeyondTheEdge) {
  drawBand(480, 268);
  std::vector<Copy> expected = row(16, 192);
  const std::vector<Copy> sand = row(16, 256);
  expected.insert(expected.end(), sand.begin(), sand.end());
  expectCopies(copies(), expected);
  // The tile at x = 480 starts outside the back buffer and changes nothing;
  // the buffer's last column is the last column of the tile at 448.
  HBITMAP wall = loadBitmap(instance, BMP_WALL);
  HDC tileDC = CreateCompatibleDC(canvas.backBuffer());
  HGDIOBJ old = SelectObject(tileDC, wall);
  // The tile at 448 covers columns 448 to 479, so column 479 shows the tile's column 31.
  for (int y = 192; y < 256; ++y) {
    ASSERT_EQ(GetPixel(canvas.backBuffer(), 479, y),
              GetPixel(tileDC, 31, y - 192))
        << y;
  }
  // GDI does not delete a bitmap that is still selected into a device context, so the old one goes
  // back first.
  SelectObject(tileDC, old);
  DeleteDC(tileDC);
  DeleteObject(wall);
}

// The band's pixels are the tiles' pixels, the wall rows over the full
// width and the sand cut to the remainder rows; only the score text adds
// black, and nothing above the band is touched.
TEST_F(StatusBandTest, PixelsAt240x268AreTheTilesWithTheScoreCentred) {
  drawBand(240, 268, 1234);
  HBITMAP wall = loadBitmap(instance, BMP_WALL);
  HBITMAP sand = loadBitmap(instance, BMP_SAND);
  HDC tileDC = CreateCompatibleDC(canvas.backBuffer());
  // One device context serves both tiles: each read selects the tile and puts the old bitmap back,
  // which also leaves both free to be deleted at the end.
  auto tilePixel = [&](HBITMAP tile, int x, int y) {
    HGDIOBJ old = SelectObject(tileDC, tile);
    const COLORREF c = GetPixel(tileDC, x, y);
    SelectObject(tileDC, old);
    return c;
  };
  // Sums of the text pixels' positions; divided by their count they give the centre of the ink.
  long blackX = 0, blackY = 0, blackCount = 0;
  for (int y = 0; y < 268; ++y) {
    for (int x = 0; x < 240; ++x) {
      const COLORREF got = GetPixel(canvas.backBuffer(), x, y);
      if (y < 192) {
        ASSERT_EQ(got, BLACK) << "above the band at " << x << "," << y;
        continue;
      }
      const COLORREF tile = y < 256 ? tilePixel(wall, x % 32, y - 192)
                                    : tilePixel(sand, x % 32, y - 256);
      // Black counts as text only where the tile is not black itself. Any other pixel must equal
      // the tile.
      if (got == BLACK && tile != BLACK) {
        blackX += x;
        blackY += y;
        ++blackCount;
      } else {
        ASSERT_EQ(got, tile) << x << "," << y;
      }
    }
  }
  // Also keeps the divisions below from dividing by zero.
  ASSERT_GT(blackCount, 0);
  // The text's ink is centred across the band and, one line high, in its
  // vertical middle (230).
  EXPECT_NEAR(blackX / blackCount, 120, 6);
  EXPECT_NEAR(blackY / blackCount, 230, 6);
  DeleteDC(tileDC);
  DeleteObject(wall);
  DeleteObject(sand);
}

TEST_F(StatusBandTest, ScoreTextFollowsTheScore) {
  drawBand(240, 268, 24);
  std::vector<std::string> drawn = texts();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NE(drawn[0].find("\"Score: 24\", 9,"), std::string::npos) << drawn[0];

  // The longest text there is fits the buffer whole.
  marker = gametest::traceCalls(trace).size();
  // "Score: " is 7 characters and "-2147483648" is 11, hence the length of 18.
  band.setScore(INT_MIN);
  band.draw(canvas, &client);
  drawn = texts();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NE(drawn[0].find("\"Score: -2147483648\", 18,"), std::string::npos)
      << drawn[0];
}

TEST_F(StatusBandTest, LoadSetsTheScoreToZeroAndReplacesTheTiles) {
  drawBand(240, 268, 40);
  EXPECT_EQ(band.score(), 40);
  const device::startup::Counts loaded = device::startup::counts();
  band.load(canvas, instance);
  EXPECT_EQ(band.score(), 0);
  // An unchanged count means the second load freed as many objects as it made; a leak of the old
  // tiles would raise it.
  EXPECT_EQ(device::startup::counts().gdiObjects, loaded.gdiObjects);
}

// Sets up the device by hand because drawBand would load the tiles.
TEST_F(StatusBandTest, WithoutTilesOnlyTheScoreIsDrawn) {
  device::Options options;
  options.tracePath = gametest::tempPath("trace.txt");
  trace = options.tracePath;
  startDevice(options);
  window = makeWindow(0, 26, 240, 268);
  canvas.attach(window);
  StatusBand empty;
  client = RECT{0, 0, 240, 268};
  marker = gametest::traceCalls(trace).size();
  empty.draw(canvas, &client);
  EXPECT_TRUE(copies().empty());
  EXPECT_EQ(texts().size(), 1u);
}

TEST_F(StatusBandTest, DestroyingTheBandDeletesItsTiles) {
  const device::startup::Counts before = device::startup::counts();
  {
    StatusBand scoped;
    scoped.load(canvas, instance);
    // One bitmap for the wall and one for the sand.
    EXPECT_EQ(device::startup::counts().gdiObjects, before.gdiObjects + 2);
  }
  EXPECT_EQ(device::startup::counts().gdiObjects, before.gdiObjects);
}

} // namespace
