// quarnel in a real desktop window on an X server of the test's own, worked
// with keys that xdotool sends through the X server, and checked on
// screenshots of the whole X screen.
#include "tests/program/headless_run.h"
#include "tests/program/registry_files.h"
#include "tests/program/screen_probes.h"
#include "tests/program/xvfb_desktop.h"
#include "tests/support/find_program.h"

#include "platform/files/script.h"
#include "platform/startup/control.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace progtest {
namespace {

using std::chrono::milliseconds;

constexpr int ZOOM = 2;
// The status of a run that reached its --until bound.
constexpr int AT_BOUND = 3;

// The box around the pixels of a picture that pass the test.
template <class Test> Box boundsOf(const Picture &picture, Test test) {
  Box box{picture.width, picture.height, 0, 0};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (test(picture.at(x, y))) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
  }
  return box.right > box.left ? box : Box{0, 0, 0, 0};
}

class DesktopWindow : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string missing =
        XvfbDesktop::missingTool({"Xvfb", "xdotool", "import"});
    if (!missing.empty()) {
      GTEST_SKIP() << missing << " is needed for the desktop window test";
    }
    // The shared device keeps its lists in the runtime directory: one of
    // the test's own, which goes with the test's files.
    ASSERT_EQ(mkdir(runtimeDir().c_str(), 0700), 0);
    std::string error;
    ASSERT_TRUE(desktop_.start(error)) << error;
  }

  std::string runtimeDir() const { return dir_.path() + "/runtime"; }

  void TearDown() override {
    program_.kill(SIGKILL);
    program_.wait(milliseconds(5000));
  }

  std::vector<std::string> clientEnvironment() const {
    return desktop_.environment(runtimeDir());
  }

  ExitStatus tool(const std::string &program, std::vector<std::string> args,
                  const std::string &tag) {
    return desktop_.tool(program, std::move(args), tag);
  }

  // Sends keys to the program's window, found by its title.
  ExitStatus sendKey(const std::string &key) {
    return tool("xdotool",
                {"search", "--sync", "--classname", PROGRAM_WINDOW,
                 "windowfocus", "--sync", "%1", "key", key},
                "xdotool");
  }

  Picture screen() { return desktop_.capture("root"); }

  // Takes screenshots until one passes the test or the patience ends.
  template <class Test> Picture screenUntil(Test test) {
    const auto deadline = std::chrono::steady_clock::now() + X_PATIENCE;
    Picture shot;
    do {
      shot = screen();
      if (!shot.empty() && test(shot)) {
        break;
      }
      std::this_thread::sleep_for(milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    return shot;
  }

  // A device of this test's own, so that no other desktop run (another
  // test, or a game being played) counts as a running copy.
  static std::string deviceName() {
    return "xvfb-test-" + std::to_string(getpid());
  }

  TempDir dir_;
  XvfbDesktop desktop_{dir_.path()};
  Child program_;
};

TEST_F(DesktopWindow, MenuThenPlayThenOkByKeysFromTheXServer) {
  // The panel as the headless screen shows it, to know its size.
  HeadlessRun headless;
  headless.program = quarnelPath();
  headless.script.screenshot(200, "menu.png");
  headless.until = 300;
  const RunResult reference = runHeadless(dir_.path(), headless, "headless");
  const Box panel = boundsOf(reference.screenshot("menu.png"), isBeige);
  ASSERT_GT(panel.width(), 100);

  Child::Setup setup;
  setup.program = quarnelPath();
  setup.args = {"--zoom", std::to_string(ZOOM), "--device", deviceName()};
  setup.workDir = dir_.path();
  setup.outputName = "quarnel";
  setup.env = clientEnvironment();
  ASSERT_TRUE(program_.start(setup));
  ASSERT_TRUE(tool("xdotool",
                   {"search", "--sync", "--classname", PROGRAM_WINDOW},
                   "search")
                  .exitedWith(0))
      << "the window never came: " << readFile(dir_.file("quarnel.err"));

  // The menu: the panel's parchment, at the zoom asked for.
  const Picture menu = screenUntil([&](const Picture &shot) {
    return countPixels(shot, 0, 0, shot.width, shot.height, isBeige) >
           panel.width() * panel.height() * ZOOM * ZOOM / 2;
  });
  ASSERT_FALSE(menu.empty()) << "no screenshot of the X screen";
  const Box zoomed = boundsOf(menu, isBeige);
  EXPECT_NEAR(zoomed.width(), ZOOM * panel.width(), ZOOM);
  EXPECT_NEAR(zoomed.height(), ZOOM * panel.height(), ZOOM);
  const int area = zoomed.width() * zoomed.height();
  ASSERT_GT(countPixels(menu, zoomed.left, zoomed.top, zoomed.right,
                        zoomed.bottom, isBeige),
            area / 2)
      << "no menu panel on the X screen";

  // Enter chooses: the panel gives way to the black playfield.
  auto playing = [&](const Picture &shot) {
    return countPixels(shot, zoomed.left, zoomed.top, zoomed.right,
                       zoomed.bottom,
                       [](uint32_t c) { return c == BLACK; }) > area * 9 / 10;
  };
  ASSERT_TRUE(sendKey("Return").exitedWith(0))
      << readFile(dir_.file("xdotool.err"));
  const Picture play = screenUntil(playing);
  ASSERT_TRUE(playing(play)) << "Enter did not start the game";
  EXPECT_LT(countPixels(play, zoomed.left, zoomed.top, zoomed.right,
                        zoomed.bottom, isBeige),
            area / 100);

  // F1 is the left soft key, "OK": the program ends with exit code 0. The
  // window may go while xdotool still works on it, so its status is not
  // the test's.
  sendKey("F1");
  const ExitStatus end = program_.wait(X_PATIENCE);
  EXPECT_TRUE(end.exitedWith(0))
      << describe(end) << ": " << readFile(dir_.file("quarnel.err"));
}

TEST_F(DesktopWindow, ASecondStartShowsNoWindowAndLeavesTheKeysToTheFirst) {
  Child::Setup setup;
  setup.program = quarnelPath();
  setup.args = {"--device", deviceName()};
  setup.workDir = dir_.path();
  setup.outputName = "first";
  setup.env = clientEnvironment();
  ASSERT_TRUE(program_.start(setup));
  ASSERT_TRUE(tool("xdotool",
                   {"search", "--sync", "--classname", PROGRAM_WINDOW},
                   "search")
                  .exitedWith(0))
      << "the window never came: " << readFile(dir_.file("first.err"));
  // Keys go where the X server's focus is; the first window has it.
  ASSERT_TRUE(
      tool("xdotool",
           {"search", "--classname", PROGRAM_WINDOW, "windowfocus", "--sync"},
           "focus")
          .exitedWith(0));

  // On the same desktop the second start finds the first and ends.
  Child::Setup again = setup;
  again.outputName = "second";
  Child second(again);
  const ExitStatus ended = second.wait(X_PATIENCE);
  EXPECT_TRUE(ended.exitedWith(0))
      << describe(ended) << ": " << readFile(dir_.file("second.err"));

  // Still one window, and a key sent to whatever has the focus reaches the
  // first program: F1 closes it.
  EXPECT_TRUE(
      tool("xdotool", {"search", "--classname", PROGRAM_WINDOW}, "windows")
          .exitedWith(0));
  const std::string windows = readFile(dir_.file("windows.out"));
  EXPECT_EQ(std::count(windows.begin(), windows.end(), '\n'), 1) << windows;
  tool("xdotool", {"key", "F1"}, "key");
  const ExitStatus end = program_.wait(X_PATIENCE);
  EXPECT_TRUE(end.exitedWith(0))
      << describe(end) << ": " << readFile(dir_.file("first.err"));
}

TEST_F(DesktopWindow, ALostDisplayEndsTheRunWithOneLineAndStatus2) {
  Child::Setup setup;
  setup.program = quarnelPath();
  setup.args = {"--device", deviceName()};
  setup.workDir = dir_.path();
  setup.outputName = "quarnel";
  setup.env = clientEnvironment();
  ASSERT_TRUE(program_.start(setup));
  ASSERT_FALSE(desktop_.findWindow(PROGRAM_WINDOW).empty())
      << "the window never came: " << readFile(dir_.file("quarnel.err"));
  ASSERT_GT(registryFiles(deviceName(), program_), 0);

  desktop_.stopServer();
  const ExitStatus end = program_.wait(X_PATIENCE);
  const std::string errors = readFile(dir_.file("quarnel.err"));
  EXPECT_TRUE(end.exitedWith(2)) << describe(end) << ": " << errors;
  EXPECT_EQ(errors.find("device: lost the connection to the display ':"), 0u)
      << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_EQ(registryFiles(deviceName(), program_), 0);
}

// A zoom asked for that the desktop cannot show gives way to the largest
// that fits, once said on stderr, as is a screen that does not fit even at
// zoom 1; the window's top left is on the screen.
struct ZoomCase {
  const char *name;
  std::vector<std::string> args;
  int zoom;         // the zoom the window takes
  std::string said; // all the program says on stderr
  int width;        // the screen's size
  int height;
};
void PrintTo(const ZoomCase &c, std::ostream *out) { *out << c.name; }

class DesktopZoom : public DesktopWindow,
                    public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(DesktopZoom, TakesTheLargestZoomThatFitsTheDesktop) {
  const ZoomCase &c = GetParam();
  Child::Setup setup;
  setup.program = quarnelPath();
  setup.args = c.args;
  setup.args.insert(setup.args.end(), {"--device", deviceName()});
  setup.workDir = dir_.path();
  setup.outputName = "quarnel";
  setup.env = clientEnvironment();
  ASSERT_TRUE(program_.start(setup));
  const std::string window = desktop_.findWindow(PROGRAM_WINDOW);
  ASSERT_FALSE(window.empty())
      << "the window never came: " << readFile(dir_.file("quarnel.err"));
  ASSERT_TRUE(
      tool("xdotool", {"getwindowgeometry", "--shell", window}, "geometry")
          .exitedWith(0));
  const std::string geometry = desktop_.output("geometry");
  auto field = [&](const std::string &name) {
    const size_t at = geometry.find(name + "=");
    return at == std::string::npos
               ? -1
               : std::atoi(geometry.c_str() + at + name.size() + 1);
  };
  const int bezel = 4 * c.zoom;
  EXPECT_EQ(field("WIDTH"), c.width * c.zoom + 2 * bezel) << geometry;
  EXPECT_EQ(field("HEIGHT"), c.height * c.zoom + 2 * bezel) << geometry;
  EXPECT_GE(field("X"), 0) << geometry;
  EXPECT_GE(field("Y"), 0) << geometry;
  tool("xdotool", {"key", "--window", window, "F1"}, "key");
  program_.wait(X_PATIENCE);
  EXPECT_EQ(readFile(dir_.file("quarnel.err")), c.said);
}

std::string usingZoom(int asked, int taken) {
  return "device: zoom " + std::to_string(asked) +
         " does not fit the desktop's 1024x768; using zoom " +
         std::to_string(taken) + "\n";
}

const std::string TOO_LARGE_SCREEN =
    "device: the 1024x1024 screen does not fit the desktop's 1024x768 even "
    "at zoom 1; the window runs past its edge\n";

INSTANTIATE_TEST_SUITE_P(
    OnA1024x768Desktop, DesktopZoom,
    ::testing::Values(
        ZoomCase{"TooLarge", {"--zoom", "8"}, 2, usingZoom(8, 2), 240, 320},
        ZoomCase{"OneTooLarge", {"--zoom", "3"}, 2, usingZoom(3, 2), 240, 320},
        ZoomCase{"Fits", {"--zoom", "2"}, 2, "", 240, 320},
        ZoomCase{"VgaTooLarge",
                 {"--screen", "480x640", "--zoom", "2"},
                 1,
                 usingZoom(2, 1),
                 480,
                 640},
        ZoomCase{"LargerThanTheDesktopAtOne",
                 {"--screen", "1024x1024", "--zoom", "1"},
                 1,
                 TOO_LARGE_SCREEN,
                 1024,
                 1024},
        ZoomCase{"LargerThanTheDesktopSaidOnce",
                 {"--screen", "1024x1024", "--zoom", "2"},
                 1,
                 TOO_LARGE_SCREEN,
                 1024,
                 1024},
        ZoomCase{"LargerThanTheDesktopByDefault",
                 {"--screen", "1024x1024"},
                 1,
                 TOO_LARGE_SCREEN,
                 1024,
                 1024}),
    [](const auto &info) { return std::string(info.param.name); });

// Each edition's window carries its own class icon and names the program
// and the screen.
TEST_F(DesktopWindow, EachEditionsWindowCarriesItsIconAndTitle) {
  if (!XvfbDesktop::missingTool({"xprop"}).empty())
    GTEST_SKIP() << "xprop is needed to read the window's properties";
  std::vector<std::string> icons;
  for (const std::string &program : {quarnelPath(), fixedpacePath()}) {
    Child::Setup setup;
    setup.program = program;
    setup.args = {"--device", deviceName()};
    setup.workDir = dir_.path();
    setup.outputName = "program";
    setup.env = clientEnvironment();
    ASSERT_TRUE(program_.start(setup));
    const std::string window = desktop_.findWindow(PROGRAM_WINDOW);
    ASSERT_FALSE(window.empty())
        << "the window never came: " << readFile(dir_.file("program.err"));
    // The icon and the title come with the program's first frame.
    std::string icon;
    ASSERT_TRUE(waitFor(
        [&] {
          tool("xprop", {"-id", window, "_NET_WM_ICON"}, "icon");
          icon = desktop_.output("icon");
          return icon.find("_NET_WM_ICON(CARDINAL) = ") == 0;
        },
        X_PATIENCE))
        << icon;
    icons.push_back(icon);
    ASSERT_TRUE(
        tool("xprop", {"-id", window, "_NET_WM_NAME"}, "name").exitedWith(0));
    EXPECT_EQ(desktop_.output("name"),
              "_NET_WM_NAME(UTF8_STRING) = \"Orvalis \u2014 240\u00D7320\"\n");
    // WM_NAME too, of a type that ICCCM clients read: a tool that finds
    // windows by name finds this one.
    ASSERT_TRUE(
        tool("xprop", {"-id", window, "WM_NAME"}, "wmname").exitedWith(0));
    EXPECT_EQ(desktop_.output("wmname"),
              "WM_NAME(UTF8_STRING) = \"Orvalis \u2014 240\u00D7320\"\n");
    tool("xdotool", {"search", "--name", "^Orvalis \u2014 240\u00D7320$"},
         "byname");
    EXPECT_EQ(desktop_.output("byname"), window + "\n");
    tool("xdotool", {"key", "--window", window, "F1"}, "key");
    EXPECT_TRUE(program_.wait(X_PATIENCE).exitedWith(0));
  }
  EXPECT_NE(icons[0], icons[1]) << "both editions show the same icon";
}

// F12 saves the handset's screen, pixel for pixel, as a new PNG in the
// pictures folder the user's dirs file names.
class DesktopScreenshot : public DesktopWindow {
protected:
  // Starts the program with a home whose dirs file names home/Shots.
  void startWithPicturesFolder() {
    std::filesystem::create_directories(home_ + "/.config");
    std::filesystem::create_directories(home_ + "/Shots");
    writeFile(home_ + "/.config/user-dirs.dirs",
              "XDG_PICTURES_DIR=\"$HOME/Shots\"\n");
    Child::Setup setup;
    setup.program = quarnelPath();
    setup.args = {"--device", deviceName()};
    setup.workDir = dir_.path();
    setup.outputName = "quarnel";
    setup.env = clientEnvironment();
    setup.env.push_back("HOME=" + home_);
    setup.env.push_back("XDG_CONFIG_HOME=" + home_ + "/.config");
    ASSERT_TRUE(program_.start(setup));
    window_ = desktop_.findWindow(PROGRAM_WINDOW);
    ASSERT_FALSE(window_.empty()) << readFile(dir_.file("quarnel.err"));
  }

  // The paths the program names on stderr, quoted, one a line.
  std::vector<std::string> saved() const {
    std::vector<std::string> paths;
    const std::string errors = readFile(dir_.file("quarnel.err"));
    const std::string said = "device: screenshot saved to '";
    for (size_t at = errors.find(said); at != std::string::npos;
         at = errors.find(said, at + 1)) {
      const size_t end = errors.find("'\n", at);
      if (end != std::string::npos)
        paths.push_back(
            errors.substr(at + said.size(), end - at - said.size()));
    }
    return paths;
  }

  // The menu as a script's screenshot shows it.
  Picture menu() {
    HeadlessRun headless;
    headless.program = quarnelPath();
    headless.script.screenshot(200, "menu.png");
    headless.until = 300;
    return runHeadless(dir_.path(), headless, "headless")
        .screenshot("menu.png");
  }

  const std::string home_ = dir_.file("home");
  std::string window_;
};

// A second F12 makes another picture, never replacing the first.
TEST_F(DesktopScreenshot, F12SavesTheScreenInThePicturesFolderNeverReplacing) {
  startWithPicturesFolder();
  tool("xdotool", {"key", "--window", window_, "F12"}, "f12");
  ASSERT_TRUE(waitFor([&] { return saved().size() == 1; }, X_PATIENCE))
      << readFile(dir_.file("quarnel.err"));
  const std::string first = saved()[0];
  EXPECT_EQ(first.rfind(home_ + "/Shots/quarnel-", 0), 0u) << first;
  const std::string firstBytes = readFile(first);
  tool("xdotool", {"key", "--window", window_, "F12"}, "f12");
  ASSERT_TRUE(waitFor([&] { return saved().size() == 2; }, X_PATIENCE))
      << readFile(dir_.file("quarnel.err"));
  const std::string second = saved()[1];
  EXPECT_NE(second, first);
  EXPECT_EQ(readFile(first), firstBytes) << "the first shot was replaced";
  for (const std::string &path : {first, second}) {
    const Picture shot = readPng(path);
    EXPECT_EQ(shot.width, 240) << path;
    EXPECT_EQ(shot.height, 320) << path;
  }
  // The program's own pixels, not the window's: the zoomed window is
  // larger, and the shot the same as a script's screenshot of the menu.
  EXPECT_TRUE(equalOutside(readPng(first), menu(), 0, 0, 0, 0));
  tool("xdotool", {"key", "--window", window_, "F1"}, "key");
  EXPECT_TRUE(program_.wait(X_PATIENCE).exitedWith(0));
}

// While paused, F12 saves the screen as the program left it, without the
// window's veil over it.
TEST_F(DesktopScreenshot, F12SavesThePausedScreenWithoutTheVeil) {
  startWithPicturesFolder();
  tool("xdotool", {"key", "--window", window_, "Pause", "F12"}, "f12");
  ASSERT_TRUE(waitFor([&] { return saved().size() == 1; }, X_PATIENCE))
      << readFile(dir_.file("quarnel.err"));
  EXPECT_TRUE(equalOutside(readPng(saved()[0]), menu(), 0, 0, 0, 0));
  tool("xdotool", {"key", "--window", window_, "Pause", "F1"}, "keys");
  EXPECT_TRUE(program_.wait(X_PATIENCE).exitedWith(0));
}

// Ctrl with +, - and 0 zooms the window at run time, never beyond what
// the 1024 x 768 desktop shows.
struct ZoomKeysCase {
  const char *name;
  int startZoom;
  std::vector<std::string> keys;
  int zoom; // the zoom the window ends at
};
void PrintTo(const ZoomKeysCase &c, std::ostream *out) { *out << c.name; }

class DesktopZoomKeys : public DesktopWindow,
                        public ::testing::WithParamInterface<ZoomKeysCase> {};

TEST_P(DesktopZoomKeys, ZoomTheWindow) {
  const ZoomKeysCase &c = GetParam();
  Child::Setup setup;
  setup.program = quarnelPath();
  setup.args = {"--zoom", std::to_string(c.startZoom), "--device",
                deviceName()};
  setup.workDir = dir_.path();
  setup.outputName = "quarnel";
  setup.env = clientEnvironment();
  ASSERT_TRUE(program_.start(setup));
  const std::string window = desktop_.findWindow(PROGRAM_WINDOW);
  ASSERT_FALSE(window.empty()) << readFile(dir_.file("quarnel.err"));
  std::vector<std::string> args = {"key", "--window", window, "--delay", "100"};
  args.insert(args.end(), c.keys.begin(), c.keys.end());
  ASSERT_TRUE(tool("xdotool", args, "keys").exitedWith(0));
  const std::string expected = "WIDTH=" + std::to_string(248 * c.zoom) +
                               "\nHEIGHT=" + std::to_string(328 * c.zoom);
  std::string geometry;
  EXPECT_TRUE(waitFor(
      [&] {
        tool("xdotool", {"getwindowgeometry", "--shell", window}, "geometry");
        geometry = desktop_.output("geometry");
        return geometry.find(expected) != std::string::npos;
      },
      milliseconds(5000)))
      << geometry;
  tool("xdotool", {"key", "--window", window, "F1"}, "key");
  EXPECT_TRUE(program_.wait(X_PATIENCE).exitedWith(0));
}

INSTANTIATE_TEST_SUITE_P(
    OnA1024x768Desktop, DesktopZoomKeys,
    ::testing::Values(
        ZoomKeysCase{"PlusZoomsIn", 1, {"ctrl+plus"}, 2},
        ZoomKeysCase{"KeypadPlusZoomsIn", 1, {"ctrl+KP_Add"}, 2},
        ZoomKeysCase{"MinusZoomsOut", 2, {"ctrl+minus"}, 1},
        ZoomKeysCase{"NotBelowOne", 1, {"ctrl+minus"}, 1},
        ZoomKeysCase{"NotBeyondTheDesktop", 2, {"ctrl+plus"}, 2},
        ZoomKeysCase{"ZeroTakesTheLargestThatFits", 1, {"ctrl+0"}, 2},
        ZoomKeysCase{"InAndOutAgain", 1, {"ctrl+plus", "ctrl+minus"}, 1}),
    [](const auto &info) { return std::string(info.param.name); });

// A window resized by hand takes the largest whole zoom that fits it and
// shows the screen crisp, each screen pixel a block, in its middle.
TEST_F(DesktopWindow, AResizedWindowTakesTheLargestZoomThatFitsCentred) {
  HeadlessRun headless;
  headless.program = quarnelPath();
  headless.script.screenshot(200, "menu.png");
  headless.until = 300;
  const RunResult reference = runHeadless(dir_.path(), headless, "headless");
  const Picture menu = reference.screenshot("menu.png");
  ASSERT_FALSE(menu.empty());

  Child::Setup setup;
  setup.program = quarnelPath();
  setup.args = {"--zoom", "1", "--device", deviceName()};
  setup.workDir = dir_.path();
  setup.outputName = "quarnel";
  setup.env = clientEnvironment();
  ASSERT_TRUE(program_.start(setup));
  const std::string window = desktop_.findWindow(PROGRAM_WINDOW);
  ASSERT_FALSE(window.empty()) << readFile(dir_.file("quarnel.err"));
  ASSERT_TRUE(tool("xdotool",
                   {"windowmove", "--sync", window, "0", "0", "windowsize",
                    "--sync", window, "800", "720"},
                   "resize")
                  .exitedWith(0));
  // 800 x 720 holds the 248 x 328 of screen and bezel twice over, not
  // three times; what is left is shared on both sides.
  constexpr int zoom = 2;
  const int left = (800 - 248 * zoom) / 2 + 4 * zoom;
  const int top = (720 - 328 * zoom) / 2 + 4 * zoom;
  auto shows = [&](const Picture &shot) {
    if (shot.width != 800 || shot.height != 720)
      return false;
    for (int y = 0; y < 320 * zoom; ++y)
      for (int x = 0; x < 240 * zoom; ++x)
        if (shot.at(left + x, top + y) != menu.at(x / zoom, y / zoom))
          return false;
    return true;
  };
  Picture shot;
  EXPECT_TRUE(waitFor(
      [&] {
        shot = desktop_.capture(window);
        return shows(shot);
      },
      milliseconds(5000)))
      << "the window (" << shot.width << "x" << shot.height
      << ") does not show the screen at zoom 2 in its middle";
  // Around the screen, the plain bezel grey.
  EXPECT_EQ(shot.at(0, 0), shot.at(799, 719));
  EXPECT_EQ(shot.at(0, 0), shot.at(left - 4 * zoom - 1, 360));
  tool("xdotool", {"key", "--window", window, "F1"}, "key");
  EXPECT_TRUE(program_.wait(X_PATIENCE).exitedWith(0));
}

// A window resized below the screen at zoom 1 (by a window manager that
// keeps the size hints, or by none) comes back to that size and goes on
// showing the screen as the game runs: it never shrinks to a picture that
// shows nothing. A window manager also keeps it to whole zooms.
struct ShrinkCase {
  const char *name;
  bool windowManager;
};
void PrintTo(const ShrinkCase &c, std::ostream *out) { *out << c.name; }

class DesktopShrink : public DesktopWindow,
                      public ::testing::WithParamInterface<ShrinkCase> {};

TEST_P(DesktopShrink, NeverGoesBelowTheScreenAtZoomOneAndKeepsShowingIt) {
  if (GetParam().windowManager) {
    if (!XvfbDesktop::missingTool({"openbox", "xprop"}).empty())
      GTEST_SKIP() << "openbox and xprop are needed for a window manager";
    std::string error;
    ASSERT_TRUE(desktop_.startWindowManager(error)) << error;
  }
  HeadlessRun headless;
  headless.program = quarnelPath();
  headless.script.screenshot(200, "menu.png");
  headless.until = 300;
  const Picture menu =
      runHeadless(dir_.path(), headless, "headless").screenshot("menu.png");
  ASSERT_FALSE(menu.empty());

  Child::Setup setup;
  setup.program = quarnelPath();
  setup.args = {"--zoom", "2", "--device", deviceName()};
  setup.workDir = dir_.path();
  setup.outputName = "quarnel";
  setup.env = clientEnvironment();
  ASSERT_TRUE(program_.start(setup));
  const std::string window = desktop_.findWindow(PROGRAM_WINDOW);
  ASSERT_FALSE(window.empty()) << readFile(dir_.file("quarnel.err"));
  // The menu at zoom 2 first, so that the window has shown the program.
  ASSERT_TRUE(waitFor(
      [&] {
        const Picture shot = desktop_.capture(window);
        return shot.width == 496 && shot.at(8, 8) == menu.at(0, 0);
      },
      X_PATIENCE));

  auto geometry = [&] {
    tool("xdotool", {"getwindowgeometry", "--shell", window}, "geometry");
    return desktop_.output("geometry");
  };
  ASSERT_TRUE(tool("xdotool", {"windowsize", window, "100", "100"}, "shrink")
                  .exitedWith(0));
  // The screen and its bezel at zoom 1, and not a pixel less.
  std::string size;
  EXPECT_TRUE(waitFor(
      [&] {
        size = geometry();
        return size.find("WIDTH=248\nHEIGHT=328\n") != std::string::npos;
      },
      X_PATIENCE))
      << size;
  auto shows = [&](const Picture &shot, const Picture &screen) {
    if (shot.width != 248 || shot.height != 328)
      return false;
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 240; ++x)
        if (shot.at(4 + x, 4 + y) != screen.at(x, y))
          return false;
    return true;
  };
  Picture shot;
  EXPECT_TRUE(waitFor(
      [&] {
        shot = desktop_.capture(window);
        return shows(shot, menu);
      },
      X_PATIENCE))
      << "the window (" << shot.width << "x" << shot.height
      << ") does not show the menu at zoom 1";
  // The picture goes on: Enter starts the game, and the snake moves.
  ASSERT_TRUE(sendKey("Return").exitedWith(0));
  const auto screenOf = [](const Picture &shot) {
    Picture screen;
    screen.width = 240;
    screen.height = 320;
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 240; ++x)
        screen.pixels.push_back(shot.at(4 + x, 4 + y));
    return screen;
  };
  Picture before = menu;
  for (const char *frame : {"the game", "the snake's next move"}) {
    EXPECT_TRUE(waitFor(
        [&] {
          shot = desktop_.capture(window);
          if (shot.width != 248 || shot.height != 328 ||
              screenOf(shot).pixels == before.pixels)
            return false;
          before = screenOf(shot);
          return true;
        },
        X_PATIENCE))
        << "the window stopped showing the screen before " << frame;
  }

  if (GetParam().windowManager) {
    // A size between two zooms is taken as the smaller whole one.
    tool("xdotool", {"windowsize", window, "600", "700"}, "grow");
    EXPECT_TRUE(waitFor(
        [&] {
          size = geometry();
          return size.find("WIDTH=496\nHEIGHT=656\n") != std::string::npos;
        },
        X_PATIENCE))
        << size;
  }
  tool("xdotool", {"key", "--window", window, "F1"}, "key");
  EXPECT_TRUE(program_.wait(X_PATIENCE).exitedWith(0));
}

INSTANTIATE_TEST_SUITE_P(
    ResizedTo100x100, DesktopShrink,
    ::testing::Values(ShrinkCase{"WithoutAWindowManager", false},
                      ShrinkCase{"UnderAWindowManager", true}),
    [](const auto &info) { return std::string(info.param.name); });

// A screen larger than the desktop opens with its title bar on the
// desktop, where a window manager can move it.
TEST_F(DesktopWindow, AScreenLargerThanTheDesktopKeepsItsTitleBarOnIt) {
  if (!XvfbDesktop::missingTool({"openbox", "xprop", "xwininfo"}).empty())
    GTEST_SKIP() << "openbox, xprop and xwininfo are needed";
  std::string error;
  ASSERT_TRUE(desktop_.startWindowManager(error)) << error;
  Child::Setup setup;
  setup.program = quarnelPath();
  setup.args = {"--screen", "1024x1024", "--device", deviceName()};
  setup.workDir = dir_.path();
  setup.outputName = "quarnel";
  setup.env = clientEnvironment();
  ASSERT_TRUE(program_.start(setup));
  const std::string window = desktop_.findWindow(PROGRAM_WINDOW);
  ASSERT_FALSE(window.empty()) << readFile(dir_.file("quarnel.err"));
  // The frame's extents come once the window manager has framed it.
  std::string extents;
  ASSERT_TRUE(waitFor(
      [&] {
        tool("xprop", {"-id", window, "_NET_FRAME_EXTENTS"}, "extents");
        extents = desktop_.output("extents");
        return extents.find(" = ") != std::string::npos;
      },
      X_PATIENCE))
      << extents;
  int left = -1, right = -1, top = -1, bottom = -1;
  ASSERT_EQ(std::sscanf(extents.c_str() + extents.find(" = ") + 3,
                        "%d, %d, %d, %d", &left, &right, &top, &bottom),
            4)
      << extents;
  ASSERT_TRUE(tool("xwininfo", {"-id", window}, "info").exitedWith(0));
  const std::string info = desktop_.output("info");
  auto field = [&](const std::string &name) {
    const size_t at = info.find(name + ":");
    return at == std::string::npos
               ? -1000
               : std::atoi(info.c_str() + at + name.size() + 1);
  };
  EXPECT_GT(top, 0) << "no title bar: " << extents;
  EXPECT_GE(field("Absolute upper-left X") - left, 0) << info;
  EXPECT_GE(field("Absolute upper-left Y") - top, 0) << info;
  tool("xdotool", {"key", "--window", window, "F1"}, "key");
  EXPECT_TRUE(program_.wait(X_PATIENCE).exitedWith(0));
  EXPECT_EQ(readFile(dir_.file("quarnel.err")), TOO_LARGE_SCREEN);
}

// A game played in the window is recorded as the keys arrive, with the
// header that names the program and its screen; the recording replays
// headless to a game that ends the same way, and the window's run gives
// its GIF.
TEST_F(DesktopWindow, AGamePlayedInTheWindowIsRecordedAndReplays) {
  Child::Setup setup;
  setup.program = quarnelPath();
  setup.args = {"--device",   deviceName(), "--record",
                "window.rec", "--gif",      "window.gif"};
  setup.workDir = dir_.path();
  setup.outputName = "quarnel";
  setup.env = clientEnvironment();
  ASSERT_TRUE(program_.start(setup));
  ASSERT_TRUE(tool("xdotool",
                   {"search", "--sync", "--classname", PROGRAM_WINDOW},
                   "search")
                  .exitedWith(0))
      << "the window never came: " << readFile(dir_.file("quarnel.err"));
  for (const char *key : {"Return", "Down", "Left"})
    ASSERT_TRUE(sendKey(key).exitedWith(0)) << key;
  sendKey("F1");
  const ExitStatus end = program_.wait(X_PATIENCE);
  ASSERT_TRUE(end.exitedWith(0))
      << describe(end) << ": " << readFile(dir_.file("quarnel.err"));

  const std::string recording = readFile(dir_.file("window.rec"));
  EXPECT_EQ(recording.rfind("# Orvalis input recording, format 1\n"
                            "# program: quarnel\n"
                            "# screen: 240x320\n",
                            0),
            0u)
      << recording;
  std::vector<device::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(device::files::parseScript(recording, events, error)) << error;
  std::vector<std::string> downs;
  for (const device::ScriptEvent &e : events)
    if (e.type == device::ScriptEvent::Type::Down)
      downs.push_back(device::files::keyText(e.key));
  EXPECT_EQ(downs, (std::vector<std::string>{"RETURN", "DOWN", "LEFT", "F1"}))
      << recording;

  Child::Setup replay;
  replay.program = quarnelPath();
  replay.args = {"--headless", "--script", "window.rec"};
  replay.workDir = dir_.path();
  replay.outputName = "replay";
  const ExitStatus replayed = runToEnd(replay);
  EXPECT_TRUE(replayed.exitedWith(0))
      << describe(replayed) << ": " << readFile(dir_.file("replay.err"));

  const ExitStatus gif = tool(
      "identify", {"-format", "%T\\n", dir_.file("window.gif")}, "identify");
  EXPECT_TRUE(gif.exitedWith(0)) << readFile(dir_.file("identify.err"));
  const std::string frames = readFile(dir_.file("identify.out"));
  EXPECT_GE(std::count(frames.begin(), frames.end(), '\n'), 2) << frames;
}

// The window's clock moves by the headless rules, paced by the real one: a
// game played there with keys from the X server replays headless to the
// same trace and the same screens at the same handset times.
TEST_F(DesktopWindow, AGamePlayedInTheWindowReplaysHeadlessToTheSameRun) {
  const std::vector<uint32_t> shotTimes = {1500, 3000, 4500};
  const std::string bound = "5000";
  auto shotArgs = [&](const std::string &prefix) {
    std::vector<std::string> args;
    for (uint32_t t : shotTimes)
      args.insert(args.end(),
                  {"--screenshot-at", std::to_string(t) + ":" + prefix + "-" +
                                          std::to_string(t) + ".png"});
    return args;
  };
  Child::Setup setup;
  setup.program = quarnelPath();
  setup.args = {"--device", deviceName(),   "--record", "window.rec",
                "--trace",  "window.trace", "--until",  bound};
  for (const std::string &a : shotArgs("window"))
    setup.args.push_back(a);
  setup.workDir = dir_.path();
  setup.outputName = "quarnel";
  setup.env = clientEnvironment();
  ASSERT_TRUE(program_.start(setup));
  ASSERT_TRUE(tool("xdotool",
                   {"search", "--sync", "--classname", PROGRAM_WINDOW},
                   "search")
                  .exitedWith(0))
      << "the window never came: " << readFile(dir_.file("quarnel.err"));
  for (const char *key : {"Return", "Down", "Left", "Up"})
    sendKey(key);
  const ExitStatus end = program_.wait(X_PATIENCE);
  ASSERT_TRUE(end.exitedWith(AT_BOUND))
      << describe(end) << ": " << readFile(dir_.file("quarnel.err"));
  std::vector<device::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(device::files::parseScript(readFile(dir_.file("window.rec")),
                                         events, error))
      << error;
  ASSERT_FALSE(events.empty()) << "no key reached the game";

  Child::Setup replay;
  replay.program = quarnelPath();
  replay.args = {"--headless",   "--script", "window.rec", "--trace",
                 "replay.trace", "--until",  bound};
  for (const std::string &a : shotArgs("replay"))
    replay.args.push_back(a);
  replay.workDir = dir_.path();
  replay.outputName = "replay";
  const ExitStatus replayed = runToEnd(replay);
  ASSERT_TRUE(replayed.exitedWith(AT_BOUND))
      << describe(replayed) << ": " << readFile(dir_.file("replay.err"));

  for (uint32_t t : shotTimes) {
    const std::string when = std::to_string(t);
    const Picture window = readPng(dir_.file("window-" + when + ".png"));
    const Picture headless = readPng(dir_.file("replay-" + when + ".png"));
    ASSERT_FALSE(window.empty()) << when;
    EXPECT_EQ(window.width, headless.width) << when;
    EXPECT_EQ(window.height, headless.height) << when;
    EXPECT_TRUE(window.pixels == headless.pixels)
        << "the screens differ at " << when << " ms";
  }
  const std::vector<TraceCall> played = readTrace(dir_.file("window.trace"));
  const std::vector<TraceCall> again = readTrace(dir_.file("replay.trace"));
  ASSERT_FALSE(played.empty());
  for (size_t i = 0; i < std::max(played.size(), again.size()); ++i) {
    const std::string a = i < played.size() ? played[i].text : "(end)";
    const std::string b = i < again.size() ? again[i].text : "(end)";
    ASSERT_EQ(a, b) << "the traces part at line " << i + 1;
  }
  // The game ran: the keys moved the snake, so the run shows play.
  EXPECT_GE(moves(presents(played)).size(), 2u);
}

// In play the window rests between moves once they keep their rhythm;
// a key that comes meanwhile is delivered at the millisecond it came, and
// the game still replays headless to the same run. The keys come some way
// apart, so that the rhythm forms again before each.
TEST_F(DesktopWindow, KeysThatComeWhileTheWindowRestsReplayHeadless) {
  const std::string bound = "8000";
  Child::Setup setup;
  setup.program = quarnelPath();
  setup.args = {"--device", deviceName(),   "--record", "window.rec",
                "--trace",  "window.trace", "--until",  bound};
  setup.workDir = dir_.path();
  setup.outputName = "quarnel";
  setup.env = clientEnvironment();
  ASSERT_TRUE(program_.start(setup));
  ASSERT_TRUE(tool("xdotool",
                   {"search", "--sync", "--classname", PROGRAM_WINDOW},
                   "search")
                  .exitedWith(0))
      << "the window never came: " << readFile(dir_.file("quarnel.err"));
  for (const char *key : {"Down", "Down", "Return"})
    ASSERT_TRUE(sendKey(key).exitedWith(0)) << key;
  // Hard is chosen once the recording shows the release of Return (each
  // line is written before the program sees it).
  const auto deadline = std::chrono::steady_clock::now() + X_PATIENCE;
  while (readFile(dir_.file("window.rec")).find("up RETURN") ==
             std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(20));
  ASSERT_NE(readFile(dir_.file("window.rec")).find("up RETURN"),
            std::string::npos);
  ASSERT_TRUE(tool("xdotool",
                   {"search", "--sync", "--classname", PROGRAM_WINDOW,
                    "windowfocus", "--sync", "%1", "key", "--delay", "450",
                    "Left", "Up", "Right", "Down"},
                   "xdotool")
                  .exitedWith(0));
  const ExitStatus end = program_.wait(X_PATIENCE);
  ASSERT_TRUE(end.exitedWith(AT_BOUND))
      << describe(end) << ": " << readFile(dir_.file("quarnel.err"));

  Child::Setup replay;
  replay.program = quarnelPath();
  replay.args = {"--headless",   "--script", "window.rec", "--trace",
                 "replay.trace", "--until",  bound};
  replay.workDir = dir_.path();
  replay.outputName = "replay";
  const ExitStatus replayed = runToEnd(replay);
  ASSERT_TRUE(replayed.exitedWith(AT_BOUND))
      << describe(replayed) << ": " << readFile(dir_.file("replay.err"));
  const std::vector<TraceCall> played = readTrace(dir_.file("window.trace"));
  const std::vector<TraceCall> again = readTrace(dir_.file("replay.trace"));
  ASSERT_FALSE(played.empty());
  for (size_t i = 0; i < std::max(played.size(), again.size()); ++i) {
    const std::string a = i < played.size() ? played[i].text : "(end)";
    const std::string b = i < again.size() ? again[i].text : "(end)";
    ASSERT_EQ(a, b) << "the traces part at line " << i + 1;
  }

  // At least one key came while the window rested: after three moves
  // equally apart, more than the two milliseconds before the next move in
  // which the window polls each millisecond again.
  std::vector<device::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(device::files::parseScript(readFile(dir_.file("window.rec")),
                                         events, error))
      << error;
  std::vector<uint32_t> moveTimes;
  for (const Frame &f : moves(presents(played)))
    moveTimes.push_back(f.ms);
  int inRests = 0;
  std::string keys;
  for (const device::ScriptEvent &e : events) {
    if (e.type != device::ScriptEvent::Type::Down)
      continue;
    keys +=
        device::files::keyText(e.key) + " at " + std::to_string(e.at) + "; ";
    auto next = std::upper_bound(moveTimes.begin(), moveTimes.end(), e.at);
    if (next == moveTimes.end() || next - moveTimes.begin() < 3)
      continue;
    const uint32_t m3 = next[-1], m2 = next[-2], m1 = next[-3];
    if (m3 - m2 == m2 - m1 && *next - e.at > 2 && e.at > m3)
      ++inRests;
  }
  EXPECT_GE(inRests, 1) << keys;
}

} // namespace
} // namespace progtest
