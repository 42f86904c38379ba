// Whole games: Game::newGame and Game::run in a window of their own, driven
// by scripted keys on the virtual clock, checked through the trace and the
// game's state when the loop has ended.
#include "core/game.h"
#include "platform/device/handle_table.h"
#include "resources/resource.h"
#include "tests/game/game_fixture.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// Keys the test window answers itself: Q ends the run, F puts the fruit on
// the cell the snake (heading right) enters next.
constexpr UINT KEY_QUIT = 'Q';
constexpr UINT KEY_FEED = 'F';
constexpr int QUIT_CODE = 7;

GameInspector *liveGame = nullptr;

LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == KEY_QUIT) {
    PostQuitMessage(QUIT_CODE);
    return 0;
  }
  if (message == WM_KEYDOWN && wParam == KEY_FEED && liveGame) {
    // As if the fruit had been placed there: the old one leaves no picture.
    liveGame->game().eraseFood();
    const POINT head = liveGame->snake().head();
    liveGame->food().x = head.x + CELL_SIZE;
    liveGame->food().y = head.y;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

device::ScriptEvent keyAt(uint32_t at, UINT key) {
  device::ScriptEvent event;
  event.at = at;
  event.type = device::ScriptEvent::Type::Key;
  event.key = key;
  return event;
}

device::ScriptEvent screenshotAt(uint32_t at, const std::string &path) {
  device::ScriptEvent event;
  event.at = at;
  event.type = device::ScriptEvent::Type::Screenshot;
  event.path = std::make_shared<const std::string>(path);
  return event;
}

struct TimedCall {
  uint32_t at;
  std::string call;
};

class GameRunTest : public gametest::DeviceTest {
protected:
  void TearDown() override {
    liveGame = nullptr;
    inspector.reset();
    game.reset();
  }

  // Starts a device with the script and a trace, a window of the given
  // client size and a new game in it.
  void start(const std::vector<device::ScriptEvent> &script, int width = 240,
             int height = 268) {
    device::Options options;
    options.script = script;
    options.tracePath = gametest::tempPath("trace.txt");
    options.until = 120000;
    trace = options.tracePath;
    startDevice(options);
    window = makeWindow(0, 26, width, height, testWindowProc);
    EXPECT_NE(window, nullptr);
    game = std::make_unique<Game>(window, instance);
    inspector = std::make_unique<GameInspector>(*game);
    liveGame = inspector.get();
    game->newGame();
  }

  // As start, then runs the game until the script's quit key.
  int run(const std::vector<device::ScriptEvent> &script, int width = 240,
          int height = 268) {
    start(script, width, height);
    return game->run();
  }

  std::vector<TimedCall> calls() {
    std::vector<TimedCall> timed;
    const std::vector<std::string> lines = gametest::traceLines(trace);
    for (const std::string &line : lines) {
      const size_t space = line.find(' ');
      timed.push_back(
          TimedCall{static_cast<uint32_t>(std::stoul(line.substr(0, space))),
                    line.substr(space + 1)});
    }
    return timed;
  }

  static bool startsWith(const std::string &call, const std::string &name) {
    return call.compare(0, name.size(), name) == 0;
  }

  // The index of the last menu pass's Sleep in the trace.
  static size_t lastMenuPass(const std::vector<TimedCall> &all) {
    size_t last = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      if (startsWith(all[i].call, "Sleep(30)")) {
        last = i;
      }
    }
    return last;
  }

  // For each call, whether it copies the whole back buffer onto the
  // window: a present, into the DC that the last attach got from GetDC.
  static std::vector<bool> presentsAmong(const std::vector<TimedCall> &all) {
    std::vector<bool> presents;
    std::string screenDC;
    for (const TimedCall &c : all) {
      presents.push_back(!screenDC.empty() &&
                         startsWith(c.call, "BitBlt(" + screenDC + ", 0, 0, "));
      const size_t result = c.call.rfind(" = hdc:");
      if (startsWith(c.call, "GetDC(") && result != std::string::npos) {
        screenDC = c.call.substr(result + 3);
      }
    }
    return presents;
  }

  // Times of the presents of play moves: those after the last menu pass.
  std::vector<uint32_t> playPresents() {
    const std::vector<TimedCall> all = calls();
    const std::vector<bool> presents = presentsAmong(all);
    std::vector<uint32_t> times;
    for (size_t i = lastMenuPass(all) + 1; i < all.size(); ++i) {
      if (presents[i]) {
        times.push_back(all[i].at);
      }
    }
    return times;
  }

  // The loop ended in the pass that took the quit message: after that
  // PeekMessageW nothing was drawn, presented, slept or taken.
  void expectNothingAfterTheQuit() {
    const std::vector<std::string> all = gametest::traceCalls(trace);
    const std::string quitTaken =
        "PeekMessageW({hwnd:0,WM_QUIT," + std::to_string(QUIT_CODE) + ",";
    size_t quit = 0;
    while (quit < all.size() && !startsWith(all[quit], quitTaken)) {
      ++quit;
    }
    ASSERT_LT(quit, all.size()) << "no quit message taken";
    for (size_t i = quit + 1; i < all.size(); ++i) {
      for (const char *name :
           {"FillRect(", "BitBlt(", "DrawTextW(", "Sleep(", "PeekMessageW("}) {
        EXPECT_FALSE(startsWith(all[i], name)) << all[i];
      }
    }
  }

  // The colour of a picture's pixel, as the screen holds it.
  uint32_t picturePixel(UINT number, int x, int y) {
    HBITMAP picture = loadBitmap(instance, number);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    return gametest::rgbOf(c);
  }

  // Screen pixels of the window's client area (the window lies at 0, 26).
  static uint32_t client(const gametest::Picture &screen, int x, int y) {
    return screen.at(x, 26 + y);
  }

  // The menu at 240 x 268: black around the panel, the panel centred, the
  // pointer at "Easy", and ink on the three item lines.
  void expectMenuScreen(const gametest::Picture &screen) {
    ASSERT_EQ(screen.width, 240);
    EXPECT_EQ(client(screen, 5, 5), 0u);
    EXPECT_EQ(client(screen, 25, 100), 0u);
    EXPECT_EQ(client(screen, 214, 100), 0u);
    EXPECT_EQ(client(screen, 120, 181), 0u);
    EXPECT_EQ(client(screen, 26, 87), picturePixel(BMP_MENU_PANEL, 0, 0));
    EXPECT_EQ(client(screen, 213, 180), picturePixel(BMP_MENU_PANEL, 187, 93));
    // The pointer's head, at its right end on the line of "Easy".
    EXPECT_EQ(client(screen, 56 + 60, 87 + 8),
              picturePixel(BMP_MENU_POINTER, 60, 8));
    EXPECT_NE(picturePixel(BMP_MENU_POINTER, 60, 8), 0u);
    for (int line = 0; line < 3; ++line) {
      int ink = 0;
      for (int y = 87 + 16 * line; y < 103 + 16 * line; ++y) {
        for (int x = 120; x < 200; ++x) {
          ink += client(screen, x, y) == 0;
        }
      }
      EXPECT_GT(ink, 0) << "no text on line " << line;
    }
  }

  // Play after two fruits: head and two trail cells on the top row, the
  // band of wall and sand below the playfield, the score on it.
  void expectPlayScreen(const gametest::Picture &screen) {
    ASSERT_EQ(screen.width, 240);
    const uint32_t cell = picturePixel(BMP_SNAKE, 0, 0);
    for (int x : {48, 64, 80}) {
      EXPECT_EQ(client(screen, x, 0), cell) << x;
      EXPECT_EQ(client(screen, x + 15, 15), picturePixel(BMP_SNAKE, 15, 15));
    }
    EXPECT_EQ(client(screen, 32, 0), 0u); // the tail has moved on
    EXPECT_EQ(client(screen, 0, 192), picturePixel(BMP_WALL, 0, 0));
    EXPECT_EQ(client(screen, 239, 192 + 40), picturePixel(BMP_WALL, 15, 40));
    EXPECT_EQ(client(screen, 0, 256), picturePixel(BMP_SAND, 0, 0));
    EXPECT_EQ(client(screen, 239, 267), picturePixel(BMP_SAND, 15, 11));
    int ink = 0;
    for (int y = 192; y < 268; ++y) {
      for (int x = 60; x < 180; ++x) {
        ink += client(screen, x, y) == 0;
      }
    }
    EXPECT_GT(ink, 20) << "no score on the band";
  }

  // The death box over the frame of the last move: a row through the
  // middle of the screen, black playfield in play, is the box's now.
  static void expectDeathScreen(const gametest::Picture &screen,
                                const gametest::Picture &play) {
    ASSERT_EQ(screen.width, 240);
    ASSERT_EQ(play.width, 240);
    int changed = 0;
    for (int x = 30; x < 210; ++x) {
      changed += screen.at(x, 175) != play.at(x, 175);
    }
    EXPECT_GT(changed, 150);
    EXPECT_EQ(screen.at(5, 26 + 192), play.at(5, 26 + 192)); // band kept
  }

  std::string trace;
  HWND window = nullptr;
  std::unique_ptr<Game> game;
  std::unique_ptr<GameInspector> inspector;
};

struct DifficultyCase {
  UINT key;     // pressed before Enter
  int presses;  // how many times
  int pace;     // moves per second
  uint32_t gap; // milliseconds between moves on the virtual clock
};
// Cases print readably in the test list.
void PrintTo(const DifficultyCase &c, std::ostream *os) {
  *os << c.presses << (c.key == VK_UP ? " up, " : " down, ") << c.pace
      << " a second";
}

class GameDifficultyTest
    : public GameRunTest,
      public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(GameDifficultyTest, ChoiceSetsThePaceOfTheMoves) {
  const DifficultyCase c = GetParam();
  std::vector<device::ScriptEvent> script;
  for (int i = 0; i < c.presses; ++i) {
    script.push_back(keyAt(100 + 50 * i, c.key));
  }
  script.push_back(keyAt(300, VK_RETURN));
  script.push_back(keyAt(4000, KEY_QUIT));
  EXPECT_EQ(run(script), QUIT_CODE);
  EXPECT_FALSE(inspector->inMenu());
  EXPECT_EQ(inspector->pace(), c.pace);

  const std::vector<uint32_t> presents = playPresents();
  ASSERT_GE(presents.size(), 10u);
  // The first move comes in the first play pass, right after the menu's
  // last rest; every later one exactly one interval after the one before.
  const std::vector<TimedCall> all = calls();
  EXPECT_LE(presents.front(), all[lastMenuPass(all)].at + 1);
  for (size_t i = 1; i < presents.size(); ++i) {
    ASSERT_EQ(presents[i] - presents[i - 1], c.gap) << "move " << i;
  }
  // Three seconds of play: 15, 30 or 45 moves (Hard is 1000 / 67 a second).
  const uint32_t span = 3000;
  int moves = 0;
  for (uint32_t t : presents) {
    moves += t >= presents.front() && t < presents.front() + span;
  }
  EXPECT_EQ(moves, static_cast<int>((span + c.gap - 1) / c.gap));
  EXPECT_NEAR(moves / 3.0, c.pace, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Menu, GameDifficultyTest,
                         ::testing::Values(DifficultyCase{VK_DOWN, 0, 5, 200},
                                           DifficultyCase{VK_DOWN, 1, 10, 100},
                                           DifficultyCase{VK_DOWN, 2, 15, 67},
                                           // Down from Hard wraps to Easy: five
                                           // Downs come round to Hard.
                                           DifficultyCase{VK_DOWN, 5, 15, 67},
                                           // Up from Easy wraps to Hard.
                                           DifficultyCase{VK_UP, 1, 15, 67},
                                           DifficultyCase{VK_UP, 2, 10, 100}));

// The pass of the Enter key draws the menu once more, fills the client area
// black and presents; the pass after it is already a play pass.
TEST_F(GameRunTest, ChoiceClearsTheClientAreaInTheSamePass) {
  EXPECT_EQ(run({keyAt(100, VK_RETURN), keyAt(600, KEY_QUIT)}), QUIT_CODE);
  const std::vector<TimedCall> all = calls();
  const std::vector<bool> presents = presentsAmong(all);
  const size_t lastSleep = lastMenuPass(all);
  ASSERT_GT(lastSleep, 3u);
  EXPECT_TRUE(presents[lastSleep - 1]) << all[lastSleep - 1].call;
  EXPECT_TRUE(startsWith(all[lastSleep - 2].call, "FillRect(")) // the choice
      << all[lastSleep - 2].call;
  EXPECT_NE(all[lastSleep - 2].call.find("{0,0,240,268}"), std::string::npos);
  // The first frame of play shows no band: the band is drawn only after
  // the first move's present.
  size_t firstPresent = lastSleep + 1;
  while (firstPresent < all.size() && !presents[firstPresent]) {
    EXPECT_FALSE(startsWith(all[firstPresent].call, "DrawTextW("))
        << all[firstPresent].call;
    ++firstPresent;
  }
  EXPECT_LT(firstPresent, all.size());
}

TEST_F(GameRunTest, QuitInTheMenuEndsTheLoopWithItsCode) {
  EXPECT_EQ(run({keyAt(50, KEY_QUIT)}), QUIT_CODE);
  EXPECT_TRUE(inspector->inMenu());
  expectNothingAfterTheQuit();
}

// Taken in the play phase, in a pass whose move is due (the first of the
// game), the quit message ends the loop before that move.
TEST_F(GameRunTest, QuitInPlayEndsTheLoopBeforeTheDueMove) {
  start({});
  inspector->setInMenu(false);
  inspector->setPace(5);
  // Only the quit message waits, so the first pass takes it.
  MSG waiting;
  while (PeekMessageW(&waiting, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageW(&waiting);
  }
  PostQuitMessage(QUIT_CODE);
  EXPECT_EQ(game->run(), QUIT_CODE);
  EXPECT_FALSE(inspector->inMenu());
  EXPECT_EQ(inspector->snake().head().x, 0); // the move was not made
  expectNothingAfterTheQuit();
}

// Fruit put in the snake's way three times: 8 points each, and from the move
// after each one the trail is a cell longer.
TEST_F(GameRunTest, EatingFruitScoresAndGrowsTheSnake) {
  // Easy: moves at about 131 ms and every 200 ms after.
  EXPECT_EQ(
      run({keyAt(100, VK_RETURN), keyAt(250, KEY_FEED), keyAt(850, KEY_FEED),
           keyAt(1450, KEY_FEED), keyAt(2200, KEY_QUIT)}),
      QUIT_CODE);
  // Only the fed fruits were eaten: no placed one came in the snake's way.
  EXPECT_EQ(inspector->statusBand().score(), 3 * FRUIT_POINTS);
  EXPECT_EQ(inspector->snake().trail().size(), 3u);

  // The band shows each score in turn: 0, then 8, 16 and 24.
  std::vector<std::string> scores;
  for (const TimedCall &c : calls()) {
    std::smatch m;
    static const std::regex text(R"re(^DrawTextW\(hdc:\d+, "(Score: \d+)")re");
    if (std::regex_search(c.call, m, text) &&
        (scores.empty() || scores.back() != m[1])) {
      scores.push_back(m[1]);
    }
  }
  ASSERT_GE(scores.size(), 4u);
  EXPECT_EQ(scores[0], "Score: 0");
  EXPECT_EQ(scores[1], "Score: 8");
  EXPECT_EQ(scores[2], "Score: 16");
  EXPECT_EQ(scores[3], "Score: 24");
}

// Two fruits, then Up and Left between two moves: the snake turns straight
// back onto its own body, the death box shows, and the next game opens
// with the menu and a score of 0.
TEST_F(GameRunTest, TurningBackOntoTheBodyEndsTheGame) {
  const std::string menuShot = gametest::screenshotPath("menu.png");
  const std::string playShot = gametest::screenshotPath("play.png");
  const std::string deathShot = gametest::screenshotPath("death.png");
  EXPECT_EQ(run({screenshotAt(90, menuShot), keyAt(100, VK_RETURN),
                 keyAt(250, KEY_FEED), keyAt(600, KEY_FEED),
                 screenshotAt(990, playShot), keyAt(1000, VK_UP),
                 keyAt(1001, VK_LEFT), screenshotAt(1300, deathShot),
                 keyAt(1500, VK_RETURN), keyAt(1800, KEY_QUIT)}),
            QUIT_CODE);
  expectMenuScreen(gametest::readPng(menuShot));
  expectPlayScreen(gametest::readPng(playShot));
  expectDeathScreen(gametest::readPng(deathShot), gametest::readPng(playShot));

  const std::vector<TimedCall> all = calls();
  size_t box = all.size();
  for (size_t i = 0; i < all.size(); ++i) {
    if (startsWith(all[i].call, "MessageBoxW(")) {
      box = i;
      break;
    }
  }
  ASSERT_LT(box, all.size()) << "no death box";
  EXPECT_TRUE(startsWith(
      all[box].call, "MessageBoxW(hwnd:" +
                         std::to_string(device::HandleTable::number(window)) +
                         ", \"You died!\", \"Game Over!\", 0x0) = 1"))
      << all[box].call;
  // Traced when it returns: the Enter at 1500 closed it.
  EXPECT_EQ(all[box].at, 1500u);
  // After the box: a new game in the menu, drawing its items again.
  bool menuAgain = false;
  for (size_t i = box; i < all.size(); ++i) {
    menuAgain = menuAgain || all[i].call.find("\"Easy\"") != std::string::npos;
  }
  EXPECT_TRUE(menuAgain);
  EXPECT_TRUE(inspector->inMenu());
  EXPECT_EQ(inspector->snake().head().x, 0);
  EXPECT_EQ(inspector->snake().head().y, 0);
  // The new game's first fruit, placed when the box closed, lies out of
  // reach of (0, 0): nothing was eaten and nothing grows.
  EXPECT_TRUE(inspector->snake().trail().empty());
  EXPECT_FALSE(inspector->snake().growthPending());
  EXPECT_EQ(inspector->statusBand().score(), 0);
  EXPECT_FALSE(inspector->food().x <= CELL_SIZE &&
               inspector->food().y <= CELL_SIZE);
}

// The collision scan looks at every trail cell, not only the tail. Built by
// growing moves from a start cell, the snake makes one more move in which
// its head lands on the named trail cell, or on none.
struct CollisionCase {
  const char *name;
  int width;           // of the client area; 16 leaves a single column
  LONG x, y;           // the head before the growing moves
  const char *growing; // the heading of each growing move: U, R, D or L
  const char *turns;   // headings keyed before the last move
  bool lastGrows;      // whether the last move is a growing one too
  int hitCell;         // the trail cell the head lands on, -1 for none
};
// Cases print readably in the test list.
void PrintTo(const CollisionCase &c, std::ostream *os) { *os << c.name; }

UINT keyOfHeading(char heading) {
  switch (heading) {
  case 'U':
    return VK_UP;
  case 'D':
    return VK_DOWN;
  case 'L':
    return VK_LEFT;
  default:
    return VK_RIGHT;
  }
}

class GameCollisionTest : public GameRunTest,
                          public ::testing::WithParamInterface<CollisionCase> {
};

TEST_P(GameCollisionTest, MoveOntoAnyTrailCellEndsTheGame) {
  const CollisionCase &c = GetParam();
  start({}, c.width);
  inspector->setInMenu(false);
  // Far from every head of these cases.
  inspector->food().x = 0;
  inspector->food().y = 160;

  // The game's snake and a lone one make the same moves; the lone one's
  // last move shows which cell the head lands on.
  Snake &snake = inspector->snake();
  Snake model;
  const RECT field = {0, 0, c.width, 192};
  for (Snake *s : {&snake, &model}) {
    s->setHead(c.x, c.y);
    for (const char *heading = c.growing; *heading; ++heading) {
      s->steer(keyOfHeading(*heading));
      s->requestGrowth();
      s->advance(field);
    }
    for (const char *heading = c.turns; *heading; ++heading) {
      s->steer(keyOfHeading(*heading));
    }
    if (c.lastGrows) {
      s->requestGrowth();
    }
  }
  model.advance(field);
  const std::vector<CellRect> &after = model.trail();
  const auto landed = std::find(after.begin(), after.end(),
                                CellRect::at(model.head().x, model.head().y));
  ASSERT_EQ(landed == after.end() ? -1 : landed - after.begin(), c.hitCell);

  device::startup::schedule(
      keyAt(device::startup::elapsed() + 10, VK_RETURN)); // closes a box
  inspector->playMove();

  const std::vector<std::string> boxes =
      gametest::traceCallsOf(trace, {"MessageBoxW"});
  if (c.hitCell >= 0) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"You died!\""), std::string::npos) << boxes[0];
    // A new game, back in the menu.
    EXPECT_TRUE(inspector->inMenu());
    EXPECT_TRUE(snake.trail().empty());
    EXPECT_EQ(snake.head().x, 0);
    EXPECT_EQ(snake.head().y, 0);
  } else {
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(inspector->inMenu());
    EXPECT_EQ(snake.trail(), after);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Trails, GameCollisionTest,
    ::testing::Values(
        // Moving right on a single column wraps back to the same cell: the
        // head stays on the cell it left, cell 0 of three.
        CollisionCase{"cell 0 of three", 16, 0, 0, "DDD", "R", false, 0},
        CollisionCase{"turning straight back onto cell 1 of four", 240, 32, 64,
                      "RRRR", "UL", false, 1},
        CollisionCase{"closing a square onto cell 3 of five, growing", 240, 16,
                      32, "RRDL", "U", true, 3},
        CollisionCase{"closing a square onto the tail", 240, 16, 32, "RRDL",
                      "U", false, 3},
        // The head takes the cell that the tail has just given up.
        CollisionCase{"closing a square behind the tail", 240, 16, 32, "RDL",
                      "U", false, -1},
        CollisionCase{"turning back with one cell", 240, 32, 64, "R", "UL",
                      false, -1}),
    [](const ::testing::TestParamInfo<CollisionCase> &info) {
      std::string name = info.param.name;
      for (char &ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
          ch = '_';
        }
      }
      return name;
    });

// A fruit placed under the trail stays where it is, uneaten, while the head
// is more than 16 pixels from it, and is eaten once the head comes within
// 16 pixels in both directions.
TEST_F(GameRunTest, FruitUnderTheTrailWaitsForTheHead) {
  start({});
  inspector->setInMenu(false);
  // Head (80, 64), trail (64, 64), (48, 64), (32, 64); the fruit on the
  // middle cell.
  Snake &snake = inspector->snake();
  snake.setHead(32, 64);
  for (int i = 0; i < 3; ++i) {
    snake.requestGrowth();
    snake.advance(RECT{0, 0, 240, 192});
  }
  Food &food = inspector->food();
  food.x = 48;
  food.y = 64;
  const HBITMAP picture = food.bitmap;

  // Down to (80, 80): 32 pixels from the fruit, which is still under the
  // trail.
  snake.steer(VK_DOWN);
  inspector->playMove();
  EXPECT_EQ(food.x, 48);
  EXPECT_EQ(food.y, 64);
  EXPECT_EQ(food.bitmap, picture);
  EXPECT_EQ(inspector->statusBand().score(), 0);
  EXPECT_FALSE(snake.growthPending());
  EXPECT_NE(std::find(snake.trail().begin(), snake.trail().end(),
                      CellRect::at(48, 64)),
            snake.trail().end());

  // Left to (64, 80): the cells share a corner.
  snake.steer(VK_LEFT);
  inspector->playMove();
  EXPECT_EQ(inspector->statusBand().score(), FRUIT_POINTS);
  EXPECT_TRUE(snake.growthPending());
}

// A fruit off the cells, eaten by the head's next cell: the eating move
// erases all of its picture, also the part outside the head's cell, before
// the next fruit is drawn.
TEST_F(GameRunTest, EatingErasesTheWholeOldFruit) {
  start({});
  inspector->setInMenu(false);
  Snake &snake = inspector->snake();
  snake.setHead(32, 48); // heading right, to (48, 48)
  Food &food = inspector->food();
  food.x = 61; // mostly right of and below (48, 48)
  food.y = 60;
  game->drawScene();
  HDC back = inspector->canvas().backBuffer();
  const CellRect old = CellRect::at(food.x, food.y);
  std::vector<COLORREF> before;
  for (LONG y = old.top; y < old.bottom; ++y) {
    for (LONG x = old.left; x < old.right; ++x) {
      before.push_back(GetPixel(back, x, y));
    }
  }

  inspector->playMove();
  ASSERT_EQ(inspector->statusBand().score(), FRUIT_POINTS);
  const CellRect head = CellRect::at(snake.head().x, snake.head().y);
  ASSERT_EQ(head, CellRect::at(48, 48));
  const CellRect next = CellRect::at(food.x, food.y);
  auto inside = [](const CellRect &cell, LONG x, LONG y) {
    return x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom;
  };
  // The playfield is black but for the head and the new fruit.
  for (LONG y = 0; y < 192; ++y) {
    for (LONG x = 0; x < 240; ++x) {
      if (!inside(head, x, y) && !inside(next, x, y)) {
        ASSERT_EQ(GetPixel(back, x, y), gametest::BLACK) << x << "," << y;
      }
    }
  }
  // Which shows something: the old picture was not black there.
  int shown = 0;
  for (LONG y = old.top; y < old.bottom; ++y) {
    for (LONG x = old.left; x < old.right; ++x) {
      shown +=
          !inside(head, x, y) && !inside(next, x, y) &&
          before[(y - old.top) * CELL_SIZE + (x - old.left)] != gametest::BLACK;
    }
  }
  EXPECT_GT(shown, 0);
}

// A client area too low for any playfield row still runs: the fruit goes
// to 0 where there is no room, and nothing crashes.
TEST_F(GameRunTest, ClientAreaLowerThan80PixelsRuns) {
  for (int height : {79, 60, 16, 1}) {
    EXPECT_EQ(run({keyAt(100, VK_RETURN), keyAt(1000, VK_UP),
                   keyAt(1500, VK_LEFT), keyAt(2000, KEY_QUIT)},
                  240, height),
              QUIT_CODE);
    EXPECT_EQ(inspector->food().y, 0) << height;
    TearDown();
  }
}

// No picture, device context or bitmap leaks from one game to the next.
TEST_F(GameRunTest, FiftyNewGamesHoldAsManyObjectsAsOne) {
  startDevice(device::Options{});
  window = makeWindow(0, 26, 240, 268);
  const device::startup::Counts empty = device::startup::counts();
  {
    Game scoped(window, instance);
    scoped.newGame();
    const device::startup::Counts one = device::startup::counts();
    EXPECT_GT(one.gdiObjects, empty.gdiObjects);
    for (int i = 1; i < 50; ++i) {
      scoped.newGame();
    }
    const device::startup::Counts fifty = device::startup::counts();
    EXPECT_EQ(fifty.gdiObjects, one.gdiObjects);
    EXPECT_EQ(fifty.deviceContexts, one.deviceContexts);
    EXPECT_EQ(fifty.windows, one.windows);
    EXPECT_EQ(fifty.resources, one.resources);
  }
  const device::startup::Counts after = device::startup::counts();
  EXPECT_EQ(after.gdiObjects, empty.gdiObjects);
  EXPECT_EQ(after.deviceContexts, empty.deviceContexts);
}

} // namespace

namespace {

// Where a new game's first fruit goes on a 240 x 192 playfield when its
// placement reads this tick count.
POINT firstFruitAt(uint32_t tick) {
  srand(tick);
  rand(); // the kind
  const int x = rand() % (240 - CELL_SIZE);
  const int y = rand() % (192 - CELL_SIZE);
  return POINT{x, y};
}

bool nearOrigin(POINT p) { return p.x <= CELL_SIZE && p.y <= CELL_SIZE; }

// A collision starts a new game inside the move; the rest of that move
// tests the fresh fruit against the fresh head at (0, 0). The death box is
// closed by an Enter at a time whose new fruit lies within reach of (0, 0),
// and at another whose fruit does not.
TEST_F(GameRunTest, FreshGameAfterACollisionTestsItsFruitInTheSamePass) {
  for (bool reachable : {true, false}) {
    device::Options options;
    options.tracePath = gametest::tempPath("trace.txt");
    options.until = 120000;
    trace = options.tracePath;
    startDevice(options);
    window = makeWindow(0, 26, 240, 268);
    game = std::make_unique<Game>(window, instance);
    inspector = std::make_unique<GameInspector>(*game);
    game->newGame();
    inspector->setInMenu(false);

    // Head (64, 64) with trail (48, 64), (32, 64), turned straight back:
    // the move puts the head on (48, 64), its own body.
    Snake &snake = inspector->snake();
    snake.setHead(32, 64);
    snake.requestGrowth();
    snake.advance(RECT{0, 0, 240, 192});
    snake.requestGrowth();
    snake.advance(RECT{0, 0, 240, 192});
    snake.steer(VK_UP);
    snake.steer(VK_LEFT);

    uint32_t closeAt = device::startup::elapsed() + 10;
    while (nearOrigin(firstFruitAt(options.uptime + closeAt)) != reachable) {
      ++closeAt;
    }
    device::startup::schedule(keyAt(closeAt, VK_RETURN));
    inspector->playMove();

    // The new game read the clock when its box was closed.
    const std::vector<TimedCall> all = calls();
    uint32_t newGameAt = 0;
    for (const TimedCall &c : all) {
      if (startsWith(c.call, "MessageBoxW(")) {
        newGameAt = c.at;
      }
    }
    ASSERT_EQ(newGameAt, closeAt);
    EXPECT_TRUE(inspector->inMenu());
    EXPECT_EQ(snake.head().x, 0);
    EXPECT_EQ(snake.head().y, 0);
    EXPECT_TRUE(snake.trail().empty());
    if (reachable) {
      EXPECT_EQ(inspector->statusBand().score(), FRUIT_POINTS);
      EXPECT_TRUE(snake.growthPending());
    } else {
      EXPECT_EQ(inspector->statusBand().score(), 0);
      EXPECT_FALSE(snake.growthPending());
      const POINT fruit = firstFruitAt(options.uptime + closeAt);
      EXPECT_EQ(inspector->food().x, fruit.x);
      EXPECT_EQ(inspector->food().y, fruit.y);
    }
    TearDown();
  }
}

} // namespace
