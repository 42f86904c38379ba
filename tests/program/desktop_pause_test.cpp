// The handset in the desktop window stands still while the window is away:
// another window has the focus, or the Pause key held it. Nothing of the
// program runs then (its trace does not grow), the window shows a veil,
// and when it comes back the game goes on at its pace, with no burst of
// moves and no gap in its tick count. --no-pause keeps it running.
#include "tests/program/editions.h"
#include "tests/program/xvfb_desktop.h"

#include "platform/files/script.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <thread>

namespace progtest {
namespace {

using std::chrono::milliseconds;

enum class Away { AnotherWindowFocused, PauseKey };

struct PauseCase {
  const char *name;
  std::vector<std::string> args;
  Away away;
  bool pauses;
};
void PrintTo(const PauseCase &c, std::ostream *out) { *out << c.name; }

// The caption band's grey, which nothing of the handset's screen shows.
constexpr uint32_t VEIL_BAND = 0x202020;
// How long the test looks at a program that should stand still.
constexpr milliseconds LOOK{1000};

class PausedDesktop : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string missing = XvfbDesktop::missingTool(
        {"Xvfb", "xdotool", "openbox", "xprop", "xmessage", "import"});
    if (!missing.empty())
      GTEST_SKIP() << missing << " is needed for the desktop window";
    ASSERT_EQ(mkdir(dir_.file("runtime").c_str(), 0700), 0);
    std::string error;
    ASSERT_TRUE(desktop_.start(error)) << error;
    ASSERT_TRUE(desktop_.startWindowManager(error)) << error;
  }

  void TearDown() override {
    other_.kill(SIGKILL);
    program_.kill(SIGKILL);
  }

  std::vector<Frame> movesSoFar() const {
    return moves(presents(readTrace(dir_.file("run.trace"))));
  }
  size_t traceSize() const { return readFile(dir_.file("run.trace")).size(); }

  // The processor time the program has used, in clock ticks.
  long cpuTicks() const {
    const std::string stat =
        readFile("/proc/" + std::to_string(program_.pid()) + "/stat");
    // The fields after the command's closing parenthesis; utime and stime
    // are the 12th and 13th of them.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
      if (i == 12)
        utime = std::stol(field);
      if (i == 13)
        stime = std::stol(field);
    }
    return utime + stime;
  }

  // How many times the program's main thread, the one that runs the game
  // and waits for the desktop's events, has gone to sleep to be woken
  // again: a thread that waits sleeps once a wait, one that polls once a
  // poll. SDL's own threads (D-Bus, the X connection's) are left out: they
  // wake on their own schedule, and on a busy machine they and the main
  // thread wait on each other's locks, which counts as sleeping too.
  long sleeps() const {
    const std::string pid = std::to_string(program_.pid());
    std::istringstream status(
        readFile("/proc/" + pid + "/task/" + pid + "/status"));
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
        return std::stol(line.substr(line.find(':') + 1));
    return 0;
  }

  int veilPixels(const std::string &window) {
    const Picture shot = desktop_.capture(window);
    return int(std::count(shot.pixels.begin(), shot.pixels.end(), VEIL_BAND));
  }

  bool activate(const std::string &window) {
    return desktop_
        .tool("xdotool", {"windowactivate", "--sync", window}, "activate")
        .exitedWith(0);
  }

  // Another window, which takes the focus from the program's.
  std::string openOtherWindow() {
    Child::Setup other;
    other.program = "xmessage";
    other.searchPath = true;
    other.args = {"-name", "orvalis-other", "another window"};
    other.workDir = dir_.path();
    other.outputName = "xmessage";
    other.env = desktop_.environment(dir_.file("runtime"));
    if (!other_.start(other))
      return {};
    std::string window = desktop_.findWindow("^orvalis-other$");
    return !window.empty() && activate(window) ? window : std::string();
  }

  // What a test that waited for the veil in vain saw: which window was
  // the active one, the veil's pixels, whether the program still drew,
  // and what it printed.
  std::string whyNoVeil(const std::string &window, const std::string &other) {
    const size_t before = traceSize();
    const int veil = veilPixels(window);
    const bool drawing = waitFor([&] { return traceSize() > before; },
                                 std::chrono::milliseconds(500));
    return "the active window " + activeWindow() + " (the program's " + window +
           ", the other " + other + "), " + std::to_string(veil) +
           " pixels of the veil, the program " +
           (drawing ? "still running" : "standing still") +
           "; it printed: " + readFile(dir_.file("quarnel.err"));
  }

  // The X window the window manager has made the active one, in decimal
  // as xdotool names windows; empty when it cannot say.
  std::string activeWindow() {
    if (!desktop_.tool("xdotool", {"getactivewindow"}, "active").exitedWith(0))
      return {};
    std::string out = desktop_.output("active");
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
      out.pop_back();
    return out;
  }

  TempDir dir_;
  XvfbDesktop desktop_{dir_.path()};
  Child program_;
  Child other_;
};

class DesktopPause : public PausedDesktop,
                     public ::testing::WithParamInterface<PauseCase> {};

TEST_P(DesktopPause, TheHandsetStandsStillWhileAwayAndGoesOnAtItsPace) {
  const PauseCase &c = GetParam();
  const Edition edition = menuEdition();
  writeFile(dir_.file("run.script"), edition.opening.text());
  Child::Setup setup;
  setup.program = edition.program;
  setup.args = {"--script",  "run.script", "--trace",
                "run.trace", "--device",   "pause-" + std::to_string(getpid())};
  setup.args.insert(setup.args.end(), c.args.begin(), c.args.end());
  setup.workDir = dir_.path();
  setup.outputName = "quarnel";
  setup.env = desktop_.environment(dir_.file("runtime"));
  ASSERT_TRUE(program_.start(setup));
  const std::string window = desktop_.findWindow(PROGRAM_WINDOW);
  ASSERT_FALSE(window.empty()) << readFile(dir_.file("quarnel.err"));
  ASSERT_TRUE(activate(window));
  ASSERT_TRUE(waitFor([&] { return movesSoFar().size() >= 3; }, X_PATIENCE))
      << "the game did not start";

  // Away.
  std::string other = "(none)";
  if (c.away == Away::AnotherWindowFocused) {
    other = openOtherWindow();
    ASSERT_FALSE(other.empty());
  } else {
    desktop_.tool("xdotool", {"key", "--window", window, "Pause"}, "pause");
  }
  // A program that pauses shows the veil once it stands still; one that
  // does not runs on from here.
  if (c.pauses) {
    ASSERT_TRUE(waitFor([&] { return veilPixels(window) > 1000; }, X_PATIENCE))
        << "no veil over the window: " << whyNoVeil(window, other);
  }
  const size_t before = traceSize();
  const long cpuBefore = cpuTicks();
  const long sleepsBefore = sleeps();
  std::this_thread::sleep_for(LOOK);
  const size_t after = traceSize();
  const long cpuUsed = cpuTicks() - cpuBefore;
  const long slept = sleeps() - sleepsBefore;
  const int veiled = veilPixels(window);
  if (c.pauses) {
    EXPECT_EQ(after, before) << "the program ran while away";
    // It waits for the desktop's next event (looking at the registry four
    // times a second), not polling for it: a polling process would sleep
    // and wake a hundred times a second, or use a whole processor. (Its
    // wake-ups cost a tick or two of time on a machine whose processors
    // are all busy.)
    EXPECT_LE(slept, 25) << "the paused process polled";
    EXPECT_LE(cpuUsed, 5) << "the paused process used the processor";
    EXPECT_GT(veiled, 1000) << "the veil went while away";
  } else {
    EXPECT_GT(after, before) << "the program stood still";
    EXPECT_EQ(veiled, 0);
  }

  // Back: the game goes on.
  const size_t movesBefore = movesSoFar().size();
  if (c.away == Away::AnotherWindowFocused)
    ASSERT_TRUE(activate(window));
  else
    desktop_.tool("xdotool", {"key", "--window", window, "Pause"}, "resume");
  ASSERT_TRUE(waitFor([&] { return movesSoFar().size() >= movesBefore + 5; },
                      X_PATIENCE))
      << "the game did not go on";
  EXPECT_EQ(veilPixels(window), 0) << "the veil stayed";
  desktop_.tool("xdotool", {"key", "--window", window, "F1"}, "close");
  const ExitStatus end = program_.wait(X_PATIENCE);
  EXPECT_TRUE(end.exitedWith(0)) << describe(end);

  // Every move came one interval after the one before (give or take the
  // game's 30 ms poll), through the pause too: the tick count left it out.
  const std::vector<Frame> all = movesSoFar();
  ASSERT_GE(all.size(), movesBefore + 5);
  for (size_t i = 1; i < all.size(); ++i) {
    const uint32_t gap = all[i].ms - all[i - 1].ms;
    EXPECT_GE(gap, edition.interval / 2) << "a burst at move " << i;
    EXPECT_LT(gap, 2 * edition.interval) << "a gap at move " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    InTheWindow, DesktopPause,
    ::testing::Values(
        PauseCase{"AnotherWindowFocused", {}, Away::AnotherWindowFocused, true},
        PauseCase{"PauseKey", {}, Away::PauseKey, true},
        PauseCase{"NoPauseOption",
                  {"--no-pause"},
                  Away::AnotherWindowFocused,
                  false}),
    [](const auto &info) { return std::string(info.param.name); });

// The window destroyed while the handset stands still closes the program
// at once when it runs again: the close is delivered at the tick the
// handset stood at, not once it has made up the real time of the pause.
TEST_F(PausedDesktop, AWindowGoneWhilePausedClosesTheProgramAtOnce) {
  Child::Setup setup;
  setup.program = menuEdition().program;
  setup.args = {"--record", "run.rec", "--device",
                "pause-" + std::to_string(getpid())};
  setup.workDir = dir_.path();
  setup.outputName = "quarnel";
  setup.env = desktop_.environment(dir_.file("runtime"));
  ASSERT_TRUE(program_.start(setup));
  const std::string window = desktop_.findWindow(PROGRAM_WINDOW);
  ASSERT_FALSE(window.empty()) << readFile(dir_.file("quarnel.err"));
  ASSERT_TRUE(activate(window));
  desktop_.tool("xdotool", {"key", "--window", window, "Down"}, "key");
  ASSERT_TRUE(waitFor(
      [&] {
        return readFile(dir_.file("run.rec")).find("up DOWN") !=
               std::string::npos;
      },
      X_PATIENCE))
      << "the key did not reach the program";
  desktop_.tool("xdotool", {"key", "--window", window, "Pause"}, "pause");
  ASSERT_TRUE(waitFor([&] { return veilPixels(window) > 1000; }, X_PATIENCE))
      << "no veil over the window";
  // Paused for longer than the program ran between the key and the pause.
  std::this_thread::sleep_for(2 * LOOK);
  desktop_.tool("xdotool", {"windowclose", window}, "close");
  const ExitStatus end = program_.wait(X_PATIENCE);
  ASSERT_TRUE(end.exitedWith(0))
      << describe(end) << ": " << readFile(dir_.file("quarnel.err"));

  std::vector<device::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(
      device::files::parseScript(readFile(dir_.file("run.rec")), events, error))
      << error;
  uint32_t key = 0, closed = 0;
  for (const device::ScriptEvent &e : events) {
    if (e.type == device::ScriptEvent::Type::Down)
      key = e.at;
    if (e.type == device::ScriptEvent::Type::Close)
      closed = e.at;
  }
  ASSERT_GT(closed, 0u) << readFile(dir_.file("run.rec"));
  EXPECT_LT(closed - key, uint32_t(2 * LOOK.count()))
      << "the close waited out the pause: " << readFile(dir_.file("run.rec"));
}

// A copy paused because its window is away still hears another start of
// the program: its window comes forward, the pause ends, and the program
// then serves the request as it does when running.
TEST_F(PausedDesktop, ASecondStartBringsForwardACopyPausedForBeingAway) {
  const std::string device = "pause-" + std::to_string(getpid());
  Child::Setup setup;
  setup.program = menuEdition().program;
  setup.args = {"--trace", "run.trace", "--device", device};
  setup.workDir = dir_.path();
  setup.outputName = "quarnel";
  setup.env = desktop_.environment(dir_.file("runtime"));
  ASSERT_TRUE(program_.start(setup));
  const std::string window = desktop_.findWindow(PROGRAM_WINDOW);
  ASSERT_FALSE(window.empty()) << readFile(dir_.file("quarnel.err"));
  ASSERT_TRUE(activate(window));
  const std::string other = openOtherWindow();
  ASSERT_FALSE(other.empty());
  ASSERT_TRUE(waitFor([&] { return veilPixels(window) > 1000; }, X_PATIENCE))
      << "the program did not pause: " << whyNoVeil(window, other);

  Child::Setup again = setup;
  again.args = {"--device", device};
  again.outputName = "second";
  Child second(again);
  const ExitStatus ended = second.wait(X_PATIENCE);
  ASSERT_TRUE(ended.exitedWith(0))
      << describe(ended) << ": " << readFile(dir_.file("second.err"));
  EXPECT_NE(readFile(dir_.file("second.err")).find("brought it to the front"),
            std::string::npos)
      << readFile(dir_.file("second.err"));

  EXPECT_TRUE(waitFor([&] { return activeWindow() == window; }, X_PATIENCE))
      << "the paused copy's window did not come forward";
  EXPECT_TRUE(waitFor(
      [&] {
        return countCalls(readTrace(dir_.file("run.trace")),
                          "SetForegroundWindow") > 0;
      },
      X_PATIENCE))
      << "the program did not serve the request";
  EXPECT_TRUE(waitFor([&] { return veilPixels(window) == 0; }, X_PATIENCE))
      << "the pause did not end";
}

} // namespace
} // namespace progtest
