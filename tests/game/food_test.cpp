#include "core/game.h"
#include "tests/game/game_fixture.h"

#include <set>
#include <utility>

namespace {

using gametest::BLACK;
using gametest::WHITE;

// A started game in a 240 x 268 window, in the menu phase.
class FoodTest : public gametest::DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    window = makeWindow(0, 26, 240, 268);
    ASSERT_NE(window, nullptr);
    game = std::make_unique<Game>(window, instance);
    game->newGame();
  }
  void TearDown() override { game.reset(); }

  GameInspector inside() { return GameInspector(*game); }

  HWND window = nullptr;
  std::unique_ptr<Game> game;
};

struct EatenCase {
  LONG foodX, foodY;
  bool eaten;
};
// Cases print readably in the test list.
void PrintTo(const EatenCase &c, std::ostream *os) {
  *os << "fruit at " << c.foodX << "," << c.foodY
      << (c.eaten ? " eaten" : " not eaten");
}

class FoodEatenTest : public FoodTest,
                      public ::testing::WithParamInterface<EatenCase> {};

// Head at (32, 48): the bounds are inclusive, so cells that only share an
// edge or a corner count, and 16 pixels apart is the farthest that eats.
TEST_P(FoodEatenTest, HeadAt32x48) {
  const EatenCase &c = GetParam();
  inside().snake().setHead(32, 48);
  inside().food().x = c.foodX;
  inside().food().y = c.foodY;
  EXPECT_EQ(game->foodEaten(), c.eaten) << c.foodX << "," << c.foodY;
}

INSTANTIATE_TEST_SUITE_P(
    Positions, FoodEatenTest,
    ::testing::Values(EatenCase{32, 48, true},  // same cell
                      EatenCase{48, 48, true},  // shares the right edge
                      EatenCase{49, 48, false}, // one pixel beyond it
                      EatenCase{16, 48, true},  // shares the left edge
                      EatenCase{15, 48, false},
                      EatenCase{32, 64, true}, // shares the bottom edge
                      EatenCase{32, 65, false},
                      EatenCase{32, 32, true}, // shares the top edge
                      EatenCase{32, 31, false},
                      EatenCase{48, 64, true}, // shares a corner
                      EatenCase{16, 32, true}, // shares a corner
                      EatenCase{49, 64, false}, EatenCase{48, 65, false},
                      EatenCase{40, 55, true}, // overlaps, off the grid
                      EatenCase{-100, 48, false}));

TEST_F(FoodTest, HitsTrailOnlyForTheSameCell) {
  const CellRect cell = {32, 48, 48, 64};
  EXPECT_TRUE(Game::hitsTrail(cell, cell));
  EXPECT_FALSE(Game::hitsTrail(cell, CellRect{33, 48, 48, 64}));
  EXPECT_FALSE(Game::hitsTrail(cell, CellRect{32, 47, 48, 64}));
  EXPECT_FALSE(Game::hitsTrail(cell, CellRect{32, 48, 49, 64}));
  EXPECT_FALSE(Game::hitsTrail(cell, CellRect{32, 48, 48, 65}));
  // Overlapping is not hitting.
  EXPECT_FALSE(Game::hitsTrail(cell, CellRect::at(40, 56)));
}

TEST_F(FoodTest, PlacementStaysInsideThePlayfield) {
  const RECT field = {0, 0, 240, 208};
  std::set<LONG> xs, ys;
  for (int i = 0; i < 2000; ++i) {
    Sleep(1); // a new tick, so a new seed
    game->placeFood(field);
    const Food &food = inside().food();
    ASSERT_GE(food.x, 0);
    ASSERT_LE(food.x, 223);
    ASSERT_GE(food.y, 0);
    ASSERT_LE(food.y, 191);
    xs.insert(food.x);
    ys.insert(food.y);
  }
  // The places are pixels, not cells: many distinct values on each axis.
  EXPECT_GT(xs.size(), 100u);
  EXPECT_GT(ys.size(), 100u);
}

TEST_F(FoodTest, PlacementWithinOneMillisecondRepeats) {
  const RECT field = {0, 0, 240, 192};
  for (int i = 0; i < 20; ++i) {
    Sleep(7);
    game->placeFood(field);
    const Food first = inside().food();
    game->placeFood(field);
    const Food &second = inside().food();
    EXPECT_EQ(first.x, second.x);
    EXPECT_EQ(first.y, second.y);
    EXPECT_EQ(first.bitmap, second.bitmap);
  }
}

// Seeded with the tick count, the first value names the kind: kinds 1 and 2
// are the orange in slot 2 and the banana in slot 1.
TEST_F(FoodTest, KindsMapToTheirFruitSlots) {
  constexpr int SLOT_OF_KIND[5] = {0, 2, 1, 3, 4};
  std::set<int> kindsSeen;
  const RECT field = {0, 0, 240, 192};
  for (int i = 0; i < 200 && kindsSeen.size() < 5; ++i) {
    Sleep(1);
    srand(GetTickCount());
    const int kind = rand() % 5;
    const int xValue = rand();
    const int yValue = rand();
    game->placeFood(field);
    const Food &food = inside().food();
    ASSERT_EQ(food.bitmap, inside().fruit(SLOT_OF_KIND[kind]).bitmap())
        << "kind " << kind;
    EXPECT_EQ(food.x, xValue % (240 - 16));
    EXPECT_EQ(food.y, yValue % (192 - 16));
    kindsSeen.insert(kind);
  }
  EXPECT_EQ(kindsSeen.size(), 5u);
  // The five slots hold five different pictures.
  std::set<HBITMAP> pictures;
  for (int slot = 0; slot < 5; ++slot) {
    ASSERT_NE(inside().fruit(slot).bitmap(), nullptr);
    pictures.insert(inside().fruit(slot).bitmap());
  }
  EXPECT_EQ(pictures.size(), 5u);
}

// A playfield with no room for a whole fruit on an axis puts it at 0 there.
TEST_F(FoodTest, PlayfieldsOfOneCellOrLessPutTheFruitAtZero) {
  const struct {
    RECT field;
    bool xAtZero, yAtZero;
  } cases[] = {{{0, 0, 16, 192}, true, false}, {{0, 0, 240, 16}, false, true},
               {{0, 0, 10, 0}, true, true},    {{0, 0, 240, -64}, false, true},
               {{0, 0, 0, -16}, true, true},   {{0, 0, 17, 17}, true, true}};
  for (const auto &c : cases) {
    for (int i = 0; i < 20; ++i) {
      Sleep(1);
      game->placeFood(c.field);
      const Food &food = inside().food();
      if (c.xAtZero) {
        ASSERT_EQ(food.x, 0);
      } else {
        ASSERT_GE(food.x, 0);
        ASSERT_LT(food.x, c.field.right - 16);
      }
      if (c.yAtZero) {
        ASSERT_EQ(food.y, 0);
      } else {
        ASSERT_GE(food.y, 0);
        ASSERT_LT(food.y, c.field.bottom - 16);
      }
    }
  }
}

class FoodDrawingTest : public FoodTest {
protected:
  void SetUp() override {
    FoodTest::SetUp();
    gametest::paint(back(), RECT{0, 0, 240, 268}, WHITE);
  }
  HDC back() { return inside().canvas().backBuffer(); }
  // How many pixels of the back buffer are black, and whether all of them
  // lie in the given cells.
  int blackPixels(const std::vector<CellRect> &cells, bool &allInside) {
    int black = 0;
    allInside = true;
    for (int y = 0; y < 268; ++y) {
      for (int x = 0; x < 240; ++x) {
        if (GetPixel(back(), x, y) != BLACK) {
          continue;
        }
        ++black;
        bool in = false;
        for (const CellRect &c : cells) {
          in = in || (x >= c.left && x < c.right && y >= c.top && y < c.bottom);
        }
        allInside = allInside && in;
      }
    }
    return black;
  }
};

TEST_F(FoodDrawingTest, EraseFoodPaintsTheFruitCellBlack) {
  inside().food().x = 37;
  inside().food().y = 101;
  game->eraseFood();
  bool allInside = false;
  EXPECT_EQ(blackPixels({CellRect::at(37, 101)}, allInside), 256);
  EXPECT_TRUE(allInside);
}

TEST_F(FoodDrawingTest, EraseTailWithAnEmptyTrailPaintsNothing) {
  game->eraseTail();
  bool allInside = false;
  EXPECT_EQ(blackPixels({}, allInside), 0);
}

TEST_F(FoodDrawingTest, EraseHeadAndTailPaintTheirCells) {
  Snake &snake = inside().snake();
  snake.setHead(16, 32);
  snake.requestGrowth();
  snake.advance(RECT{0, 0, 240, 192});
  snake.requestGrowth();
  snake.advance(RECT{0, 0, 240, 192});
  // Head at (48, 32), trail (32, 32), (16, 32): the tail is the last one.
  game->eraseHead();
  game->eraseTail();
  bool allInside = false;
  EXPECT_EQ(
      blackPixels({CellRect::at(48, 32), CellRect::at(16, 32)}, allInside),
      512);
  EXPECT_TRUE(allInside);
}

TEST_F(FoodDrawingTest, DrawSceneDrawsSnakeThenFoodAndPresents) {
  Snake &snake = inside().snake();
  snake.setHead(16, 32);
  snake.requestGrowth();
  snake.advance(RECT{0, 0, 240, 192});
  // Head (32, 32), trail (16, 32); the fruit half over the head.
  inside().food().x = 40;
  inside().food().y = 32;
  game->drawScene();

  HDC cells = CreateCompatibleDC(back());
  auto pixelOf = [&](HBITMAP picture, int x, int y) {
    HGDIOBJ old = SelectObject(cells, picture);
    const COLORREF c = GetPixel(cells, x, y);
    SelectObject(cells, old);
    return c;
  };
  const COLORREF snakeCorner = pixelOf(snake.bitmap(), 0, 0);
  const COLORREF fruitCorner = pixelOf(inside().food().bitmap, 15, 15);
  EXPECT_EQ(GetPixel(back(), 16, 32), snakeCorner); // trail cell
  EXPECT_EQ(GetPixel(back(), 32, 32), snakeCorner); // head
  EXPECT_EQ(GetPixel(back(), 55, 47), fruitCorner); // fruit drawn last
  // Where fruit and head overlap the fruit shows, not the snake.
  ASSERT_NE(pixelOf(inside().food().bitmap, 0, 0),
            pixelOf(snake.bitmap(), 8, 0));
  EXPECT_EQ(GetPixel(back(), 40, 32), pixelOf(inside().food().bitmap, 0, 0));
  EXPECT_EQ(GetPixel(back(), 64, 32), WHITE);
  DeleteDC(cells);
  // Presented: the screen shows the back buffer at the window's place.
  EXPECT_EQ(device::startup::screenPixel(16, 26 + 32),
            uint32_t(GetRValue(snakeCorner)) << 16 |
                uint32_t(GetGValue(snakeCorner)) << 8 | GetBValue(snakeCorner));
}

} // namespace
