// quarnel from start to "OK" in one headless run: the menu, play, the "HELP"
// pop-up and the About box, the death box and the menu of the next game,
// checked on screenshots and on the trace.
#include "tests/program/editions.h"
#include "tests/program/reference_shots.h"
#include "tests/program/screen_probes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace progtest {
namespace {

// The moments of the run, in milliseconds since the start.
constexpr uint32_t MENU_SHOT = 200;
constexpr uint32_t EARLY_PLAY_SHOT = 1250;
constexpr uint32_t HELP_KEY = 1300;
constexpr uint32_t HELP_SHOT = 1400;
constexpr uint32_t ABOUT_KEY = 1500;
constexpr uint32_t ABOUT_SHOT = 1700;
constexpr uint32_t ABOUT_CLOSE = 2900;
constexpr uint32_t AFTER_ABOUT_SHOT = 3150;

struct WholeRun {
  TempDir dir;
  RunResult result;
  uint32_t deathMs = 0;
  uint32_t keysMs = 0;
  std::string error;
};

class MenuEditionRun : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    run_ = std::make_unique<WholeRun>();
    const Edition edition = menuEdition();
    Script opening = edition.opening;
    opening.screenshot(MENU_SHOT, "menu.png")
        .screenshot(EARLY_PLAY_SHOT, "early-play.png")
        .at(HELP_KEY, "softkey right")
        .screenshot(HELP_SHOT, "help-menu.png")
        .key(ABOUT_KEY, "RETURN")
        .screenshot(ABOUT_SHOT, "about.png")
        .key(ABOUT_CLOSE, "RETURN")
        .screenshot(AFTER_ABOUT_SHOT, "after-about.png");
    SnakePilot pilot(run_->dir.path(), edition.program, opening,
                     edition.interval, ABOUT_CLOSE + 12 * edition.interval);
    if (!pilot.eat(2, run_->error) ||
        !pilot.steerIntoTrail(Reversal::ViaRightAngle, run_->error)) {
      return;
    }
    run_->deathMs = pilot.deathMs();
    run_->keysMs = pilot.keysMs();
    Script script = pilot.script();
    script.screenshot(run_->keysMs - 10, "play.png")
        .screenshot(run_->deathMs + 100, "death.png")
        .key(run_->deathMs + 300, "RETURN")
        .screenshot(run_->deathMs + 500, "next-menu.png")
        .at(run_->deathMs + 700, "softkey left");
    HeadlessRun whole;
    whole.program = edition.program;
    whole.script = script;
    run_->result = runHeadless(run_->dir.path(), whole, "whole");
  }
  static void TearDownTestSuite() { run_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(run_->error.empty()) << run_->error;
    ASSERT_FALSE(run_->result.trace.empty()) << "no trace was written";
  }

  static const RunResult &result() { return run_->result; }
  static Picture shot(const std::string &name) {
    Picture picture = run_->result.screenshot(name);
    EXPECT_EQ(picture.width, SCREEN_WIDTH) << name;
    EXPECT_EQ(picture.height, SCREEN_HEIGHT) << name;
    return picture;
  }

  static std::unique_ptr<WholeRun> run_;
};

std::unique_ptr<WholeRun> MenuEditionRun::run_;

TEST_F(MenuEditionRun, EndsWithExitCodeZeroAfterOk) {
  EXPECT_TRUE(result().status.exitedWith(0))
      << describe(result().status) << "\n"
      << result().errors;
  const std::vector<TraceCall> &calls = result().trace;
  // "OK" sends the close command; the window and then the menu bar go and
  // the quit message carries 0.
  const size_t menuBar = findCall(calls, "SHCreateMenuBar");
  ASSERT_LT(menuBar, calls.size());
  ASSERT_EQ(calls[menuBar].args.size(), 4u);
  const std::string barWindow = calls[menuBar].args[3];
  size_t command = calls.size();
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].function == "PeekMessageW" &&
        calls[i].text.find("WM_COMMAND,40000,") != std::string::npos) {
      command = i;
    }
  }
  ASSERT_LT(command, calls.size()) << "no command 40000 from the left key";
  const size_t destroy = findCall(calls, "DestroyWindow", command);
  ASSERT_LT(destroy, calls.size());
  EXPECT_EQ(calls[destroy].args, std::vector<std::string>{barWindow});
  const size_t quit = findCall(calls, "PostQuitMessage", destroy);
  ASSERT_LT(quit, calls.size());
  EXPECT_EQ(calls[quit].args, std::vector<std::string>{"0"});
  EXPECT_EQ(countCalls(calls, "PostQuitMessage"), 1u);
  EXPECT_GE(calls[quit].ms, run_->deathMs + 700);
}

TEST_F(MenuEditionRun, MenuShowsPanelAndPointerOnTheFirstItem) {
  const Picture menu = shot("menu.png");
  ASSERT_FALSE(menu.empty());
  keepScreenshot(result().file("menu.png"), "menu.png");
  // The panel's parchment around its middle, black around it.
  EXPECT_TRUE(isBeige(menu.at(120, CLIENT_TOP + MENU_PANEL_Y + 60)))
      << std::hex << menu.at(120, CLIENT_TOP + MENU_PANEL_Y + 60);
  EXPECT_GT(countPixels(menu, 40, CLIENT_TOP + MENU_PANEL_Y + 30, 200,
                        CLIENT_TOP + MENU_PANEL_Y + 90, isBeige),
            8000);
  EXPECT_EQ(menu.at(10, CLIENT_TOP + 10), BLACK);
  EXPECT_EQ(menu.at(230, CLIENT_TOP + 250), BLACK);
  for (int row = 0; row < 3; ++row) {
    const uint32_t body =
        menu.at(MENU_POINTER_X + POINTER_BODY_DX,
                CLIENT_TOP + MENU_POINTER_Y + 16 * row + POINTER_BODY_DY);
    EXPECT_EQ(isGreen(body), row == 0) << "row " << row << std::hex << body;
  }
  EXPECT_EQ(taskbarOkPixels(menu), 0);
}

TEST_F(MenuEditionRun, SnakeMovesRightFromTheCornerOneCellAMove) {
  const std::vector<Frame> moved = result().moveFrames();
  std::vector<Frame> early;
  for (const Frame &frame : moved) {
    if (frame.ms <= EARLY_PLAY_SHOT) {
      early.push_back(frame);
    }
  }
  ASSERT_GE(early.size(), 3u);
  for (size_t i = 0; i < early.size(); ++i) {
    EXPECT_EQ(early[i].snake, headAlone(16 * int(i + 1), 0)) << "move " << i;
  }
  // The screen shows the head of the last move and black where it was.
  const Picture play = shot("early-play.png");
  ASSERT_FALSE(play.empty());
  const int x = 16 * static_cast<int>(early.size());
  EXPECT_TRUE(isGreen(cellCentre(play, x, 0)))
      << std::hex << cellCentre(play, x, 0);
  EXPECT_EQ(cellCentre(play, x - 16, 0), BLACK);
  EXPECT_EQ(cellCentre(play, 0, 0), BLACK);
  // The menu is gone: black where the panel was, away from the fruit.
  const Cell food = *early.back().food;
  for (Cell probe : {Cell{40, 120}, Cell{120, 140}, Cell{190, 100}}) {
    if (std::abs(probe.x - food.x) > 16 || std::abs(probe.y - food.y) > 16) {
      EXPECT_EQ(play.at(probe.x, CLIENT_TOP + probe.y), BLACK)
          << toString(probe);
    }
  }
}

TEST_F(MenuEditionRun, HelpOpensThePopupWithAbout) {
  const Picture help = shot("help-menu.png");
  ASSERT_FALSE(help.empty());
  keepScreenshot(result().file("help-menu.png"), "help-menu.png",
                 Publish::AlsoInDocs);
  // The pop-up above the right soft key: its selected item "About" in
  // white on blue, where the status band showed before.
  const int blueItem = countPixels(help, 170, MENU_BAR_TOP - 24, 236,
                                   MENU_BAR_TOP - 4, isSelectionBlue);
  const int whiteText =
      countPixels(help, 170, MENU_BAR_TOP - 24, 236, MENU_BAR_TOP - 4,
                  [](uint32_t c) { return c == WHITE; });
  EXPECT_GT(blueItem, 600);
  EXPECT_GT(whiteText, 20);
  const Picture before = shot("early-play.png");
  EXPECT_EQ(countPixels(before, 170, MENU_BAR_TOP - 24, 236, MENU_BAR_TOP - 4,
                        isSelectionBlue),
            0);
}

TEST_F(MenuEditionRun, AboutBoxFillsTheScreenWithOkInTheTaskbar) {
  const Picture about = shot("about.png");
  ASSERT_FALSE(about.empty());
  keepScreenshot(result().file("about.png"), "about.png", Publish::AlsoInDocs);
  EXPECT_GT(taskbarOkPixels(about), 10);
  // White from under the taskbar to the menu bar, but for the icon and the
  // two lines of text.
  const int white =
      countPixels(about, 0, CLIENT_TOP, SCREEN_WIDTH, MENU_BAR_TOP,
                  [](uint32_t c) { return c == WHITE; });
  EXPECT_GT(white, SCREEN_WIDTH * (MENU_BAR_TOP - CLIENT_TOP) * 9 / 10);
  EXPECT_EQ(
      countPixels(about, 0, CLIENT_TOP, SCREEN_WIDTH, MENU_BAR_TOP, isGreen), 0)
      << "the game shows through the box";
  // quarnel's icon is the turquoise snake.
  EXPECT_GT(countPixels(about, 0, CLIENT_TOP, 100, 90, isTurquoise), 50);
  EXPECT_EQ(countPixels(about, 0, CLIENT_TOP, 100, 90, isTitleBlue), 0);
  // After the box the window's own taskbar is back, without "ok".
  const Picture after = shot("after-about.png");
  EXPECT_EQ(taskbarOkPixels(after), 0);
}

TEST_F(MenuEditionRun, GameStandsStillWhileTheAboutBoxIsOpen) {
  const std::vector<TraceCall> &calls = result().trace;
  const size_t opened = findCall(calls, "FindResourceW");
  ASSERT_LT(opened, calls.size());
  EXPECT_EQ(calls[opened].args[1], "#105");
  EXPECT_EQ(calls[opened].ms, ABOUT_KEY);
  const size_t closed = findCall(calls, "DialogBoxIndirectParamW", opened);
  ASSERT_LT(closed, calls.size());
  EXPECT_EQ(calls[closed].ms, ABOUT_CLOSE);
  EXPECT_EQ(calls[closed].result, "1") << "the box did not end with IDOK";
  for (const Frame &frame : result().frames) {
    EXPECT_FALSE(frame.call > opened && frame.call < closed)
        << "a present at " << frame.ms << " ms while the box was open";
  }
}

TEST_F(MenuEditionRun, GameMakesExactlyOneMoveWhenTheBoxClosesThenKeepsPace) {
  const std::vector<TraceCall> &calls = result().trace;
  const size_t closed = findCall(calls, "DialogBoxIndirectParamW");
  ASSERT_LT(closed, calls.size());
  std::vector<Frame> after;
  Frame before;
  for (const Frame &frame : result().frames) {
    if (frame.call > closed) {
      after.push_back(frame);
    } else if (frame.isMove()) {
      before = frame;
    }
  }
  ASSERT_GE(after.size(), 3u);
  // One move at once, one cell on from where the snake stood.
  EXPECT_EQ(after[0].ms, ABOUT_CLOSE);
  ASSERT_TRUE(after[0].isMove());
  ASSERT_TRUE(before.isMove());
  EXPECT_EQ(after[0].snake.front().x,
            (before.snake.front().x + 16) % PLAYFIELD_WIDTH);
  EXPECT_EQ(after[0].snake.front().y, before.snake.front().y);
  // Then the pace of "Easy" again: no burst for the time the box took.
  const uint32_t interval = menuEdition().interval;
  EXPECT_EQ(after[1].ms, ABOUT_CLOSE + interval);
  EXPECT_EQ(after[2].ms, ABOUT_CLOSE + 2 * interval);
  // The screen shows that move after the box.
  const Picture shown = shot("after-about.png");
  const Frame &last = after[1];
  ASSERT_LE(last.ms, AFTER_ABOUT_SHOT);
  ASSERT_GT(after[2].ms, AFTER_ABOUT_SHOT);
  EXPECT_TRUE(
      isGreen(cellCentre(shown, last.snake.front().x, last.snake.front().y)));
}

TEST_F(MenuEditionRun, TurningBackIntoTheTrailShowsTheDeathBox) {
  const std::vector<TraceCall> &calls = result().trace;
  const size_t box = findCall(calls, "MessageBoxW");
  ASSERT_LT(box, calls.size()) << "no death box";
  EXPECT_EQ(calls[box].args[1], "\"You died!\"");
  EXPECT_EQ(calls[box].args[2], "\"Game Over!\"");
  EXPECT_EQ(calls[box].args[3], "0x0");
  EXPECT_EQ(calls[box].ms, run_->deathMs + 300) << "returns at the Enter key";
  EXPECT_EQ(countCalls(calls, "MessageBoxW"), 1u);
  // The last move before it showed a snake of three cells and 16 points.
  Frame last;
  for (const Frame &frame : result().frames) {
    if (frame.call < box && frame.isMove()) {
      last = frame;
    }
  }
  EXPECT_EQ(last.snake.size(), 3u);
  EXPECT_LT(last.ms, run_->deathMs);
  int score = -1;
  for (size_t i = last.call; i < box; ++i) {
    const std::vector<int> drawn = scoresDrawn({calls[i]});
    score = drawn.empty() ? score : drawn.front();
  }
  EXPECT_EQ(score, 16);
  const Picture play = shot("play.png");
  keepScreenshot(result().file("play.png"), "play.png", Publish::AlsoInDocs);
  for (const Cell &cell : last.snake) {
    EXPECT_TRUE(isGreen(cellCentre(play, cell.x, cell.y))) << toString(cell);
  }

  const Picture death = shot("death.png");
  ASSERT_FALSE(death.empty());
  keepScreenshot(result().file("death.png"), "death.png");
  const std::optional<Box> frame = findFramedBox(death);
  ASSERT_TRUE(frame) << "no framed box on the screen";
  EXPECT_GT(frame->width(), 150);
  EXPECT_GT(frame->height(), 40);
  // A blue caption band over a white body.
  EXPECT_TRUE(isSelectionBlue(death.at(frame->right - 10, frame->top + 4)));
  EXPECT_EQ(death.at(frame->right - 10, frame->bottom - 4), WHITE);
  EXPECT_TRUE(isFrameGrey(death.at(frame->left, frame->top)));
  // The box leaves the game around it as it was.
  EXPECT_EQ(death.at(frame->left - 4, frame->top - 4), BLACK);
}

TEST_F(MenuEditionRun, EnterOnTheDeathBoxStartsANewGameWithTheMenu) {
  const std::vector<TraceCall> &calls = result().trace;
  const size_t box = findCall(calls, "MessageBoxW");
  ASSERT_LT(box, calls.size());
  // The new game: the head back at the corner, the menu's pictures and
  // items loaded again, the score back to 0.
  bool menuLoaded = false;
  for (size_t i = box; i < calls.size(); ++i) {
    menuLoaded = menuLoaded || (calls[i].function == "LoadImageW" &&
                                calls[i].args[1] == "#142");
  }
  EXPECT_TRUE(menuLoaded);
  const std::vector<Frame> &frames = result().frames;
  size_t first = 0;
  while (first < frames.size() && frames[first].call < box) {
    ++first;
  }
  ASSERT_LT(first, frames.size());
  ASSERT_TRUE(frames[first].isMove());
  EXPECT_EQ(frames[first].snake, headAlone(0, 0));
  for (size_t i = first + 1; i < frames.size(); ++i) {
    EXPECT_FALSE(frames[i].isMove())
        << "a move at " << frames[i].ms << " ms in the menu";
  }
  const Picture next = shot("next-menu.png");
  ASSERT_FALSE(next.empty());
  EXPECT_TRUE(isBeige(next.at(120, CLIENT_TOP + MENU_PANEL_Y + 60)));
  EXPECT_TRUE(isGreen(next.at(MENU_POINTER_X + POINTER_BODY_DX,
                              CLIENT_TOP + MENU_POINTER_Y + POINTER_BODY_DY)));
  EXPECT_FALSE(findFramedBox(next)) << "the death box is still there";
}

} // namespace
} // namespace progtest
