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
#include <iterator>
#include <thread>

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

// Each item of the difficulty menu: a row of 16 on the parchment, which
// ends before the client's right edge (the black beyond is no ink).
constexpr Area menuItem(int row) {
  return {120, 87 + 16 * row, 213, 103 + 16 * row};
}
// The bars: the taskbar along the top of the device's screen, the soft-key
// bar along its bottom, each BAR_HEIGHT high.
constexpr int BAR_HEIGHT = 26;
constexpr Area DEVICE_TASKBAR = {0, 0, CLIENT_WIDTH, BAR_HEIGHT};
constexpr Area DEVICE_BAR = {0, progtest::MENU_BAR_TOP, CLIENT_WIDTH,
                             progtest::MENU_BAR_TOP + BAR_HEIGHT};
// The halves of a bar that its two labels are centred in.
constexpr Area LEFT_KEY = {0, 0, CLIENT_WIDTH / 2, BAR_HEIGHT};
constexpr Area RIGHT_KEY = {CLIENT_WIDTH / 2, 0, CLIENT_WIDTH, BAR_HEIGHT};
// The taskbar's "ok", at its right end, a bar and a half wide.
constexpr Area DEVICE_OK = {CLIENT_WIDTH - BAR_HEIGHT * 3 / 2, 0, CLIENT_WIDTH,
                            BAR_HEIGHT};
// The stand-in's "ok" button at the top right of the About box's client.
constexpr Area WINE_OK = {CLIENT_WIDTH - 32, 0, CLIENT_WIDTH, BAR_HEIGHT - 4};
// The About box's two lines, 12 dialog units apart.
constexpr Area VERSION_ROW = {0, 52, CLIENT_WIDTH, 72};
constexpr Area COPYRIGHT_ROW = {0, 72, CLIENT_WIDTH, 96};
constexpr Area DEVICE_SCREEN = {0, 0, progtest::SCREEN_WIDTH,
                                progtest::SCREEN_HEIGHT};
// A title is where its bar puts it: the caption Wine draws is lower than
// the taskbar, each centres the title in its height, and it starts 2 px in
// where the handset's starts a quarter of the bar's height in.
constexpr LineRule TITLE_RULE = {Align::Left, 2, 0.15, 2 - BAR_HEIGHT / 4};
// The death box's caption: the desktop's starts 2 px in, the handset's a
// third of the bar's height in.
constexpr LineRule BOX_CAPTION_RULE = {Align::Left, 2, 0.15,
                                       2 - BAR_HEIGHT / 3};
// The death box's text: the desktop's box sets it 14 px in, the handset's
// a third of the bar's height in.
constexpr LineRule BOX_TEXT_RULE = {Align::Left, 2, 0.15, 14 - BAR_HEIGHT / 3};
// The device's message box: its frame's colour.
constexpr uint32_t BOX_FRAME = 0x404040;

bool isInk(uint32_t c) { return c == progtest::BLACK; }
// The desktop's caption text: dark on its light blue.
bool isCaptionText(uint32_t c) {
  return progtest::red(c) < 80 && progtest::green(c) < 80 &&
         progtest::blue(c) < 80;
}
// The labels on the bars and the chosen pop-up item: white, or nearly so
// where a face is smoothed.
bool isLabel(uint32_t c) {
  return progtest::red(c) > 180 && progtest::green(c) > 180 &&
         progtest::blue(c) > 180 && c != 0xFFFFFFFFu;
}

// The device's client area on its screen: under the taskbar.
Picture deviceClient(const Picture &screen) {
  return cut(screen, 0, progtest::CLIENT_TOP);
}

// The frame Wine draws round a window of its own: as wide on every side
// but the top, where the caption is below it, and the bottom, where a
// window that stands on the soft-key bar has none.
struct Frame {
  int border = 0, caption = 0;
  Area client(const Geometry &whole, bool onTheBar = true) const {
    return {whole.x + border, whole.y + border + caption,
            whole.x + whole.width - border,
            whole.y + whole.height - (onTheBar ? 0 : border)};
  }
  // The caption's rows, less the line under them and the room of the
  // buttons at its right end, each as wide as the caption is high.
  Area captionOf(const Geometry &whole, int buttons = 0) const {
    return {whole.x + border, whole.y + border,
            whole.x + whole.width - border - buttons * caption,
            whole.y + border + caption - 1};
  }
};

// The game's fruit pictures as the build made them for its resources: 24
// bits a pixel, rows from the bottom.
std::vector<Picture> fruitPictures() {
  std::vector<Picture> out;
  for (const char *name :
       {"strawberry", "banana", "orange", "cherries", "grapes"}) {
    std::ifstream in(std::string(ORVALIS_BINARY_DIR) + "/resources/art/" +
                         name + ".bmp",
                     std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    auto word = [&](size_t at) {
      return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 |
             uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
    };
    if (bytes.size() < 54 || bytes[28] != 24)
      continue;
    const size_t offset = word(10);
    const int width = int(word(18)), height = int(word(22));
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    if (width <= 0 || height <= 0 || width > 64 || height > 64 ||
        bytes.size() < offset + stride * size_t(height))
      continue;
    Picture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const size_t at = offset + stride * size_t(height - 1 - y) + 3 * x;
        p.pixels.push_back(uint32_t(bytes[at + 2]) << 16 |
                           uint32_t(bytes[at + 1]) << 8 | bytes[at]);
      }
    out.push_back(std::move(p));
  }
  return out;
}

// Whether a playfield, the snake blacked out, shows one of the pictures
// whole (its black ground too) where its coloured pixels are.
bool showsAFruit(const Picture &field, const std::vector<Picture> &pictures) {
  auto coloured = [](uint32_t c) { return c != progtest::BLACK; };
  const Area seen = boundsOf(field, PLAYFIELD, coloured);
  for (const Picture &p : pictures) {
    const Area own = boundsOf(p, Area{0, 0, p.width, p.height}, coloured);
    if (own.right - own.left != seen.right - seen.left ||
        own.bottom - own.top != seen.bottom - seen.top)
      continue;
    const int x0 = seen.left - own.left, y0 = seen.top - own.top;
    bool same = true;
    for (int y = 0; y < p.height && same; ++y)
      for (int x = 0; x < p.width && same; ++x)
        if (field.contains(x0 + x, y0 + y) && y0 + y < PLAYFIELD.bottom)
          same = field.at(x0 + x, y0 + y) == p.at(x, y);
    if (same)
      return true;
  }
  return false;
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
  // keys; the geometry of its client area. Wine draws the window's frame
  // and caption itself, so the X window is the whole window.
  Geometry open(const std::string &program,
                const std::vector<std::string> &env = {}) {
    EXPECT_TRUE(desktop_.launch(windowsProgram(program), env, program));
    // The window appears before the program gives the soft-key bar its
    // room: until then its client area is taller by the bar's height, and
    // what lies above the client taller than a caption.
    auto frameOf = [](const Geometry &w) {
      Frame f;
      f.border = (w.width - CLIENT_WIDTH) / 2;
      f.caption = w.height - f.border - CLIENT_HEIGHT;
      return f;
    };
    auto settled = [&](const Geometry &w) {
      const Frame f = frameOf(w);
      return f.border > 0 && f.caption > 0 && f.caption < BAR_HEIGHT;
    };
    std::optional<Geometry> main = desktop_.window("Orvalis");
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (main && !settled(*main) &&
           std::chrono::steady_clock::now() < deadline)
      main = desktop_.window("Orvalis");
    EXPECT_TRUE(main.has_value())
        << "no window: " << progtest::readFile(desktop_.file(program + ".err"));
    if (!main)
      return Geometry{};
    EXPECT_TRUE(settled(*main)) << main->width << " x " << main->height;
    frame_ = frameOf(*main);
    const Area client = frame_.client(*main);
    EXPECT_EQ(client.right - client.left, CLIENT_WIDTH)
        << "the handset's client area";
    EXPECT_EQ(client.bottom - client.top, CLIENT_HEIGHT);
    const Geometry g{client.left, client.top, CLIENT_WIDTH, CLIENT_HEIGHT};
    // A click on the playfield's corner, which the game leaves alone.
    EXPECT_TRUE(desktop_.click(g, 2, 2));
    return g;
  }

  // The soft-key bar under the client area at g, on a Wine screen.
  static Area wineBar(const Geometry &g) {
    return {g.x, g.y + CLIENT_HEIGHT, g.x + CLIENT_WIDTH,
            g.y + CLIENT_HEIGHT + BAR_HEIGHT};
  }

  // The soft-key bars agree: the same shading and divider, and labels
  // (none, the left one, or both) each centred where the device has it.
  void expectBarsAgree(const Picture &wineScreen, const Geometry &g,
                       const Picture &deviceScreen, int labels,
                       const std::string &when) {
    const Picture wine = cut(wineScreen, wineBar(g));
    const Picture device = cut(deviceScreen, DEVICE_BAR);
    // The labels' rows, in the two faces, are left to the line checks.
    std::vector<Area> skip;
    if (labels > 0)
      skip.push_back({LEFT_KEY.left, 5, LEFT_KEY.right - 2, 21});
    if (labels > 1)
      skip.push_back({RIGHT_KEY.left + 2, 5, RIGHT_KEY.right, 21});
    std::string first;
    EXPECT_EQ(differences(wine, device, LEFT_KEY, skip, &first) +
                  differences(wine, device, RIGHT_KEY, skip, &first),
              0)
        << when << ": the bar's shading, first at " << first;
    const Area keys[] = {LEFT_KEY, RIGHT_KEY};
    for (int i = 0; i < 2; ++i) {
      if (i < labels) {
        EXPECT_EQ(lineDifference({wine, keys[i], isLabel},
                                 {device, keys[i], isLabel}, {Align::Centre}),
                  "")
            << when << ": soft key " << i;
      } else {
        EXPECT_EQ(lineBox({wine, keys[i], isLabel}).right, 0)
            << when << ": no label on soft key " << i << " under Wine";
        EXPECT_EQ(lineBox({device, keys[i], isLabel}).right, 0)
            << when << ": no label on soft key " << i << " on the device";
      }
    }
  }

  // The title of the front window: in the caption Wine draws over its
  // client area, and in the device's taskbar.
  void expectTitlesAgree(const Picture &wineScreen, const Area &caption,
                         const Picture &deviceScreen, const Area &taskbarTitle,
                         const std::string &when) {
    EXPECT_EQ(lineDifference({wineScreen, caption, isCaptionText},
                             {deviceScreen, taskbarTitle, isLabel}, TITLE_RULE),
              "")
        << when << ": the title";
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

  // The main window with its caption and the bar under it, beside the
  // device's whole screen with its taskbar and bar.
  Area wholeWindow() const {
    return {-frame_.border, -frame_.border - frame_.caption,
            CLIENT_WIDTH + frame_.border, CLIENT_HEIGHT + BAR_HEIGHT};
  }
  void keep(const std::string &name, const Geometry &g, const RunResult &device,
            const std::string &deviceShot) {
    keepForTheTable(name, desktop_.lastShot(), g.x, g.y, wholeWindow(),
                    device.file(deviceShot), DEVICE_SCREEN);
  }
  // The main window's caption over the client area at g.
  Area mainCaption(const Geometry &g) const {
    return {g.x, g.y - frame_.caption, g.x + CLIENT_WIDTH, g.y - 1};
  }

  // "OK", the left soft key, ends the program with exit code 0.
  void closeWithOk() {
    ASSERT_TRUE(desktop_.key("F1"));
    const ExitStatus end = desktop_.waitForProgram();
    EXPECT_TRUE(end.exitedWith(0)) << progtest::describe(end);
  }

  progtest::TempDir dir_;
  WineDesktop desktop_;
  Frame frame_; // of the main window, measured when it opens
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
    // Each item's text, in the platform's font on one side and ours on
    // the other, where the device puts it.
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(lineDifference({got, menuItem(row), isInk},
                               {want, menuItem(row), isInk}),
                "")
          << "menu " << i << ", item " << row;
    const Picture wineScreen = testsupport::readPng(desktop_.lastShot());
    const Picture deviceScreen =
        device.screenshot("menu" + std::to_string(i) + ".png");
    expectBarsAgree(wineScreen, g, deviceScreen, 2, names[i]);
    expectTitlesAgree(wineScreen, mainCaption(g), deviceScreen, DEVICE_TASKBAR,
                      names[i]);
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
  EXPECT_EQ(lineDifference({play, SCORE_TEXT, isInk},
                           {devicePlay, SCORE_TEXT, isInk}, {Align::Centre}),
            "")
      << "the score, centred in the band";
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
  // And that fruit is one of the game's pictures, whole and pixel for
  // pixel, on both sides (each run's tick picks its kind and place).
  const std::vector<Picture> fruits = fruitPictures();
  ASSERT_EQ(fruits.size(), 5u) << "the build's fruit pictures";
  // The snake runs along the top row now: a fruit there may lie under it.
  if (other.top >= 16) {
    EXPECT_TRUE(showsAFruit(field, fruits))
        << "Wine's fruit in " << describe(other);
  }
  Picture deviceField = devicePlay;
  for (int y = 0; y < 16; ++y)
    for (int dx = 0; dx < 16; ++dx)
      deviceField.pixels[size_t(y) * CLIENT_WIDTH + size_t(cellX + dx)] =
          progtest::BLACK;
  EXPECT_TRUE(showsAFruit(deviceField, fruits)) << "the device's fruit";
  keep("play", g, device, "play.png");
  closeWithOk();
}

// How far the desktop's pop-up may be from the handset's in size: its
// menu form (a frame of 3 px, the item's height from the menu font) is
// the desktop's: measured 8 px narrower and 4 px lower.
constexpr BoxRule POPUP_RULE = {Corner::BottomRight, 2, 8, true};
// Its item's text: the desktop's menu keeps room for a check mark before
// it, 17 px inside its frame, where the handset's starts 8 px in (a third
// of the bar's height).
constexpr LineRule POPUP_ITEM_RULE = {Align::Left, 2, 0.15,
                                      17 - BAR_HEIGHT / 3};
// The pop-ups' frames: the desktop's raised edge, the handset's line.
constexpr int WINE_MENU_FRAME = 3;
constexpr int DEVICE_MENU_FRAME = 1;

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
  // the client's right, its bottom on the bar's top, on both sides, and
  // its one item chosen, "About" in white on the highlight.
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
  // In client coordinates on both sides.
  const Area winePopup = moved(changed(menu, help), -g.x, -g.y);
  const Area devicePopup =
      moved(changed(deviceMenu, deviceHelp), 0, -progtest::CLIENT_TOP);
  EXPECT_EQ(boxDifference(winePopup, devicePopup, POPUP_RULE), "")
      << "the pop-up";
  auto inside = [](const Area &a, int by) {
    return Area{a.left + by, a.top + by, a.right - by, a.bottom - by};
  };
  EXPECT_EQ(lineDifference({cut(help, g.x, g.y),
                            inside(winePopup, WINE_MENU_FRAME), isLabel},
                           {deviceClient(deviceHelp),
                            inside(devicePopup, DEVICE_MENU_FRAME), isLabel},
                           POPUP_ITEM_RULE),
            "")
      << "the pop-up's item";
  const Area wineItem = lineBox(
      {cut(help, g.x, g.y), inside(winePopup, WINE_MENU_FRAME), isLabel});
  const Area deviceItem =
      lineBox({deviceClient(deviceHelp), inside(devicePopup, DEVICE_MENU_FRAME),
               isLabel});
  keepFigure("popup-item-left", wineItem.left - winePopup.left,
             deviceItem.left - devicePopup.left);
  keepFigure("popup-width", winePopup.right - winePopup.left,
             devicePopup.right - devicePopup.left);
  keepFigure("popup-height", winePopup.bottom - winePopup.top,
             devicePopup.bottom - devicePopup.top);
  // The bar and the title stay as they were under the pop-up.
  expectBarsAgree(help, g, deviceHelp, 2, "the pop-up");
  expectTitlesAgree(help, mainCaption(g), deviceHelp, DEVICE_TASKBAR,
                    "the pop-up");
  keepForTheTable("help", desktop_.lastShot(), g.x, g.y, wholeWindow(),
                  device.file("help.png"), DEVICE_SCREEN);

  // Its first item, "About", is chosen: the About box over the client
  // area, its icon the same picture at the same height.
  ASSERT_TRUE(desktop_.key("Return"));
  const std::optional<Geometry> whole = desktop_.window("About Orvalis");
  ASSERT_TRUE(whole.has_value()) << "no About box";
  const Area client = frame_.client(*whole);
  EXPECT_EQ(client.left, g.x) << "the dialog covers the main window's client";
  EXPECT_EQ(client.top, g.y);
  EXPECT_EQ(client.right - client.left, CLIENT_WIDTH);
  EXPECT_EQ(client.bottom - client.top, CLIENT_HEIGHT);
  const Geometry box{client.left, client.top, CLIENT_WIDTH, CLIENT_HEIGHT};
  const Picture deviceAboutScreen = device.screenshot("about.png");
  const Picture deviceAbout = deviceClient(deviceAboutScreen);
  // The box, its "ok" and its bar are drawn one after another: the whole
  // of it, once the icon is there and the bar has lost its labels.
  const Picture about = desktop_.screenUntil([&](const Picture &screen) {
    return boundsOf(cut(screen, box.x, box.y), CLIENT, progtest::isTurquoise)
                   .right > 0 &&
           lineBox({cut(screen, wineBar(g)), RIGHT_KEY, isLabel}).right == 0;
  });
  const Picture aboutClient = cut(about, box.x, box.y);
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
  // Both lay the box out in the base units of 8-point "MS Sans Serif", 6 x
  // 13: the icon at 12 units and the lines at 12, 36 and 12, 48 agree, and
  // the lines' lengths differ only by the faces' glyphs.
  EXPECT_EQ(wineIcon.left, deviceIcon.left) << "12 dialog units across";
  EXPECT_EQ(lineDifference({aboutClient, VERSION_ROW, isInk},
                           {deviceAbout, VERSION_ROW, isInk}),
            "")
      << "the version line";
  EXPECT_EQ(lineDifference({aboutClient, COPYRIGHT_ROW, isInk},
                           {deviceAbout, COPYRIGHT_ROW, isInk}),
            "")
      << "the copyright line";
  // The caption: in the box's own caption under Wine, in the taskbar on
  // the handset; and its "ok", which the handset puts at the taskbar's
  // right end and the stand-in at the box's top right.
  const Area taskbarTitle = {DEVICE_TASKBAR.left, DEVICE_TASKBAR.top,
                             DEVICE_OK.left, DEVICE_TASKBAR.bottom};
  expectTitlesAgree(about, frame_.captionOf(*whole), deviceAboutScreen,
                    taskbarTitle, "the About box");
  EXPECT_EQ(lineDifference({aboutClient, WINE_OK, isInk},
                           {deviceAboutScreen, DEVICE_OK, isLabel},
                           {Align::Centre}),
            "")
      << "the box's ok";
  // The box's own empty bar covers the main window's on both sides.
  expectBarsAgree(about, g, deviceAboutScreen, 0, "the About box");
  const Area wineVersion = lineBox({aboutClient, VERSION_ROW, isInk});
  const Area deviceVersion = lineBox({deviceAbout, VERSION_ROW, isInk});
  keepFigure("about-icon-left", wineIcon.left, deviceIcon.left);
  keepFigure("about-icon-top", wineIcon.top, deviceIcon.top);
  keepFigure("about-version-left", wineVersion.left, deviceVersion.left);
  keepFigure("about-version-width", wineVersion.right - wineVersion.left,
             deviceVersion.right - deviceVersion.left);
  keepForTheTable("about", desktop_.lastShot(), g.x, g.y, wholeWindow(),
                  device.file("about.png"), DEVICE_SCREEN);

  // Taps on the soft keys' places reach the box's empty bar, not the main
  // window's "OK" and "HELP" under it, and F1 finds no key on it: the
  // program goes on, and Enter, the box's "ok", brings the menu back.
  ASSERT_TRUE(desktop_.click(g, CLIENT_WIDTH / 4, CLIENT_HEIGHT + 13));
  ASSERT_TRUE(desktop_.click(g, 3 * CLIENT_WIDTH / 4, CLIENT_HEIGHT + 13));
  ASSERT_TRUE(desktop_.key("F1"));
  ASSERT_TRUE(desktop_.key("Return"));
  // The box goes, its bar with it, and the main window's bar is drawn.
  const Picture back = desktop_.screenUntil([&](const Picture &screen) {
    return differences(cut(screen, g.x, g.y), deviceClient(deviceMenu), CLIENT,
                       {MENU_TEXT}, nullptr) == 0 &&
           lineBox({cut(screen, wineBar(g)), RIGHT_KEY, isLabel}).right > 0;
  });
  std::string first;
  EXPECT_EQ(differences(cut(back, g.x, g.y), deviceClient(deviceMenu), CLIENT,
                        {MENU_TEXT}, &first),
            0)
      << first;
  EXPECT_FALSE(desktop_.hasWindow("About Orvalis"));
  expectBarsAgree(back, g, deviceMenu, 2, "the menu again");
  closeWithOk();
}

// The device's message box on its screen: the box inside its frame, its
// caption strip and its body.
struct DeviceBox {
  Area box, caption, body;
};
DeviceBox deviceBoxOf(const Picture &screen) {
  DeviceBox d;
  d.box = boundsOf(screen, DEVICE_SCREEN,
                   [](uint32_t c) { return c == BOX_FRAME; });
  d.caption = {d.box.left + 1, d.box.top + 1, d.box.right - 1,
               d.box.top + BAR_HEIGHT};
  d.body = {d.box.left + 1, d.box.top + BAR_HEIGHT, d.box.right - 1,
            d.box.bottom - 1};
  return d;
}

// The key that dismisses the death box, on both sides.
struct DismissCase {
  const char *name;
  const char *deviceKey; // a script's name
  const char *wineKey;   // xdotool's
};
void PrintTo(const DismissCase &c, std::ostream *os) { *os << c.name; }

class WineDeath : public WineComparison,
                  public ::testing::WithParamInterface<DismissCase> {};

// The snake steered onto two fruits and back into its trail: the game's
// box, and after it a new game's menu, the same as the first.
TEST_P(WineDeath, TheBoxTheScoreAndTheNewGameAfterIt) {
  const DismissCase &c = GetParam();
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
      .key(pilot.deathMs() + 300, c.deviceKey)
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
  const std::optional<Geometry> whole = desktop_.window("Game Over!");
  ASSERT_TRUE(whole.has_value());
  // The box, its caption, text and button, and its bar with "ok", drawn.
  const Area wineBoxClient = frame_.client(*whole, false);
  const Area wineText = {wineBoxClient.left, wineBoxClient.top,
                         wineBoxClient.right,
                         (wineBoxClient.top + wineBoxClient.bottom) / 2};
  const Picture shot = desktop_.screenUntil([&](const Picture &screen) {
    return lineBox({screen, wineText, isInk}).right > 0 &&
           lineBox({cut(screen, wineBar(g)), LEFT_KEY, isLabel}).right > 0;
  });
  const Picture deviceShot = device.screenshot("death.png");
  const DeviceBox deviceBox = deviceBoxOf(deviceShot);
  ASSERT_GT(deviceBox.box.right, 0) << "the device shows its box";

  // Each side centres its box on its screen: the desktop's on the X
  // screen, the handset's on its own, between the bars.
  const Picture wineScreen = shot;
  EXPECT_NEAR(2 * whole->x + whole->width, wineScreen.width, 2)
      << "the box across the X screen";
  EXPECT_NEAR(2 * whole->y + whole->height, wineScreen.height, 2)
      << "the box down the X screen";
  EXPECT_NEAR(deviceBox.box.left + deviceBox.box.right, progtest::SCREEN_WIDTH,
              1);
  EXPECT_NEAR(deviceBox.box.top + deviceBox.box.bottom, progtest::SCREEN_HEIGHT,
              1);
  // Its caption and its text, each in its place in the box.
  EXPECT_EQ(lineDifference(
                {wineScreen, frame_.captionOf(*whole, 1), isCaptionText},
                {deviceShot, deviceBox.caption, isLabel}, BOX_CAPTION_RULE),
            "")
      << "the box's caption";
  EXPECT_EQ(lineDifference({wineScreen, wineText, isInk},
                           {deviceShot, deviceBox.body, isInk}, BOX_TEXT_RULE),
            "")
      << "the box's text";
  // The game under it stands still at the score of two fruits, the same on
  // both; the bar is the box's, with its "ok" on the left key.
  const Picture wineClient = cut(wineScreen, g.x, g.y);
  const Picture deviceClientShot = deviceClient(deviceShot);
  EXPECT_EQ(
      differences(wineClient, deviceClientShot, BAND, {SCORE_TEXT}, &first), 0)
      << "the band, first at " << first;
  EXPECT_EQ(lineDifference({wineClient, SCORE_TEXT, isInk},
                           {deviceClientShot, SCORE_TEXT, isInk},
                           {Align::Centre}),
            "")
      << "the score of two fruits";
  const Area wineScore = lineBox({wineClient, SCORE_TEXT, isInk});
  const Area deviceScore = lineBox({deviceClientShot, SCORE_TEXT, isInk});
  keepFigure("score-16-width", wineScore.right - wineScore.left,
             deviceScore.right - deviceScore.left);
  keepFigure("death-box-width", whole->width,
             deviceBox.box.right - deviceBox.box.left);
  keepFigure("death-box-height", whole->height,
             deviceBox.box.bottom - deviceBox.box.top);
  const Area wineDied = lineBox({wineScreen, wineText, isInk});
  const Area deviceDied = lineBox({deviceShot, deviceBox.body, isInk});
  keepFigure("death-text-width", wineDied.right - wineDied.left,
             deviceDied.right - deviceDied.left);
  expectBarsAgree(wineScreen, g, deviceShot, 1, "the death box");
  const Area both{
      std::min(0, whole->x - g.x), std::min(0, whole->y - g.y),
      std::max(CLIENT_WIDTH, whole->x + whole->width - g.x),
      std::max(CLIENT_HEIGHT + BAR_HEIGHT, whole->y + whole->height - g.y)};
  const Area window = wholeWindow();
  // One case's pictures are the table's: the other's are the same screens.
  const bool forTheTable = std::string(c.name) == "Enter";
  if (forTheTable)
    keepForTheTable("death", desktop_.lastShot(), g.x, g.y,
                    Area{std::min(both.left, window.left),
                         std::min(both.top, window.top), both.right,
                         both.bottom},
                    device.file("death.png"), DEVICE_SCREEN);

  // The key dismisses it: a new game, at its menu.
  ASSERT_TRUE(desktop_.key(c.wineKey));
  const Picture next = clientUntil(g, [&](const Picture &client) {
    return differences(client, deviceMenu, CLIENT, {MENU_TEXT}, nullptr) == 0;
  });
  EXPECT_EQ(differences(next, deviceMenu, CLIENT, {MENU_TEXT}, &first), 0)
      << "the new game's menu, first at " << first;
  EXPECT_FALSE(desktop_.hasWindow("Game Over!"));
  if (forTheTable)
    keep("next-menu", g, device, "next-menu.png");
  closeWithOk();
}

INSTANTIATE_TEST_SUITE_P(Keys, WineDeath,
                         ::testing::Values(DismissCase{"Enter", "RETURN",
                                                       "Return"},
                                           DismissCase{"SoftKey", "F1", "F1"}),
                         [](const ::testing::TestParamInfo<DismissCase> &info) {
                           return std::string(info.param.name);
                         });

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

// The interval between the presents before and at index i, in whole ms.
int intervalBefore(const std::vector<double> &times, size_t i) {
  return int(times[i] - times[i - 1] + 0.5);
}

// An interval between moves is longer than this; the menu's frames come
// every 30 ms.
constexpr int LONGEST_MENU_FRAME_MS = 45;

// The intervals between moves.
std::vector<int> moveIntervals(const std::vector<double> &times) {
  std::vector<int> out;
  for (size_t i = 1; i < times.size(); ++i)
    if (const int step = intervalBefore(times, i); step > LONGEST_MENU_FRAME_MS)
      out.push_back(step);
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

// How far the longest interval under Wine may be from the device's, with
// what the scheduler held the program off for added: a move comes at most
// this late (measured on a shared machine at a load of 5 to 8, over six
// runs of the four paces: 6 ms late at most).
constexpr int WORST_LATE_MS = 50;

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
  // Looks, every few milliseconds: how many presents the trace has, and
  // how long the program and its server have been held off so far.
  struct Look {
    size_t presents;
    std::chrono::milliseconds heldOff;
  };
  std::vector<Look> looks;
  const std::string log = desktop_.file(std::string(c.program) + ".err");
  const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::vector<double> times = presentTimes(log);
    looks.push_back({times.size(), desktop_.heldOff()});
    if (moveIntervals(times).size() >= 12)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  closeWithOk();
  const std::vector<double> times = presentTimes(log);
  const std::vector<int> steps = moveIntervals(times);
  ASSERT_GE(steps.size(), 12u) << "too few moves under Wine";
  EXPECT_NEAR(median(steps), median(deviceSteps), LATE_MS);

  // And no interval far longer than the device's longest: a late move is
  // at most WORST_LATE_MS late, and on a machine whose every core is busy
  // later by what the scheduler held the program or its Wine server off
  // for in that interval (about nothing on an idle machine), but never a
  // whole interval late, which is a move missed. The game polls without
  // waiting, so on a busy machine it is held off for most of each
  // interval, in slices: the bound is the lesser of the two.
  const int deviceLongest =
      *std::max_element(deviceSteps.begin(), deviceSteps.end());
  // What was held off between the last look before a present and the
  // first look that saw another.
  const auto heldOffBetween = [&](size_t from, size_t to) {
    std::chrono::milliseconds before = looks.front().heldOff,
                              after = looks.back().heldOff;
    for (const Look &look : looks)
      if (look.presents <= from)
        before = look.heldOff;
    for (auto l = looks.rbegin(); l != looks.rend(); ++l)
      if (l->presents >= to)
        after = l->heldOff;
    return int((after - before).count());
  };
  int longest = 0, mostLate = 0;
  std::string all;
  for (size_t i = 1; i < times.size(); ++i) {
    const int step = intervalBefore(times, i);
    if (step <= LONGEST_MENU_FRAME_MS)
      continue;
    const int held = heldOffBetween(i - 1, i + 1);
    all += " " + std::to_string(step) + " (held " + std::to_string(held) + ")";
    longest = std::max(longest, step);
    mostLate =
        std::max(mostLate, step - std::min(held, c.paceMs - WORST_LATE_MS - 1));
  }
  EXPECT_LE(mostLate, deviceLongest + WORST_LATE_MS)
      << "intervals, each with what the scheduler held off in it, in ms:"
      << all;
  keepFigure(std::string("pace-") + c.name, median(steps), median(deviceSteps));
  keepFigure(std::string("pace-worst-") + c.name, longest, deviceLongest);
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
