/*
 * Puts a Snake through single moves and compares its heading, head corner and trail with values
 * worked out by hand. Keys change only the heading; the head moves when advance is called with a
 * playfield, which also shifts the trail and uses up a pending growth request. Tests that need a
 * certain start heading turn a fresh snake with real key presses. Two tables of cases cover the
 * turns and the edges, and the last test combines turning and moving to see whether the head meets
 * its own trail.
 */
#include "core/snake.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <string>
#include <vector>

namespace {

// A playfield as StatusBand::playfield gives it for a 240 x 268 client area.
constexpr RECT FIELD_240 = {0, 0, 240, 192};

// Turns a fresh snake (heading right) to the given heading.
void headTo(Snake &snake, Direction heading) {
  // A fresh snake heads right and ignores the key straight back, so left takes two keys: up first,
  // from where left is a side turn.
  switch (heading) {
  case Direction::Up:
    snake.steer(VK_UP);
    break;
  case Direction::Right:
    break;
  case Direction::Down:
    snake.steer(VK_DOWN);
    break;
  case Direction::Left:
    snake.steer(VK_UP);
    snake.steer(VK_LEFT);
    break;
  }
  // A failed ASSERT here leaves only this helper; the calling test still runs on, with the wrong
  // heading already reported.
  ASSERT_EQ(snake.heading(), heading);
}

// The picture is null until one is set, so the tests below can move a snake without loading any
// bitmap.
TEST(SnakeTest, FirstGameHeadsRightWithEmptyTrail) {
  Snake snake;
  EXPECT_EQ(snake.heading(), Direction::Right);
  EXPECT_TRUE(snake.trail().empty());
  EXPECT_FALSE(snake.growthPending());
  EXPECT_EQ(snake.bitmap(), nullptr);
}

// The heading before the key, the key, and the heading after it; no move is made in between.
struct SteerCase {
  Direction from;
  UINT key;
  Direction expected;
};
// Cases print readably in the test list.
void PrintTo(const SteerCase &c, std::ostream *os) {
  *os << "heading " << static_cast<int>(c.from) << ", key " << c.key;
}

class SnakeSteerTest : public ::testing::TestWithParam<SteerCase> {};

TEST_P(SnakeSteerTest, TurnsUnlessStraightBack) {
  const SteerCase &c = GetParam();
  Snake snake;
  headTo(snake, c.from);
  snake.steer(c.key);
  EXPECT_EQ(snake.heading(), c.expected)
      << "from " << static_cast<int>(c.from) << " key " << c.key;
}

// Four headings times four arrows give 16 rows, followed by six rows with other codes. In each
// group of four, two keys turn the snake, the key of the current heading changes nothing and the
// opposite key is refused.
INSTANTIATE_TEST_SUITE_P(
    AllHeadingsAndKeys, SnakeSteerTest,
    ::testing::Values(
        // Heading right: left is straight back.
        SteerCase{Direction::Right, VK_LEFT, Direction::Right},
        SteerCase{Direction::Right, VK_UP, Direction::Up},
        SteerCase{Direction::Right, VK_RIGHT, Direction::Right},
        SteerCase{Direction::Right, VK_DOWN, Direction::Down},
        // Heading up: down is straight back.
        SteerCase{Direction::Up, VK_LEFT, Direction::Left},
        SteerCase{Direction::Up, VK_UP, Direction::Up},
        SteerCase{Direction::Up, VK_RIGHT, Direction::Right},
        SteerCase{Direction::Up, VK_DOWN, Direction::Up},
        // Heading left: right is straight back.
        SteerCase{Direction::Left, VK_LEFT, Direction::Left},
        SteerCase{Direction::Left, VK_UP, Direction::Up},
        SteerCase{Direction::Left, VK_RIGHT, Direction::Left},
        SteerCase{Direction::Left, VK_DOWN, Direction::Down},
        // Heading down: up is straight back.
        SteerCase{Direction::Down, VK_LEFT, Direction::Left},
        SteerCase{Direction::Down, VK_UP, Direction::Down},
        SteerCase{Direction::Down, VK_RIGHT, Direction::Right},
        SteerCase{Direction::Down, VK_DOWN, Direction::Down},
        // Keys that are not arrows change nothing.
        SteerCase{Direction::Up, VK_RETURN, Direction::Up},
        SteerCase{Direction::Left, VK_ESCAPE, Direction::Left},
        SteerCase{Direction::Down, 0x41, Direction::Down},
        SteerCase{Direction::Right, 0, Direction::Right},
        SteerCase{Direction::Right, VK_LEFT + 0x10000, Direction::Right},
        SteerCase{Direction::Up, VK_F1, Direction::Up}));

// The straight-back rule looks at the current heading, not at the direction of the last move.
// Right to up and up to left are both allowed, so without a move in between the snake ends up
// facing its own trail.
TEST(SnakeTest, TwoKeysBetweenMovesTurnTheSnakeAround) {
  Snake snake;
  snake.steer(VK_UP);
  snake.steer(VK_LEFT);
  EXPECT_EQ(snake.heading(), Direction::Left);
}

// One move is one cell of 16 pixels along the heading: x goes from 32 to 48 and y stays. With no
// growth pending, the cell the head left is not kept.
TEST(SnakeTest, PlainMoveStepsOneCellAndLeavesTrailEmpty) {
  Snake snake;
  snake.setHead(32, 48);
  snake.advance(FIELD_240);
  EXPECT_EQ(snake.head().x, 48);
  EXPECT_EQ(snake.head().y, 48);
  EXPECT_TRUE(snake.trail().empty());
}

// A request waits until the next advance, which uses it up. That one move adds one cell, and with
// no trail before it the cell is the one the head just left.
TEST(SnakeTest, GrowingMoveWithEmptyTrailKeepsTheOldHeadCell) {
  Snake snake;
  snake.setHead(32, 48);
  snake.requestGrowth();
  snake.advance(FIELD_240);
  EXPECT_FALSE(snake.growthPending());
  ASSERT_EQ(snake.trail().size(), 1u);
  EXPECT_EQ(snake.trail()[0], CellRect::at(32, 48));
  EXPECT_EQ(snake.head().x, 48);
}

TEST(SnakeTest, TrailFollowsTheHeadAndGrowsAtItsTail) {
  Snake snake;
  snake.setHead(0, 64);
  for (int i = 0; i < 3; ++i) {
    snake.requestGrowth();
    snake.advance(FIELD_240);
  }
  // Three growing moves right: the cells the head left, newest first.
  const std::vector<CellRect> grown = {
      CellRect::at(32, 64), CellRect::at(16, 64), CellRect::at(0, 64)};
  // The head went 0, 16, 32, 48, leaving a cell behind at each step. The order counts in this
  // comparison: index 0 is the cell next to the head.
  EXPECT_EQ(snake.trail(), grown);

  // A plain move down: the old head cell comes first, the old tail goes.
  snake.steer(VK_DOWN);
  // The head leaves (48, 64) for (48, 80). That cell enters at the front and (0, 64) drops off the
  // end, so the length stays 3.
  snake.advance(FIELD_240);
  const std::vector<CellRect> moved = {
      CellRect::at(48, 64), CellRect::at(32, 64), CellRect::at(16, 64)};
  EXPECT_EQ(snake.trail(), moved);
  EXPECT_EQ(snake.head().x, 48);
  EXPECT_EQ(snake.head().y, 80);

  // A growing move: the old head cell, then every old cell.
  snake.requestGrowth();
  // Still heading down, the head goes on to (48, 96). The cell at (48, 80) enters at the front and
  // nothing drops off, which makes four cells.
  snake.advance(FIELD_240);
  const std::vector<CellRect> regrown = {
      CellRect::at(48, 80), CellRect::at(48, 64), CellRect::at(32, 64),
      CellRect::at(16, 64)};
  EXPECT_EQ(snake.trail(), regrown);
  for (const CellRect &cell : snake.trail()) {
    EXPECT_EQ(cell.right - cell.left, CELL_SIZE);
    EXPECT_EQ(cell.bottom - cell.top, CELL_SIZE);
  }
}

// The first request is spent by the move that lays a trail cell. The second is made after that
// move, so a request is still pending when the trail is cleared.
TEST(SnakeTest, ClearTrailEmptiesItButKeepsHeadingAndGrowth) {
  Snake snake;
  snake.requestGrowth();
  snake.advance(FIELD_240);
  snake.steer(VK_DOWN);
  snake.requestGrowth();
  snake.clearTrail();
  EXPECT_TRUE(snake.trail().empty());
  EXPECT_EQ(snake.heading(), Direction::Down);
  EXPECT_TRUE(snake.growthPending());
}

// One move from (x, y) in the given field. The name serves both the failure messages and the name
// of the test case.
struct WrapCase {
  const char *name;
  RECT field;
  Direction heading;
  LONG x, y;
  LONG expectedX, expectedY;
};
// Cases print readably in the test list.
void PrintTo(const WrapCase &c, std::ostream *os) { *os << c.name; }

class SnakeWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(SnakeWrapTest, MovesOrWrapsAtTheEdges) {
  const WrapCase &c = GetParam();
  Snake snake;
  headTo(snake, c.heading);
  snake.setHead(c.x, c.y);
  snake.advance(c.field);
  EXPECT_EQ(snake.head().x, c.expectedX) << c.name;
  EXPECT_EQ(snake.head().y, c.expectedY) << c.name;
}

// A step that reaches or passes the far edge restarts at 0: 224 + 16 is 240, not inside a width of
// 240. A step below 0 lands one cell before the far edge: 240 - 16 is 224, and 192 - 16 is 176
// going up. In the field 250 wide, 240 is still inside, 256 is not, and the left wrap gives 250 -
// 16, which is 234.
INSTANTIATE_TEST_SUITE_P(
    Playfields, SnakeWrapTest,
    ::testing::Values(
        WrapCase{"right edge of 240", FIELD_240, Direction::Right, 224, 32, 0,
                 32},
        WrapCase{"last step before the right edge", FIELD_240, Direction::Right,
                 208, 32, 224, 32},
        WrapCase{"left edge of 240", FIELD_240, Direction::Left, 0, 32, 224,
                 32},
        WrapCase{"top edge", FIELD_240, Direction::Up, 48, 0, 48, 176},
        WrapCase{"bottom edge", FIELD_240, Direction::Down, 48, 176, 48, 0},
        WrapCase{"inside, up", FIELD_240, Direction::Up, 48, 16, 48, 0},
        WrapCase{"inside, down", FIELD_240, Direction::Down, 48, 160, 48, 176},
        // 250 wide: the column at 240 is reachable stepping right, and the
        // left wrap lands off the columns, at right - 16.
        WrapCase{"odd width, step to the last column", RECT{0, 0, 250, 192},
                 Direction::Right, 224, 0, 240, 0},
        WrapCase{"odd width, right wrap", RECT{0, 0, 250, 192},
                 Direction::Right, 240, 0, 0, 0},
        WrapCase{"odd width, left wrap", RECT{0, 0, 250, 192}, Direction::Left,
                 0, 0, 234, 0},
        WrapCase{"odd width, off-column step left", RECT{0, 0, 250, 192},
                 Direction::Left, 234, 0, 218, 0}),
    [](const ::testing::TestParamInfo<WrapCase> &info) {
      // GoogleTest takes only letters, digits and underscores in these names, so "inside, up"
      // becomes "inside__up". Names must still differ from each other after the replacement.
      std::string name = info.param.name;
      for (char &ch : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
          ch = '_';
        }
      }
      return name;
    });

TEST(SnakeTest, FullLapRightOn240ComesBackToTheStart) {
  Snake snake;
  snake.setHead(0, 0);
  // 240 / 16 is 15 moves. The first 14 take the head to 224 and the last one wraps it to 0, so a
  // wrap one step early or late would miss the start.
  for (int i = 0; i < 240 / CELL_SIZE; ++i) {
    snake.advance(FIELD_240);
    EXPECT_EQ(snake.head().x % CELL_SIZE, 0);
    EXPECT_LT(snake.head().x, 240);
  }
  EXPECT_EQ(snake.head().x, 0);
}

// The turn straight back with two keys: with two trail cells the head lands
// on the second one; with one cell it lands on the cell just given up.
TEST(SnakeTest, ReversalLandsOnTheSecondTrailCellOnlyWhenThereIsOne) {
  // The head goes from 32 to 64 and leaves cells at 48 and 32. Turned around, it moves back to 48
  // while its old cell at 64 enters the trail in front, so the cell at 48 is now at index 1, under
  // the head.
  Snake longer;
  longer.setHead(32, 64);
  longer.requestGrowth();
  longer.advance(FIELD_240);
  longer.requestGrowth();
  longer.advance(FIELD_240);
  ASSERT_EQ(longer.trail().size(), 2u);
  longer.steer(VK_UP);
  longer.steer(VK_LEFT);
  longer.advance(FIELD_240);
  const CellRect head = CellRect::at(longer.head().x, longer.head().y);
  EXPECT_TRUE(Game::hitsTrail(head, longer.trail()[1]));

  // With one growth the head is at 48 and the trail holds only 32. The move back replaces that
  // cell with 48, so 32 is free when the head arrives there.
  Snake shorter;
  shorter.setHead(32, 64);
  shorter.requestGrowth();
  shorter.advance(FIELD_240);
  ASSERT_EQ(shorter.trail().size(), 1u);
  shorter.steer(VK_UP);
  shorter.steer(VK_LEFT);
  shorter.advance(FIELD_240);
  const CellRect shortHead = CellRect::at(shorter.head().x, shorter.head().y);
  EXPECT_FALSE(Game::hitsTrail(shortHead, shorter.trail()[0]));
  EXPECT_EQ(shortHead, CellRect::at(32, 64));
}

} // namespace
