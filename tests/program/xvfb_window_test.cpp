// quarnel in a real desktop window on an X server of the test's own, worked
// with keys that xdotool sends through the X server, and checked on
// screenshots of the whole X screen.
#include "tests/program/headless_run.h"
#include "tests/program/screen_probes.h"
#include "tests/support/find_program.h"

#include "platform/device/control.h"
#include "platform/device/script.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace progtest {
namespace {

using std::chrono::milliseconds;

// How long the X server, the window and each screen change may take
// before the test gives up, rather than hang.
constexpr milliseconds PATIENCE{20000};
constexpr int ZOOM = 2;

using testsupport::onPath;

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
    for (const char *tool : {"Xvfb", "xdotool", "import"}) {
      if (!onPath(tool)) {
        GTEST_SKIP() << tool << " is needed for the desktop window test";
      }
    }
    // The shared device keeps its lists in the runtime directory: one of
    // the test's own, which goes with the test's files.
    ASSERT_EQ(mkdir(runtimeDir().c_str(), 0700), 0);
    std::string error;
    ASSERT_TRUE(startServer(error)) << error;
  }

  std::string runtimeDir() const { return dir_.path() + "/runtime"; }

  void TearDown() override {
    program_.kill(SIGKILL);
    program_.wait(milliseconds(5000));
    server_.kill(SIGTERM);
    if (server_.wait(milliseconds(5000)).timedOut) {
      server_.kill(SIGKILL);
    }
  }

  // An X server on a display number it picks itself and tells through a
  // pipe once it takes clients.
  bool startServer(std::string &error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      error = "no pipe";
      return false;
    }
    const int childFd = fds[1] == 3 ? 4 : 3;
    Child::Setup setup;
    setup.program = "Xvfb";
    setup.searchPath = true;
    setup.args = {"-displayfd", std::to_string(childFd), "-screen",
                  "0",          "1024x768x24",           "-nolisten",
                  "tcp"};
    setup.workDir = dir_.path();
    setup.outputName = "xvfb";
    setup.inherit = {{fds[1], childFd}};
    const bool started = server_.start(setup);
    close(fds[1]);
    std::string number;
    char c = 0;
    pollfd ready{fds[0], POLLIN, 0};
    while (started &&
           poll(&ready, 1, static_cast<int>(PATIENCE.count())) == 1 &&
           read(fds[0], &c, 1) == 1 && c != '\n') {
      number += c;
    }
    close(fds[0]);
    if (number.empty() || c != '\n') {
      error = "Xvfb did not start: " + readFile(dir_.file("xvfb.err"));
      return false;
    }
    display_ = ":" + number;
    return true;
  }

  // The environment of a client of the test's X server. The private
  // desktop has no session bus, so SDL must not look for one.
  std::vector<std::string> clientEnvironment() const {
    return {"DISPLAY=" + display_,
            "DBUS_SESSION_BUS_ADDRESS=disabled:", "SDL_VIDEODRIVER",
            "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + runtimeDir()};
  }

  ExitStatus tool(const std::string &program, std::vector<std::string> args,
                  const std::string &tag) {
    Child::Setup setup;
    setup.program = program;
    setup.searchPath = true;
    setup.args = std::move(args);
    setup.workDir = dir_.path();
    setup.outputName = tag;
    setup.env = clientEnvironment();
    Child child(setup);
    return child.wait(PATIENCE);
  }

  // Sends keys to the program's window, found by its title.
  ExitStatus sendKey(const std::string &key) {
    return tool("xdotool",
                {"search", "--sync", "--name", "^Orvalis$", "windowfocus",
                 "--sync", "%1", "key", key},
                "xdotool");
  }

  Picture screen() {
    const std::string name = "x" + std::to_string(shots_++) + ".png";
    const ExitStatus status = tool(
        "import", {"-display", display_, "-window", "root", name}, "import");
    return status.exitedWith(0) ? readPng(dir_.file(name)) : Picture{};
  }

  // Takes screenshots until one passes the test or the patience ends.
  template <class Test> Picture screenUntil(Test test) {
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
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
  Child server_;
  Child program_;
  std::string display_;
  int shots_ = 0;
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
  ASSERT_TRUE(
      tool("xdotool", {"search", "--sync", "--name", "^Orvalis$"}, "search")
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
  const ExitStatus end = program_.wait(PATIENCE);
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
  ASSERT_TRUE(
      tool("xdotool", {"search", "--sync", "--name", "^Orvalis$"}, "search")
          .exitedWith(0))
      << "the window never came: " << readFile(dir_.file("first.err"));
  // Keys go where the X server's focus is; the first window has it.
  ASSERT_TRUE(tool("xdotool",
                   {"search", "--name", "^Orvalis$", "windowfocus", "--sync"},
                   "focus")
                  .exitedWith(0));

  // On the same desktop the second start finds the first and ends.
  Child::Setup again = setup;
  again.outputName = "second";
  Child second(again);
  const ExitStatus ended = second.wait(PATIENCE);
  EXPECT_TRUE(ended.exitedWith(0))
      << describe(ended) << ": " << readFile(dir_.file("second.err"));

  // Still one window, and a key sent to whatever has the focus reaches the
  // first program: F1 closes it.
  EXPECT_TRUE(tool("xdotool", {"search", "--name", "^Orvalis$"}, "windows")
                  .exitedWith(0));
  const std::string windows = readFile(dir_.file("windows.out"));
  EXPECT_EQ(std::count(windows.begin(), windows.end(), '\n'), 1) << windows;
  tool("xdotool", {"key", "F1"}, "key");
  const ExitStatus end = program_.wait(PATIENCE);
  EXPECT_TRUE(end.exitedWith(0))
      << describe(end) << ": " << readFile(dir_.file("first.err"));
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
  ASSERT_TRUE(
      tool("xdotool", {"search", "--sync", "--name", "^Orvalis$"}, "search")
          .exitedWith(0))
      << "the window never came: " << readFile(dir_.file("quarnel.err"));
  for (const char *key : {"Return", "Down", "Left"})
    ASSERT_TRUE(sendKey(key).exitedWith(0)) << key;
  sendKey("F1");
  const ExitStatus end = program_.wait(PATIENCE);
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
  ASSERT_TRUE(device::parseScript(recording, events, error)) << error;
  std::vector<std::string> downs;
  for (const device::ScriptEvent &e : events)
    if (e.type == device::ScriptEvent::Type::Down)
      downs.push_back(device::keyText(e.key));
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

} // namespace
} // namespace progtest
