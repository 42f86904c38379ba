// The two programs given the same input: everything but the menu and the
// pace agrees. The same script opens and closes the About box and ends with
// "OK"; the same play (two fruits, then the turn back into the trail by two
// quick keys) is timed for each edition's pace, because the fruit lands
// where the random numbers of the moment put it.
#include "tests/program/editions.h"
#include "tests/program/screen_probes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>

namespace progtest {
namespace {

// The calls of the shell part of the program, with handle numbers replaced
// by their order of first appearance in the run, so that two runs that made
// a different number of other objects compare equal.
std::vector<std::string> shellCalls(const std::vector<TraceCall> &calls) {
  static const char *const shell[] = {
      "SHInitExtraControls", "LoadStringW",    "FindWindowW",
      "RegisterClassW",      "LoadIconW",      "CreateWindowExW",
      "SHCreateMenuBar",     "GetWindowRect",  "MoveWindow",
      "ShowWindow",          "UpdateWindow",   "FindResourceW",
      "SHInitDialog",        "EndDialog",      "SendMessageW",
      "DestroyWindow",       "PostQuitMessage"};
  const std::regex handle("(hwnd|hinst|hicon|hrsrc|hmenu):([0-9]+)");
  std::map<std::string, int> order;
  std::vector<std::string> kept;
  for (const TraceCall &call : calls) {
    if (std::find(std::begin(shell), std::end(shell), call.function) ==
        std::end(shell)) {
      continue;
    }
    std::string text = call.text.substr(call.text.find(' ') + 1);
    std::string normal;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), handle), end;
         it != end; ++it) {
      normal.append(last, (*it)[0].first);
      const std::string value = (*it)[0].str();
      if ((*it)[2].str() == "0") {
        normal += value;
      } else {
        const auto [place, added] =
            order.emplace(value, static_cast<int>(order.size()));
        normal += (*it)[1].str() + "#" + std::to_string(place->second);
      }
      last = (*it)[0].second;
    }
    normal.append(last, text.cend());
    kept.push_back(normal);
  }
  return kept;
}

// Where two screenshots differ, as a box; empty (zero width) when they
// agree everywhere.
Box differences(const Picture &a, const Picture &b) {
  Box box{a.width, a.height, 0, 0};
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.at(x, y) != b.at(x, y)) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
  }
  return box.right > box.left ? box : Box{0, 0, 0, 0};
}

// The icon's place in the About box: the pixels that are not white in the
// top-left part of the box, above the text.
Box iconPlace(const Picture &about) {
  Box box{SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0};
  for (int y = CLIENT_TOP + 4; y < CLIENT_TOP + 58; ++y) {
    for (int x = 0; x < 120; ++x) {
      if (about.at(x, y) != WHITE) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
  }
  return box;
}

struct EditionRuns {
  RunResult about; // the shared script
  RunResult play;  // two fruits and the turn back
  uint32_t deathMs = 0;
  std::string error;
};

class EditionsAgree : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>();
    for (const Edition &edition : {menuEdition(), fixedEdition()}) {
      EditionRuns &runs = runs_[edition.name];
      // The same keys for both: Enter (the menu's choice in quarnel, nothing
      // in quarnel-fixedpace), "HELP", "About", a look, "ok", "OK".
      HeadlessRun about;
      about.program = edition.program;
      about.script.key(300, "RETURN")
          .at(1000, "softkey right")
          .key(1100, "RETURN")
          .screenshot(1300, "about.png")
          .key(1500, "RETURN")
          .at(2000, "softkey left");
      const std::string aboutDir = dir_->file(edition.name + "-about");
      std::filesystem::create_directory(aboutDir);
      runs.about = runHeadless(aboutDir, about);

      const std::string playDir = dir_->file(edition.name + "-play");
      std::filesystem::create_directory(playDir);
      SnakePilot pilot = pilotFor(edition, playDir);
      if (!pilot.eat(2, runs.error) ||
          !pilot.steerIntoTrail(Reversal::ViaRightAngle, runs.error)) {
        continue;
      }
      runs.deathMs = pilot.deathMs();
      HeadlessRun play;
      play.program = edition.program;
      play.script = pilot.script();
      play.script.screenshot(runs.deathMs + 100, "death.png")
          .key(runs.deathMs + 200, "RETURN")
          .at(runs.deathMs + 400, "softkey left");
      runs.play = runHeadless(playDir, play);
    }
  }
  static void TearDownTestSuite() {
    runs_.clear();
    dir_.reset();
  }

  void SetUp() override {
    for (const auto &[name, runs] : runs_) {
      ASSERT_TRUE(runs.error.empty()) << name << ": " << runs.error;
    }
  }

  static std::unique_ptr<TempDir> dir_;
  static std::map<std::string, EditionRuns> runs_;
};

std::unique_ptr<TempDir> EditionsAgree::dir_;
std::map<std::string, EditionRuns> EditionsAgree::runs_;

TEST_F(EditionsAgree, SameScriptEndsWithExitCodeZeroAfterTheAboutBox) {
  for (const auto &[name, runs] : runs_) {
    EXPECT_TRUE(runs.about.status.exitedWith(0))
        << name << " " << describe(runs.about.status);
    EXPECT_TRUE(runs.play.status.exitedWith(0))
        << name << " " << describe(runs.play.status);
  }
  const std::vector<std::string> menu =
      shellCalls(runs_["quarnel"].about.trace);
  const std::vector<std::string> fixed =
      shellCalls(runs_["fixedpace"].about.trace);
  // Start-up, the About box from resource 105 and its end with IDOK, the
  // close, the menu bar's end and the quit message with 0, call by call.
  EXPECT_EQ(menu, fixed);
  // And they are the calls of that story.
  auto has = [&](const std::string &start, const std::string &end) {
    return std::any_of(menu.begin(), menu.end(), [&](const std::string &call) {
      return call.rfind(start, 0) == 0 && call.size() >= end.size() &&
             call.compare(call.size() - end.size(), end.size(), end) == 0;
    });
  };
  EXPECT_TRUE(has("MoveWindow(", ", 0, 26, 240, 268, 0) = 1"));
  EXPECT_TRUE(has("FindResourceW(hinst#0, #105, #5)", ""));
  EXPECT_TRUE(has("SHInitDialog(", ", 0x2D) = 1"));
  EXPECT_TRUE(has("EndDialog(", ", 1) = 1"));
  EXPECT_TRUE(has("DestroyWindow(hwnd#3)", " = 1"));
  EXPECT_TRUE(has("PostQuitMessage(0)", ""));
  EXPECT_TRUE(has("SendMessageW(hwnd#2, WM_CLOSE, 0, 0)", ""));
}

TEST_F(EditionsAgree, AboutBoxesDifferOnlyInTheIcon) {
  const Picture menu = runs_["quarnel"].about.screenshot("about.png");
  const Picture fixed = runs_["fixedpace"].about.screenshot("about.png");
  ASSERT_FALSE(menu.empty());
  ASSERT_FALSE(fixed.empty());
  const Box differ = differences(menu, fixed);
  ASSERT_GT(differ.width(), 0) << "the icons are the same";
  Box icon = iconPlace(menu);
  const Box other = iconPlace(fixed);
  icon = Box{std::min(icon.left, other.left), std::min(icon.top, other.top),
             std::max(icon.right, other.right),
             std::max(icon.bottom, other.bottom)};
  EXPECT_GE(differ.left, icon.left);
  EXPECT_GE(differ.top, icon.top);
  EXPECT_LE(differ.right, icon.right);
  EXPECT_LE(differ.bottom, icon.bottom);
  EXPECT_LE(icon.width(), 48);
  EXPECT_LE(icon.height(), 48);
  // quarnel's snake is turquoise, the fixed-pace window picture blue and
  // white.
  EXPECT_GT(countPixels(menu, icon.left, icon.top, icon.right, icon.bottom,
                        isTurquoise),
            50);
  EXPECT_GT(countPixels(fixed, icon.left, icon.top, icon.right, icon.bottom,
                        isTitleBlue),
            50);
}

TEST_F(EditionsAgree, TheSameTurnBackShowsTheSameDeathBox) {
  std::map<std::string, Picture> shots;
  for (const auto &[name, runs] : runs_) {
    const std::vector<TraceCall> &calls = runs.play.trace;
    const size_t box = findCall(calls, "MessageBoxW");
    ASSERT_LT(box, calls.size()) << name << ": no death box";
    EXPECT_EQ(calls[box].args[1], "\"You died!\"") << name;
    EXPECT_EQ(calls[box].args[2], "\"Game Over!\"") << name;
    EXPECT_EQ(calls[box].args[3], "0x0") << name;
    EXPECT_EQ(calls[box].result, "1") << name;
    // The box came on the move the turn was made for.
    EXPECT_EQ(calls[box].ms, runs.deathMs + 200) << name;
    shots[name] = runs.play.screenshot("death.png");
    ASSERT_FALSE(shots[name].empty()) << name;
  }
  const std::optional<Box> menu = findFramedBox(shots["quarnel"]);
  const std::optional<Box> fixed = findFramedBox(shots["fixedpace"]);
  ASSERT_TRUE(menu && fixed);
  EXPECT_EQ(menu->left, fixed->left);
  EXPECT_EQ(menu->top, fixed->top);
  EXPECT_EQ(menu->right, fixed->right);
  EXPECT_EQ(menu->bottom, fixed->bottom);
  int differing = 0;
  for (int y = menu->top; y < menu->bottom; ++y) {
    for (int x = menu->left; x < menu->right; ++x) {
      differing += shots["quarnel"].at(x, y) != shots["fixedpace"].at(x, y);
    }
  }
  EXPECT_EQ(differing, 0) << "the two death boxes differ";
}

// The rules of play on every move of a run: one cell a move with the wrap
// at the edges, the trail following the head, eight points and one more
// trail cell (at the next move) for every fruit.
void expectRulesOfPlay(const RunResult &run, const std::string &name) {
  const std::vector<TraceCall> &calls = run.trace;
  const size_t box = findCall(calls, "MessageBoxW");
  std::vector<Frame> moved;
  for (const Frame &frame : run.moveFrames()) {
    if (frame.call < box) {
      moved.push_back(frame);
    }
  }
  ASSERT_GT(moved.size(), 20u) << name;
  // The score that each move drew into the band after its present.
  std::vector<int> scores;
  for (size_t i = 0; i < moved.size(); ++i) {
    const size_t end = i + 1 < moved.size() ? moved[i + 1].call : box;
    int score = -1;
    for (size_t c = moved[i].call; c < end; ++c) {
      const std::vector<int> drawn = scoresDrawn({calls[c]});
      score = drawn.empty() ? score : drawn.front();
    }
    scores.push_back(score);
  }
  int wraps = 0;
  int fruits = 0;
  bool growth = false;
  for (size_t i = 1; i < moved.size(); ++i) {
    const Frame &before = moved[i - 1];
    const Frame &now = moved[i];
    const Cell from = before.snake.front();
    const Cell to = now.snake.front();
    const int dx = (to.x - from.x + PLAYFIELD_WIDTH) % PLAYFIELD_WIDTH;
    const int dy = (to.y - from.y + PLAYFIELD_HEIGHT) % PLAYFIELD_HEIGHT;
    const bool oneCell =
        (dy == 0 && (dx == 16 || dx == PLAYFIELD_WIDTH - 16)) ||
        (dx == 0 && (dy == 16 || dy == PLAYFIELD_HEIGHT - 16));
    EXPECT_TRUE(oneCell) << name << ": " << from << " to " << to;
    wraps += std::abs(to.x - from.x) > 16 || std::abs(to.y - from.y) > 16;
    // The trail: the old head, then the old trail, one cell longer after
    // a fruit.
    const size_t expectedTrail = before.snake.size() - 1 + (growth ? 1 : 0);
    ASSERT_EQ(now.snake.size() - 1, expectedTrail) << name << " at " << now.ms;
    for (size_t t = 1; t < now.snake.size(); ++t) {
      EXPECT_EQ(now.snake[t], before.snake[t - 1]) << name << " at " << now.ms;
    }
    const bool eaten = !(now.food == before.food);
    fruits += eaten;
    growth = eaten;
    EXPECT_EQ(scores[i], 8 * fruits) << name << " at " << now.ms;
  }
  EXPECT_GE(fruits, 2) << name;
  EXPECT_GE(wraps, 1) << name << ": the run never crossed an edge";
}

TEST_F(EditionsAgree, ScoreGrowthAndWrapFollowTheSameRules) {
  for (const auto &[name, runs] : runs_) {
    expectRulesOfPlay(runs.play, name);
  }
}

} // namespace
} // namespace progtest
