// The pace of play as a headless run shows it, measured on the virtual
// clock from the presents in the trace: the difficulty chosen in quarnel's
// menu, and the fixed 14 moves a second of quarnel-fixedpace.
#include "tests/program/editions.h"
#include "tests/program/reference_shots.h"
#include "tests/program/screen_probes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace progtest {
namespace {

// The window over which moves are counted.
constexpr uint32_t WINDOW_MS = 10000;

struct Measured {
  std::vector<uint32_t> gaps; // between consecutive moves
  int movesInWindow = 0;      // from the first move on
};

Measured measure(const std::vector<Frame> &moved) {
  Measured m;
  for (size_t i = 1; i < moved.size(); ++i) {
    m.gaps.push_back(moved[i].ms - moved[i - 1].ms);
  }
  for (const Frame &frame : moved) {
    m.movesInWindow += frame.ms - moved.front().ms < WINDOW_MS ? 1 : 0;
  }
  return m;
}

// With no key pressed the head runs along the top row to the right and
// wraps round at the right edge.
void expectStraightRunWithWrap(const std::vector<Frame> &moved) {
  for (size_t i = 0; i < moved.size(); ++i) {
    const Cell expected{static_cast<int>(16 * (i + 1)) % PLAYFIELD_WIDTH, 0};
    ASSERT_EQ(moved[i].snake, std::vector<Cell>{expected}) << "move " << i;
  }
}

struct MenuCase {
  const char *name;
  std::vector<const char *> keys; // before Enter
  int selection;
  uint32_t interval;     // ms between moves
  double movesPerSecond; // on a clock of whole milliseconds
};

// Test names and messages show the case by its name.
void PrintTo(const MenuCase &c, std::ostream *out) { *out << c.name; }

class MenuChoice : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuChoice, PointerRowAndPaceOfPlay) {
  const MenuCase &c = GetParam();
  TempDir dir;
  HeadlessRun run;
  run.program = quarnelPath();
  uint32_t at = 200;
  for (const char *key : c.keys) {
    run.script.key(at, key);
    at += 100;
  }
  run.script.screenshot(at, "pointer.png");
  const uint32_t chosen = at + 100;
  run.script.key(chosen, "RETURN");
  run.until = chosen + WINDOW_MS + 1000;
  const RunResult result = runHeadless(dir.path(), run);
  ASSERT_TRUE(result.status.exitedWith(3)) << describe(result.status);

  const Picture pointer = result.screenshot("pointer.png");
  ASSERT_FALSE(pointer.empty());
  for (int row = 0; row < 3; ++row) {
    const uint32_t body =
        pointer.at(MENU_POINTER_X + POINTER_BODY_DX,
                   CLIENT_TOP + MENU_POINTER_Y + 16 * row + POINTER_BODY_DY);
    EXPECT_EQ(isGreen(body), row == c.selection) << "row " << row;
  }

  const std::vector<Frame> moved = result.moveFrames();
  ASSERT_GT(moved.size(), 10u);
  // The first move comes in the pass after the choice, within the 30 ms
  // the menu sleeps.
  EXPECT_GE(moved.front().ms, chosen);
  EXPECT_LE(moved.front().ms, chosen + 61);
  const Measured m = measure(moved);
  for (size_t i = 0; i < m.gaps.size(); ++i) {
    ASSERT_EQ(m.gaps[i], c.interval)
        << "between moves " << i << " and " << i + 1;
  }
  EXPECT_NEAR(m.movesInWindow * 1000.0 / WINDOW_MS, c.movesPerSecond, 0.1);
  expectStraightRunWithWrap(moved);
}

INSTANTIATE_TEST_SUITE_P(
    Quarnel, MenuChoice,
    ::testing::Values(
        MenuCase{"Easy", {}, 0, 200, 5.0},
        MenuCase{"Medium", {"DOWN"}, 1, 100, 10.0},
        // 15 a second on a millisecond clock is a move every 67 ms.
        MenuCase{"Hard", {"DOWN", "DOWN"}, 2, 67, 15.0},
        MenuCase{"DownWrapsToEasy", {"DOWN", "DOWN", "DOWN"}, 0, 200, 5.0},
        MenuCase{"UpWrapsToHard", {"UP"}, 2, 67, 15.0},
        MenuCase{"SideArrowsMoveNothing",
                 {"RIGHT", "DOWN", "LEFT", "RIGHT"},
                 1,
                 100,
                 10.0}),
    [](const ::testing::TestParamInfo<MenuCase> &info) {
      return std::string(info.param.name);
    });

TEST(FixedPace, FirstGameMovesFourteenTimesASecondWithNoKeyPressed) {
  TempDir dir;
  HeadlessRun run;
  run.program = fixedpacePath();
  run.script.screenshot(1000, "play.png");
  run.until = WINDOW_MS + 500;
  const RunResult result = runHeadless(dir.path(), run);
  ASSERT_TRUE(result.status.exitedWith(3)) << describe(result.status);

  const std::vector<Frame> moved = result.moveFrames();
  ASSERT_GT(moved.size(), 100u);
  // No menu: the first move is in the first pass.
  EXPECT_EQ(moved.front().ms, 0u);
  const Measured m = measure(moved);
  for (size_t i = 0; i < m.gaps.size(); ++i) {
    ASSERT_EQ(m.gaps[i], fixedEdition().interval)
        << "between moves " << i << " and " << i + 1;
  }
  EXPECT_NEAR(m.movesInWindow * 1000.0 / WINDOW_MS, 14.0, 0.15);
  expectStraightRunWithWrap(moved);
  // Every present is a move: nothing else is drawn to the window.
  EXPECT_EQ(moved.size(), result.frames.size());

  // The screen at 1 s: the head where the moves put it, no menu.
  const Picture play = result.screenshot("play.png");
  ASSERT_FALSE(play.empty());
  keepScreenshot(result.file("play.png"), "fixedpace-play.png");
  Frame shown;
  for (const Frame &frame : moved) {
    if (frame.ms <= 1000) {
      shown = frame;
    }
  }
  const Cell head = shown.snake.front();
  EXPECT_TRUE(isGreen(cellCentre(play, head.x, head.y))) << head;
  EXPECT_EQ(countPixels(play, 0, CLIENT_TOP, SCREEN_WIDTH,
                        CLIENT_TOP + PLAYFIELD_HEIGHT, isBeige),
            0)
      << "something like the menu panel is on the playfield";
}

// Keys that neither steer nor work the menu bar, pressed between moves.
struct IdleKeysCase {
  const char *name;
  Edition (*edition)();
};

// Test names and messages show the case by its name.
void PrintTo(const IdleKeysCase &c, std::ostream *out) { *out << c.name; }

class KeysThatChangeNothing : public ::testing::TestWithParam<IdleKeysCase> {};

TEST_P(KeysThatChangeNothing, PlayGoesOnAsWithoutThem) {
  const Edition edition = GetParam().edition();
  TempDir dir;
  HeadlessRun quiet;
  quiet.program = edition.program;
  quiet.script = edition.opening;
  quiet.until = edition.firstLook + 20 * edition.interval;
  const RunResult without = runHeadless(dir.path(), quiet, "quiet");
  ASSERT_TRUE(without.status.exitedWith(3)) << describe(without.status);

  HeadlessRun pressed = quiet;
  const char *keys[] = {"RETURN", "ESCAPE", "0x20",  "0x41",
                        "0x09",   "0x08",   "RETURN"};
  uint32_t at = edition.firstLook;
  for (const char *key : keys) {
    pressed.script.key(at, key);
    at += edition.interval + 7;
  }
  const RunResult with = runHeadless(dir.path(), pressed, "pressed");
  ASSERT_TRUE(with.status.exitedWith(3)) << describe(with.status);
  // The keys reached the program.
  size_t keyDowns = 0;
  for (const TraceCall &call : with.trace) {
    keyDowns += call.function == "PeekMessageW" &&
                        call.text.find("WM_KEYDOWN") != std::string::npos
                    ? 1
                    : 0;
  }
  EXPECT_EQ(keyDowns, std::size(keys) + (edition.menu ? 1 : 0));

  const std::vector<Frame> a = without.moveFrames();
  const std::vector<Frame> b = with.moveFrames();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].ms, b[i].ms) << "move " << i;
    EXPECT_EQ(a[i].snake, b[i].snake) << "move " << i;
    EXPECT_EQ(a[i].food, b[i].food) << "move " << i;
  }
  EXPECT_EQ(countCalls(with.trace, "MessageBoxW"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    BothEditions, KeysThatChangeNothing,
    ::testing::Values(IdleKeysCase{"quarnel", menuEdition},
                      IdleKeysCase{"fixedpace", fixedEdition}),
    [](const ::testing::TestParamInfo<IdleKeysCase> &info) {
      return std::string(info.param.name);
    });

} // namespace
} // namespace progtest
