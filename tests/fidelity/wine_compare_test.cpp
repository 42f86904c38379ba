// The game built for desktop Windows, run under Wine, beside the same
// scenario on the headless device: everything the game decides (positions,
// sizes, pictures, colours, order, pace) must agree; what the desktop's own
// look decides (its fonts' glyphs, frames, captions, its pop-up's and
// message box's form) may differ. docs/fidelity.md shows the screens.
#include "tests/fidelity/comparison.h"
#include "tests/fidelity/screen_pilot.h"
#include "tests/fidelity/wine_desktop.h"
#include "tests/program/editions.h"
#include "tests/program/headless_run.h"
#include "tests/program/screen_probes.h"
#include "tests/program/snake_pilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace fidelity {
namespace {

using progtest::HeadlessRun;
using progtest::RunResult;

constexpr Area CLIENT = {0, 0, CLIENT_WIDTH, CLIENT_HEIGHT};
// The difficulty menu's items are text in the DC's font, which is the
// platform's: their area, from the client's middle to its right.
constexpr Area MENU_TEXT = {120, 87, 240, 174};
// The status band and, in its middle, the score's text.
constexpr Area BAND = {0, 192, CLIENT_WIDTH, CLIENT_HEIGHT};
constexpr Area SCORE_TEXT = {40, 214, 200, 246};
constexpr Area PLAYFIELD = {0, 0, CLIENT_WIDTH, 192};

bool isInk(uint32_t c) { return c == progtest::BLACK; }

// The device's client area on its screen: under the taskbar.
Picture deviceClient(const Picture &screen) {
  return cut(screen, 0, progtest::CLIENT_TOP);
}

class WineComparison : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string missing = missingTools();
    if (!missing.empty())
      GTEST_SKIP() << missing;
    ASSERT_TRUE(progtest::fileExists(windowsProgram("quarnel")) &&
                progtest::fileExists(windowsProgram("quarnel-fixedpace")))
        << "the build did not make the Windows programs";
    std::string error;
    ASSERT_TRUE(desktop_.start(error)) << error;
  }

  // Starts a Windows program and clicks its window once so that it takes
  // keys; the geometry of its client area.
  Geometry open(const std::string &program,
                const std::vector<std::string> &env = {}) {
    EXPECT_TRUE(desktop_.launch(windowsProgram(program), env, program));
    // The window appears before the program gives the soft-key bar its room.
    std::optional<Geometry> main = desktop_.window("Orvalis");
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (main && main->height != CLIENT_HEIGHT &&
           std::chrono::steady_clock::now() < deadline)
      main = desktop_.window("Orvalis");
    EXPECT_TRUE(main.has_value())
        << "no window: " << progtest::readFile(desktop_.file(program + ".err"));
    if (!main)
      return Geometry{};
    EXPECT_EQ(main->width, CLIENT_WIDTH) << "the handset's client area";
    EXPECT_EQ(main->height, CLIENT_HEIGHT);
    // A click on the playfield's corner, which the game leaves alone.
    EXPECT_TRUE(desktop_.click(*main, 2, 2));
    return *main;
  }

  // The window's client area once it passes the test.
  template <class Test> Picture clientUntil(const Geometry &g, Test test) {
    const Picture shot = desktop_.screenUntil(
        [&](const Picture &screen) { return test(cut(screen, g.x, g.y)); });
    return cut(shot, g.x, g.y);
  }

  RunResult onDevice(const HeadlessRun &run, const std::string &name) {
    const RunResult result = progtest::runHeadless(dir_.path(), run, name);
    EXPECT_TRUE(result.status.exitedWith(0) || result.status.exitedWith(3))
        << progtest::describe(result.status) << ": " << result.errors;
    return result;
  }

  void keep(const std::string &name, const Geometry &g, const RunResult &device,
            const std::string &deviceShot) {
    keepForTheTable(name, desktop_.lastShot(), g.x, g.y,
                    device.file(deviceShot), 0, progtest::CLIENT_TOP);
  }

  // "OK", the left soft key, ends the program with exit code 0.
  void closeWithOk() {
    ASSERT_TRUE(desktop_.key("F1"));
    const ExitStatus end = desktop_.waitForProgram();
    EXPECT_TRUE(end.exitedWith(0)) << progtest::describe(end);
  }

  progtest::TempDir dir_;
  WineDesktop desktop_;
};

TEST_F(WineComparison, MenuPointerAndAMoveAgreeAndOkEndsWithZero) {
  HeadlessRun run;
  run.program = progtest::quarnelPath();
  run.script.screenshot(200, "menu0.png");
  for (int i = 1; i <= 3; ++i) {
    run.script.key(200 * i + 100, "DOWN");
    run.script.screenshot(200 * i + 200, "menu" + std::to_string(i) + ".png");
  }
  run.script.key(900, "RETURN").screenshot(2000, "play.png");
  run.until = 2100;
  const RunResult device = onDevice(run, "menu");

  const Geometry g = open("quarnel");
  ASSERT_GT(g.width, 0);
  // The menu, the pointer on each item and back on the first: all but the
  // items' text are the game's pictures, the same to the pixel.
  const char *names[] = {"menu", "pointer-medium", "pointer-hard",
                         "pointer-easy-again"};
  for (int i = 0; i <= 3; ++i) {
    const Picture want =
        deviceClient(device.screenshot("menu" + std::to_string(i) + ".png"));
    if (i > 0) {
      ASSERT_TRUE(desktop_.key("Down"));
    }
    std::string first;
    const Picture got = clientUntil(g, [&](const Picture &client) {
      return differences(client, want, CLIENT, {MENU_TEXT}, nullptr) == 0;
    });
    EXPECT_EQ(differences(got, want, CLIENT, {MENU_TEXT}, &first), 0)
        << "menu " << i << ", first at " << first;
    EXPECT_GT(std::count_if(got.pixels.begin(), got.pixels.end(),
                            [](auto c) {
                              return c != progtest::BLACK &&
                                     !progtest::isBeige(c) &&
                                     !progtest::isGreen(c);
                            }),
              0)
        << "the items' text is drawn";
    keep(names[i], g, device, "menu" + std::to_string(i) + ".png");
  }

  // Enter: the game. The band is the tiles, the score in its middle; the
  // snake's cells on the top row are the device's cell picture.
  const Picture devicePlay = deviceClient(device.screenshot("play.png"));
  const Area deviceHead =
      boundsOf(devicePlay, Area{0, 0, 240, 16},
               [](uint32_t c) { return progtest::isGreen(c); });
  ASSERT_GT(deviceHead.right, 0) << "the device shows the snake";
  const int cellX = (deviceHead.right - 1) / 16 * 16;
  // A snake cell of the top row, told from the fruit (whose leaves are
  // green too) by the cell picture's corners and middle.
  auto snakeCellAt = [&](const Picture &client, int x) {
    for (const auto &[dx, dy] : {std::pair{0, 0}, {8, 8}, {15, 15}})
      if (client.at(x + dx, dy) != devicePlay.at(cellX + dx, dy))
        return false;
    return true;
  };
  ASSERT_TRUE(desktop_.key("Return"));
  // The band is drawn after the first move and reaches the window with the
  // second present: until then the band's place is black.
  const Picture play = clientUntil(g, [&](const Picture &client) {
    return differences(client, devicePlay, BAND, {SCORE_TEXT}, nullptr) == 0;
  });
  std::string first;
  EXPECT_EQ(differences(play, devicePlay, BAND, {SCORE_TEXT}, &first), 0)
      << "the band, outside the score's middle, first at " << first;
  const Area wineScore = boundsOf(play, SCORE_TEXT, isInk);
  const Area deviceScore = boundsOf(devicePlay, SCORE_TEXT, isInk);
  ASSERT_GT(wineScore.right, 0) << "the score is in the band's middle";
  EXPECT_NEAR((wineScore.top + wineScore.bottom) / 2.0,
              (deviceScore.top + deviceScore.bottom) / 2.0, 3.0)
      << "the score's vertical place";
  EXPECT_NEAR((wineScore.left + wineScore.right) / 2.0,
              (deviceScore.left + deviceScore.right) / 2.0, 4.0);
  // Every snake cell in the top row is the device's cell, pixel for pixel.
  int cells = 0;
  for (int x = 0; x + 16 <= CLIENT_WIDTH; x += 16) {
    if (!snakeCellAt(play, x))
      continue;
    ++cells;
    for (int y = 0; y < 16; ++y)
      for (int dx = 0; dx < 16; ++dx)
        ASSERT_EQ(play.at(x + dx, y), devicePlay.at(cellX + dx, y))
            << "snake cell at " << x << ", pixel " << dx << ", " << y;
  }
  EXPECT_GE(cells, 1);
  // Besides the snake, the playfield shows at most one fruit.
  Picture field = play;
  for (int x = 0; x + 16 <= CLIENT_WIDTH; x += 16)
    if (snakeCellAt(play, x))
      for (int y = 0; y < 16; ++y)
        for (int dx = 0; dx < 16; ++dx)
          field.pixels[size_t(y) * CLIENT_WIDTH + size_t(x + dx)] =
              progtest::BLACK;
  const Area other = boundsOf(field, PLAYFIELD,
                              [](uint32_t c) { return c != progtest::BLACK; });
  EXPECT_LE(other.right - other.left, 16);
  EXPECT_LE(other.bottom - other.top, 16);
  keep("play", g, device, "play.png");
  closeWithOk();
}

TEST_F(WineComparison, HelpPopUpAndAboutBoxAgreeAndOkEndsWithZero) {
  HeadlessRun run;
  run.program = progtest::quarnelPath();
  run.script.screenshot(200, "menu.png").key(300, "F2");
  run.script.screenshot(400, "help.png").key(500, "RETURN");
  run.script.screenshot(700, "about.png").key(800, "RETURN");
  run.script.screenshot(1000, "back.png");
  run.until = 1100;
  const RunResult device = onDevice(run, "help");
  const Picture deviceMenu = device.screenshot("menu.png");
  const Picture deviceHelp = device.screenshot("help.png");

  const Geometry g = open("quarnel");
  ASSERT_GT(g.width, 0);
  const Picture menu = desktop_.screenUntil([&](const Picture &screen) {
    return differences(cut(screen, g.x, g.y), deviceClient(deviceMenu), CLIENT,
                       {MENU_TEXT}, nullptr) == 0;
  });

  // "HELP" opens its pop-up above the right soft key: its right edge at
  // the client's right, its bottom on the bar's top, on both sides.
  ASSERT_TRUE(desktop_.key("F2"));
  const Picture help = desktop_.screenUntil([&](const Picture &screen) {
    return differences(screen, menu, Area{0, 0, screen.width, screen.height},
                       {}, nullptr) > 100;
  });
  auto changed = [](const Picture &before, const Picture &after) {
    Area box{after.width, after.height, 0, 0};
    for (int y = 0; y < after.height; ++y)
      for (int x = 0; x < after.width; ++x)
        if (before.at(x, y) != after.at(x, y)) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
  };
  const Area winePopup = changed(menu, help);
  const Area devicePopup = changed(deviceMenu, deviceHelp);
  EXPECT_NEAR(winePopup.right - g.x, devicePopup.right, 2);
  EXPECT_NEAR(winePopup.bottom - g.y, devicePopup.bottom - progtest::CLIENT_TOP,
              2);
  keepForTheTable("help", desktop_.lastShot(), g.x, g.y,
                  device.file("help.png"), 0, progtest::CLIENT_TOP);

  // Its first item, "About", is chosen: the About box over the client
  // area, its icon the same picture at the same height.
  ASSERT_TRUE(desktop_.key("Return"));
  const std::optional<Geometry> box = desktop_.window("About Orvalis");
  ASSERT_TRUE(box.has_value()) << "no About box";
  EXPECT_EQ(box->x, g.x) << "the dialog covers the main window's client";
  EXPECT_EQ(box->y, g.y);
  EXPECT_EQ(box->width, CLIENT_WIDTH);
  EXPECT_EQ(box->height, CLIENT_HEIGHT);
  const Picture deviceAbout = deviceClient(device.screenshot("about.png"));
  const Picture about = desktop_.screenUntil([&](const Picture &screen) {
    return boundsOf(cut(screen, box->x, box->y), CLIENT, progtest::isTurquoise)
               .right > 0;
  });
  const Picture aboutClient = cut(about, box->x, box->y);
  const Area wineIcon = boundsOf(aboutClient, CLIENT, progtest::isTurquoise);
  const Area deviceIcon = boundsOf(deviceAbout, CLIENT, progtest::isTurquoise);
  ASSERT_GT(deviceIcon.right, 0);
  EXPECT_EQ(wineIcon.top, deviceIcon.top) << "12 dialog units down";
  EXPECT_EQ(wineIcon.right - wineIcon.left, deviceIcon.right - deviceIcon.left);
  EXPECT_EQ(wineIcon.bottom - wineIcon.top, deviceIcon.bottom - deviceIcon.top);
  // The icon's own pixels agree; where it is transparent each side shows
  // its dialog's ground (white on the handset, the desktop's grey).
  const uint32_t wineGround = aboutClient.at(2, CLIENT_HEIGHT - 2);
  const uint32_t deviceGround = deviceAbout.at(2, CLIENT_HEIGHT - 2);
  for (int y = 0; y < deviceIcon.bottom - deviceIcon.top; ++y)
    for (int x = 0; x < deviceIcon.right - deviceIcon.left; ++x) {
      const uint32_t want =
          deviceAbout.at(deviceIcon.left + x, deviceIcon.top + y);
      ASSERT_EQ(aboutClient.at(wineIcon.left + x, wineIcon.top + y),
                want == deviceGround ? wineGround : want)
          << "icon pixel " << x << ", " << y;
    }
  // Where the icon and the version line went.
  const Area versionRow{0, 52, CLIENT_WIDTH, 72};
  const Area wineVersion = boundsOf(aboutClient, versionRow, isInk);
  const Area deviceVersion = boundsOf(deviceAbout, versionRow, isInk);
  ASSERT_GT(wineVersion.right, 0) << "the version line";
  // Both lay the box out in the base units of 8-point "MS Sans Serif", 6 x
  // 13: the icon at 12 units and the version line at 12, 36 agree, and the
  // line's length differs only by the faces' glyphs.
  EXPECT_EQ(wineIcon.left, deviceIcon.left) << "12 dialog units across";
  EXPECT_NEAR(wineVersion.left, deviceVersion.left, 1);
  EXPECT_NEAR(wineVersion.bottom, deviceVersion.bottom, 1);
  EXPECT_NEAR(wineVersion.right - wineVersion.left,
              deviceVersion.right - deviceVersion.left,
              (deviceVersion.right - deviceVersion.left) / 10);
  keepFigure("about-icon-left", wineIcon.left, deviceIcon.left);
  keepFigure("about-icon-top", wineIcon.top, deviceIcon.top);
  keepFigure("about-version-left", wineVersion.left, deviceVersion.left);
  keepFigure("about-version-width", wineVersion.right - wineVersion.left,
             deviceVersion.right - deviceVersion.left);
  keepForTheTable("about", desktop_.lastShot(), box->x, box->y,
                  device.file("about.png"), 0, progtest::CLIENT_TOP);

  // Enter is the box's "ok": the menu comes back, and "OK" ends the game.
  ASSERT_TRUE(desktop_.key("Return"));
  const Picture back = desktop_.screenUntil([&](const Picture &screen) {
    return differences(cut(screen, g.x, g.y), deviceClient(deviceMenu), CLIENT,
                       {MENU_TEXT}, nullptr) == 0;
  });
  std::string first;
  EXPECT_EQ(differences(cut(back, g.x, g.y), deviceClient(deviceMenu), CLIENT,
                        {MENU_TEXT}, &first),
            0)
      << first;
  closeWithOk();
}

// The snake steered onto two fruits and back into its trail: the game's
// box, and after it a new game's menu, the same as the first.
TEST_F(WineComparison, DeathBoxAndTheNewGameAfterIt) {
  const progtest::Edition edition = progtest::menuEdition();
  progtest::Script opening = edition.opening;
  opening.screenshot(200, "menu.png");
  progtest::SnakePilot pilot(dir_.path(), edition.program, opening,
                             edition.interval, edition.firstLook);
  std::string error;
  ASSERT_TRUE(pilot.eat(2, error) &&
              pilot.steerIntoTrail(progtest::Reversal::ViaRightAngle, error))
      << error;
  HeadlessRun run;
  run.program = edition.program;
  run.script = pilot.script();
  run.script.screenshot(pilot.deathMs() + 100, "death.png")
      .key(pilot.deathMs() + 300, "RETURN")
      .screenshot(pilot.deathMs() + 500, "next-menu.png");
  run.until = pilot.deathMs() + 600;
  const RunResult device = onDevice(run, "death");
  const Picture deviceMenu = deviceClient(device.screenshot("next-menu.png"));
  std::string first;
  ASSERT_EQ(differences(deviceMenu, deviceClient(device.screenshot("menu.png")),
                        CLIENT, {}, &first),
            0)
      << "the device's new game starts with the menu: " << first;

  const Geometry g = open("quarnel");
  ASSERT_GT(g.width, 0);
  clientUntil(g, [&](const Picture &client) {
    return differences(client, deviceMenu, CLIENT, {MENU_TEXT}, nullptr) == 0;
  });
  ASSERT_TRUE(desktop_.key("Return"));
  ASSERT_TRUE(playUntilDeath(desktop_, g, 2, "Game Over!", error)) << error;
  // The box is there; the desktop centres it on its screen.
  const std::optional<Geometry> box = desktop_.window("Game Over!");
  ASSERT_TRUE(box.has_value());
  desktop_.stableScreen();
  const Area both{std::min(0, box->x - g.x), std::min(0, box->y - g.y),
                  std::max(CLIENT_WIDTH, box->x + box->width - g.x),
                  std::max(CLIENT_HEIGHT, box->y + box->height - g.y)};
  keepForTheTable("death", desktop_.lastShot(), g.x, g.y,
                  device.file("death.png"), 0, progtest::CLIENT_TOP, both);

  // Enter dismisses it: a new game, at its menu.
  ASSERT_TRUE(desktop_.key("Return"));
  const Picture next = clientUntil(g, [&](const Picture &client) {
    return differences(client, deviceMenu, CLIENT, {MENU_TEXT}, nullptr) == 0;
  });
  EXPECT_EQ(differences(next, deviceMenu, CLIENT, {MENU_TEXT}, &first), 0)
      << "the new game's menu, first at " << first;
  EXPECT_FALSE(desktop_.hasWindow("Game Over!"));
  keep("next-menu", g, device, "next-menu.png");
  closeWithOk();
}

// ---- Pace

// The times of the presents of the whole client area that Wine's trace
// shows, in milliseconds.
std::vector<double> presentTimes(const std::string &log) {
  std::vector<double> times;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.find("NtGdiStretchBlt") == std::string::npos ||
        line.find("rop=cc0020") == std::string::npos)
      continue;
    const std::string whole = "log=0,0 240x268";
    const size_t source = line.find(whole);
    if (source == std::string::npos ||
        line.find(whole, source + whole.size()) == std::string::npos)
      continue;
    times.push_back(std::atof(line.c_str()) * 1000.0);
  }
  return times;
}

// The intervals between moves: those longer than the menu's frames of 30 ms.
std::vector<int> moveIntervals(const std::vector<double> &times) {
  std::vector<int> out;
  for (size_t i = 1; i < times.size(); ++i) {
    const int step = int(times[i] - times[i - 1] + 0.5);
    if (step > 45)
      out.push_back(step);
  }
  return out;
}

int median(std::vector<int> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// How far the typical interval under Wine may be from the device's on a
// loaded machine: what a scheduler that shares every core with other busy
// processes holds the program off for (measured with a CPU hog on every
// core and the suite's live-X tests beside: 18 ms longer, 4 ms shorter; 0
// on an idle machine).
constexpr int LATE_MS = 25;

struct PaceCase {
  const char *name;
  const char *program;
  int downs;  // Down presses in the menu before Enter; -1: no menu
  int paceMs; // the interval between moves
};
void PrintTo(const PaceCase &c, std::ostream *os) { *os << c.name; }

class WinePace : public WineComparison,
                 public ::testing::WithParamInterface<PaceCase> {};

TEST_P(WinePace, MovesComeAtTheDevicesPace) {
  const PaceCase &c = GetParam();
  const bool menu = c.downs >= 0;
  HeadlessRun run;
  run.program = menu ? progtest::quarnelPath() : progtest::fixedpacePath();
  for (int i = 0; i < c.downs; ++i)
    run.script.key(100 + 100 * uint32_t(i), "DOWN");
  if (menu)
    run.script.key(500, "RETURN");
  run.until = 600 + 12 * uint32_t(c.paceMs);
  const RunResult device = onDevice(run, "pace");
  std::vector<int> deviceSteps;
  const auto moves = device.moveFrames();
  for (size_t i = 1; i < moves.size(); ++i)
    deviceSteps.push_back(int(moves[i].ms - moves[i - 1].ms));
  ASSERT_GE(deviceSteps.size(), 8u);
  EXPECT_EQ(median(deviceSteps), c.paceMs);

  // Under Wine the moves' presents, timed by Wine's trace on its own
  // millisecond clock, which is also the program's tick. A present that
  // comes a little late makes one interval longer and the next shorter, so
  // the typical interval is compared. On an idle machine it is the
  // device's; on one whose every core is busy the scheduler holds the
  // program off for a slice now and then: the game times each move from the
  // tick at which it made the last one (so that a box's time is not made up
  // by a burst), so a late move makes its interval long, and a late present
  // the next one short. Up to LATE_MS either way.
  const Geometry g = open(c.program, {"WINEDEBUG=+timestamp,+bitblt"});
  ASSERT_GT(g.width, 0);
  for (int i = 0; i < c.downs; ++i) {
    ASSERT_TRUE(desktop_.key("Down"));
  }
  if (menu) {
    ASSERT_TRUE(desktop_.key("Return"));
  }
  const std::string log = desktop_.file(std::string(c.program) + ".err");
  progtest::waitFor(
      [&] { return moveIntervals(presentTimes(log)).size() >= 12; }, PATIENCE);
  closeWithOk();
  const std::vector<int> steps = moveIntervals(presentTimes(log));
  ASSERT_GE(steps.size(), 12u) << "too few moves under Wine";
  EXPECT_NEAR(median(steps), median(deviceSteps), LATE_MS);
  keepFigure(std::string("pace-") + c.name, median(steps), median(deviceSteps));
}

INSTANTIATE_TEST_SUITE_P(
    Editions, WinePace,
    ::testing::Values(PaceCase{"Easy", "quarnel", 0, 200},
                      PaceCase{"Medium", "quarnel", 1, 100},
                      PaceCase{"Hard", "quarnel", 2, 67},
                      PaceCase{"FixedPace", "quarnel-fixedpace", -1, 72}),
    [](const ::testing::TestParamInfo<PaceCase> &info) {
      return std::string(info.param.name);
    });

} // namespace
} // namespace fidelity
