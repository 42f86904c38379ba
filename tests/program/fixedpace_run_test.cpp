// quarnel-fixedpace in headless runs: turning straight back, dying on the
// trail, the next game at once without a menu, the About box with the
// application-window icon, and "OK".
#include "tests/program/editions.h"
#include "tests/program/reference_shots.h"
#include "tests/program/screen_probes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace progtest {
namespace {

// The head's x after each move of a run that starts at the corner heading
// right.
std::vector<int> headXs(const std::vector<Frame> &moved) {
  std::vector<int> xs;
  for (const Frame &frame : moved) {
    xs.push_back(frame.snake.front().x);
  }
  return xs;
}

struct TurnBackCase {
  const char *name;
  Edition (*edition)();
  bool turnsBack; // whether the key opposite to the heading is taken
};

// Test names and messages show the case by its name.
void PrintTo(const TurnBackCase &c, std::ostream *out) { *out << c.name; }

class TurnBackWithEmptyTrail : public ::testing::TestWithParam<TurnBackCase> {};

TEST_P(TurnBackWithEmptyTrail, ReversesOrIsRefused) {
  const TurnBackCase &c = GetParam();
  const Edition edition = c.edition();
  TempDir dir;
  // Four moves to the right, then LEFT between two moves.
  HeadlessRun first;
  first.program = edition.program;
  first.script = edition.opening;
  first.until = edition.firstLook;
  const RunResult look = runHeadless(dir.path(), first, "look");
  const std::vector<Frame> seen = look.moveFrames();
  ASSERT_GE(seen.size(), 4u) << describe(look.status);
  const Frame &fourth = seen[3];
  ASSERT_EQ(fourth.snake, headAlone(64, 0));

  HeadlessRun run = first;
  run.script.key(fourth.ms + edition.interval / 2, "LEFT");
  run.until = fourth.ms + 6 * edition.interval + edition.interval / 2;
  const RunResult result = runHeadless(dir.path(), run);
  ASSERT_TRUE(result.status.exitedWith(3)) << describe(result.status);
  const std::vector<Frame> moved = result.moveFrames();
  ASSERT_EQ(moved.size(), 10u);
  const std::vector<int> expected =
      c.turnsBack
          ? std::vector<int>{16, 32, 48, 64, 48, 32, 16, 0, 224, 208}
          : std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144, 160};
  EXPECT_EQ(headXs(moved), expected);
  for (const Frame &frame : moved) {
    EXPECT_EQ(frame.snake.size(), 1u) << "the trail grew at " << frame.ms;
  }
  EXPECT_EQ(countCalls(result.trace, "MessageBoxW"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    BothEditions, TurnBackWithEmptyTrail,
    ::testing::Values(TurnBackCase{"fixedpaceReverses", fixedEdition, true},
                      TurnBackCase{"quarnelRefuses", menuEdition, false}),
    [](const ::testing::TestParamInfo<TurnBackCase> &info) {
      return std::string(info.param.name);
    });

// With two trail cells: the fixed-pace edition dies on the next move, the
// menu edition refuses the key and goes on.
class TurnBackIntoTrail : public ::testing::TestWithParam<TurnBackCase> {};

TEST_P(TurnBackIntoTrail, DiesOrGoesOn) {
  const TurnBackCase &c = GetParam();
  const Edition edition = c.edition();
  TempDir dir;
  SnakePilot pilot = pilotFor(edition, dir.path());
  std::string error;
  ASSERT_TRUE(pilot.eat(2, error)) << error;
  ASSERT_TRUE(pilot.steerIntoTrail(Reversal::Straight, error)) << error;
  HeadlessRun run;
  run.program = edition.program;
  run.script = pilot.script();
  run.script.key(pilot.deathMs() + 200, "RETURN");
  run.until = pilot.deathMs() + 400;
  const RunResult result = runHeadless(dir.path(), run);
  ASSERT_TRUE(result.status.exitedWith(3)) << describe(result.status);

  Frame before;
  std::vector<Frame> after;
  for (const Frame &frame : result.moveFrames()) {
    if (frame.ms < pilot.deathMs()) {
      before = frame;
    } else {
      after.push_back(frame);
    }
  }
  ASSERT_GE(before.snake.size(), 3u);
  ASSERT_FALSE(after.empty());
  const size_t box = findCall(result.trace, "MessageBoxW");
  if (c.turnsBack) {
    ASSERT_LT(box, result.trace.size()) << "no death box";
    EXPECT_EQ(result.trace[box].args[1], "\"You died!\"");
    // The move into the trail shows the box at once, before any present.
    EXPECT_GT(after.front().call, box);
    EXPECT_EQ(after.front().snake, headAlone(0, 0));
  } else {
    EXPECT_EQ(box, result.trace.size()) << "quarnel turned straight back";
    EXPECT_EQ(after.front().ms, pilot.deathMs());
    // On in the same heading: the old head is now the first trail cell.
    ASSERT_GE(after.front().snake.size(), 2u);
    EXPECT_EQ(after.front().snake[1], before.snake.front());
    const int dx = before.snake[0].x - before.snake[1].x;
    const int dy = before.snake[0].y - before.snake[1].y;
    EXPECT_EQ(after.front().snake[0].x - after.front().snake[1].x, dx);
    EXPECT_EQ(after.front().snake[0].y - after.front().snake[1].y, dy);
  }
}

INSTANTIATE_TEST_SUITE_P(
    BothEditions, TurnBackIntoTrail,
    ::testing::Values(TurnBackCase{"fixedpaceDies", fixedEdition, true},
                      TurnBackCase{"quarnelRefuses", menuEdition, false}),
    [](const ::testing::TestParamInfo<TurnBackCase> &info) {
      return std::string(info.param.name);
    });

// One run of the fixed-pace edition: two fruits, the straight turn back
// into the trail, the death box, the next game, the About box and "OK".
struct FixedRun {
  TempDir dir;
  RunResult result;
  uint32_t deathMs = 0;
  uint32_t closedMs = 0; // the Enter that dismisses the death box
  uint32_t nextShot = 0;
  uint32_t aboutKey = 0;
  uint32_t aboutClose = 0;
  std::string error;
};

class FixedPaceRun : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    run_ = std::make_unique<FixedRun>();
    const Edition edition = fixedEdition();
    SnakePilot pilot = pilotFor(edition, run_->dir.path());
    if (!pilot.eat(2, run_->error) ||
        !pilot.steerIntoTrail(Reversal::Straight, run_->error)) {
      return;
    }
    FixedRun &r = *run_;
    r.deathMs = pilot.deathMs();
    r.closedMs = r.deathMs + 300;
    r.nextShot = r.closedMs + 3 * edition.interval + edition.interval / 2;
    r.aboutKey = r.nextShot + 200;
    r.aboutClose = r.aboutKey + 1000;
    Script script = pilot.script();
    script.screenshot(r.deathMs + 100, "death.png")
        .key(r.closedMs, "RETURN")
        .screenshot(r.nextShot, "next-game.png")
        .at(r.aboutKey - 100, "softkey right")
        .key(r.aboutKey, "RETURN")
        .screenshot(r.aboutKey + 200, "about.png")
        .at(r.aboutClose, "tap 228 13")
        .at(r.aboutClose + 300, "softkey left");
    HeadlessRun whole;
    whole.program = edition.program;
    whole.script = script;
    r.result = runHeadless(r.dir.path(), whole, "whole");
  }
  static void TearDownTestSuite() { run_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(run_->error.empty()) << run_->error;
    ASSERT_FALSE(run_->result.trace.empty()) << "no trace was written";
  }

  static const RunResult &result() { return run_->result; }
  static std::unique_ptr<FixedRun> run_;
};

std::unique_ptr<FixedRun> FixedPaceRun::run_;

TEST_F(FixedPaceRun, EndsWithExitCodeZeroAfterOk) {
  EXPECT_TRUE(result().status.exitedWith(0)) << describe(result().status);
  const std::vector<TraceCall> &calls = result().trace;
  const size_t quit = findCall(calls, "PostQuitMessage");
  ASSERT_LT(quit, calls.size());
  EXPECT_EQ(calls[quit].args, std::vector<std::string>{"0"});
  EXPECT_EQ(calls[quit].ms, run_->aboutClose + 300);
}

TEST_F(FixedPaceRun, DeathBoxAfterTheTurnBack) {
  const std::vector<TraceCall> &calls = result().trace;
  const size_t box = findCall(calls, "MessageBoxW");
  ASSERT_LT(box, calls.size());
  EXPECT_EQ(calls[box].args[1], "\"You died!\"");
  EXPECT_EQ(calls[box].args[2], "\"Game Over!\"");
  EXPECT_EQ(calls[box].ms, run_->closedMs);
  EXPECT_EQ(countCalls(calls, "MessageBoxW"), 1u);
  const Picture death = result().screenshot("death.png");
  ASSERT_FALSE(death.empty());
  const std::optional<Box> frame = findFramedBox(death);
  ASSERT_TRUE(frame) << "no framed box on the screen";
  EXPECT_TRUE(isSelectionBlue(death.at(frame->right - 10, frame->top + 4)));
  EXPECT_EQ(death.at(frame->right - 10, frame->bottom - 4), WHITE);
}

TEST_F(FixedPaceRun, NextGameRunsAtOnceWithScoreZeroAndNoMenu) {
  const std::vector<TraceCall> &calls = result().trace;
  const size_t box = findCall(calls, "MessageBoxW");
  ASSERT_LT(box, calls.size());
  std::vector<Frame> after;
  for (const Frame &frame : result().frames) {
    if (frame.call > box && frame.ms < run_->aboutKey - 100) {
      after.push_back(frame);
    }
  }
  ASSERT_GE(after.size(), 4u);
  // The same pass draws the fresh snake at the corner; the next pass makes
  // the new game's first move at once, and the pace of 14 a second goes on
  // from there.
  EXPECT_EQ(after[0].ms, run_->closedMs);
  EXPECT_EQ(after[0].snake, headAlone(0, 0));
  EXPECT_EQ(after[1].ms, run_->closedMs);
  for (size_t i = 1; i < after.size(); ++i) {
    EXPECT_TRUE(after[i].isMove());
    if (i > 1) {
      EXPECT_EQ(after[i].ms - after[i - 1].ms, fixedEdition().interval);
    }
    EXPECT_EQ(after[i].snake.size(), 1u);
  }
  // The score starts again from 0.
  int score = -1;
  for (size_t i = box; i < after[1].call; ++i) {
    const std::vector<int> drawn = scoresDrawn({calls[i]});
    score = drawn.empty() ? score : drawn.front();
  }
  EXPECT_EQ(score, 0);
  // No menu anywhere in the run.
  for (const TraceCall &call : calls) {
    if (call.function == "LoadImageW") {
      EXPECT_NE(call.args[1], "#141");
      EXPECT_NE(call.args[1], "#142");
    }
    if (call.function == "DrawTextW") {
      EXPECT_NE(call.args[1].find("Score: "), std::string::npos) << call.text;
    }
  }
  // On the screen: black but for the snake and the fruit, on the new back
  // buffer of the new game.
  const Picture next = result().screenshot("next-game.png");
  ASSERT_FALSE(next.empty());
  Frame shown;
  for (const Frame &frame : after) {
    shown = frame.ms <= run_->nextShot ? frame : shown;
  }
  ASSERT_TRUE(shown.food);
  auto inCell = [](int x, int y, const Cell &cell) {
    return x >= cell.x && x < cell.x + CELL && y >= cell.y && y < cell.y + CELL;
  };
  int stray = 0;
  for (int y = 0; y < PLAYFIELD_HEIGHT; ++y) {
    for (int x = 0; x < PLAYFIELD_WIDTH; ++x) {
      bool drawn = inCell(x, y, *shown.food);
      for (const Cell &cell : shown.snake) {
        drawn = drawn || inCell(x, y, cell);
      }
      stray += !drawn && next.at(x, CLIENT_TOP + y) != BLACK ? 1 : 0;
    }
  }
  EXPECT_EQ(stray, 0) << "pixels that are neither black, snake nor fruit";
  const Cell head = shown.snake.front();
  EXPECT_TRUE(isGreen(cellCentre(next, head.x, head.y))) << head;
}

TEST_F(FixedPaceRun, AboutBoxShowsTheApplicationWindowIcon) {
  const Picture about = result().screenshot("about.png");
  ASSERT_FALSE(about.empty());
  keepScreenshot(result().file("about.png"), "fixedpace-about.png");
  EXPECT_GT(taskbarOkPixels(about), 10);
  // The icon: the non-white pixels at the icon's place, top left of the
  // box above the text.
  int left = SCREEN_WIDTH, top = SCREEN_HEIGHT, right = 0, bottom = 0;
  for (int y = CLIENT_TOP + 4; y < CLIENT_TOP + 58; ++y) {
    for (int x = 0; x < 120; ++x) {
      if (about.at(x, y) != WHITE) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
    }
  }
  ASSERT_GT(right - left, 16) << "no icon";
  EXPECT_LE(right - left, 48);
  EXPECT_LE(bottom - top, 48);
  // A window picture: a blue title bar at the top, a white client area
  // below it inside a frame, and nothing of the snake.
  const int barRows = (bottom - top) / 3;
  EXPECT_GT(countPixels(about, left, top, right, top + barRows, isTitleBlue),
            (right - left) * 2);
  EXPECT_EQ(about.at((left + right) / 2, bottom - (bottom - top) / 4), WHITE);
  EXPECT_NE(about.at((left + right) / 2, bottom - 1), WHITE);
  EXPECT_EQ(countPixels(about, left, top, right, bottom, isTurquoise), 0);
  // The box closed with the tap on "ok" and the game went on.
  const size_t closed = findCall(result().trace, "EndDialog");
  ASSERT_LT(closed, result().trace.size());
  EXPECT_EQ(result().trace[closed].args[1], "1");
  EXPECT_EQ(result().trace[closed].ms, run_->aboutClose);
}

} // namespace
} // namespace progtest
