// Closing the desktop window from every state of the program, in every way
// a desktop ends a program: the window manager's close, the window
// destroyed under the program by another X client, the terminal's SIGINT,
// SIGTERM and SIGHUP, the program's own "OK" (F1, where it is on the soft
// keys) and the display lost under it (its X server killed). Each close
// ends quarnel with exit code 0; a lost display ends it with 2 and one
// line. Every way finishes the outputs the run was asked for (the GIF
// written, the trace and the recording whole) and leaves nothing of the
// program in the device's registry.
//
// The program runs in a real window on an X server with a window manager,
// driven by a script on the real clock. Before the close, a screenshot that
// the script takes must equal the one a headless run of the same script
// takes: the window's run keeps the headless rules of the clock, so the
// program stands where the case says it does, to the pixel.
#include "tests/program/editions.h"
#include "tests/program/registry_files.h"
#include "tests/program/screen_probes.h"
#include "tests/program/trace_log.h"
#include "tests/program/xvfb_desktop.h"

#include "platform/startup/control.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace progtest {
namespace {

using std::chrono::milliseconds;

enum class State { Menu, Play, HelpPopUp, AboutBox };
enum class Way {
  WindowManagersClose,
  WindowDestroyed,
  Sigint,
  Sigterm,
  Sighup,
  F1,
  DisplayLost
};

const char *name(State s) {
  switch (s) {
  case State::Menu:
    return "Menu";
  case State::Play:
    return "Play";
  case State::HelpPopUp:
    return "HelpPopUp";
  case State::AboutBox:
    return "AboutBox";
  }
  return "";
}

const char *name(Way w) {
  switch (w) {
  case Way::WindowManagersClose:
    return "WindowManagersClose";
  case Way::WindowDestroyed:
    return "WindowDestroyed";
  case Way::Sigint:
    return "Sigint";
  case Way::Sigterm:
    return "Sigterm";
  case Way::Sighup:
    return "Sighup";
  case Way::F1:
    return "F1";
  case Way::DisplayLost:
    return "DisplayLost";
  }
  return "";
}

// The script that leads to a state, and the moment by which it stands
// there, when the script's screenshot "state.png" is taken.
struct Route {
  Script script;
  uint32_t shotMs = 0;
};

// Where two screens of the same size first differ, for the message.
std::string firstDifference(const Picture &got, const Picture &want) {
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x)
      if (got.at(x, y) != want.at(x, y)) {
        char text[80];
        std::snprintf(text, sizeof text, "first at (%d, %d): %06X against %06X",
                      x, y, got.at(x, y), want.at(x, y));
        return text;
      }
  return "the sizes differ";
}

// Whether the process ignores the signal, from the mask the kernel shows.
bool ignoresSignal(pid_t pid, int signal) {
  std::istringstream status(
      readFile("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigIgn:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// Whether the way closes the program (else it ends it, as a lost display
// does).
bool closes(Way w) { return w != Way::DisplayLost; }

// What the run's outputs must be after its end, whatever way it came: the
// GIF written whole (it is made at the end), the trace ended at a line's
// end, the recording a script that replays, the close among its events.
void expectOutputsWhole(const TempDir &dir, Way way) {
  const std::string gif = readFile(dir.file("run.gif"));
  EXPECT_EQ(gif.rfind("GIF89a", 0), 0u) << "no GIF";
  EXPECT_TRUE(!gif.empty() && gif.back() == ';') << "the GIF is not whole";
  const std::string trace = readFile(dir.file("run.trace"));
  EXPECT_TRUE(!trace.empty() && trace.back() == '\n')
      << "the trace ends mid-line";
  const std::vector<TraceCall> calls = parseTrace(trace);
  EXPECT_LT(findCall(calls, "CreateWindowExW"), calls.size());
  if (closes(way)) {
    EXPECT_LT(findCall(calls, "PostQuitMessage"), calls.size())
        << "the trace ends before the program did";
  }
  const std::string recording = readFile(dir.file("run.rec"));
  EXPECT_TRUE(!recording.empty() && recording.back() == '\n')
      << "the recording ends mid-line";
  std::vector<device::ScriptEvent> events;
  std::string error;
  EXPECT_TRUE(device::files::parseScript(recording, events, error)) << error;
  if (closes(way) && way != Way::F1) {
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, device::ScriptEvent::Type::Close);
  }
}

class DesktopClosing : public ::testing::TestWithParam<std::tuple<State, Way>> {
protected:
  static void SetUpTestSuite() {
    missing_ =
        XvfbDesktop::missingTool({"Xvfb", "xdotool", "openbox", "xprop"});
    if (!missing_.empty())
      return;
    dir_ = std::make_unique<TempDir>();
    desktop_ = std::make_unique<XvfbDesktop>(dir_->path());
    if (!desktop_->start(setupError_) ||
        !desktop_->startWindowManager(setupError_))
      return;
    const Edition edition = menuEdition();
    Route route;
    route.shotMs = 500;
    routes_[State::Menu] = route;
    route.script = edition.opening;
    route.shotMs = 1000;
    routes_[State::Play] = route;
    route.script.at(1000, "softkey right");
    route.shotMs = 1200;
    routes_[State::HelpPopUp] = route;
    route.script.key(1100, "RETURN");
    route.shotMs = 1300;
    routes_[State::AboutBox] = route;
    for (auto &[state, r] : routes_) {
      r.script.screenshot(r.shotMs, "state.png");
      HeadlessRun run;
      run.program = edition.program;
      run.script = r.script;
      run.until = r.shotMs + 1;
      const std::string dir =
          dir_->file(std::string("headless-") + name(state));
      std::filesystem::create_directory(dir);
      references_[state] = runHeadless(dir, run).screenshot("state.png");
      if (references_[state].empty()) {
        setupError_ = std::string("no headless screenshot of ") + name(state);
        return;
      }
    }
    ready_ = true;
  }

  static void TearDownTestSuite() {
    desktop_.reset();
    dir_.reset();
  }

  void SetUp() override {
    if (!missing_.empty())
      GTEST_SKIP() << missing_ << " is needed for the desktop window";
    ASSERT_TRUE(ready_) << setupError_;
  }

  static std::string deviceName() {
    return "closing-" + std::to_string(getpid());
  }

  // Starts quarnel in a window on the desktop with the state's script and
  // every output, in a directory and a runtime directory of its own; true
  // once it stands in the state.
  bool reachState(State state, const TempDir &dir, const XvfbDesktop &desktop,
                  Child &program, std::string &why) {
    const Route &route = routes_.at(state);
    writeFile(dir.file("route.script"), route.script.text());
    mkdir(dir.file("runtime").c_str(), 0700);
    Child::Setup setup;
    setup.program = quarnelPath();
    setup.args = {"--script", "route.script", "--device", deviceName(),
                  "--trace",  "run.trace",    "--record", "run.rec",
                  "--gif",    "run.gif"};
    setup.workDir = dir.path();
    setup.outputName = "quarnel";
    setup.env = desktop.environment(dir.file("runtime"));
    if (!program.start(setup)) {
      why = "cannot start quarnel";
      return false;
    }
    Picture shot;
    waitFor(
        [&] {
          shot = readPng(dir.file("state.png"));
          return !shot.empty() || !program.running();
        },
        X_PATIENCE + milliseconds(route.shotMs));
    if (shot.empty()) {
      why = "no screenshot of the state (" +
            (program.running() ? std::string("running")
                               : describe(program.wait(milliseconds(0)))) +
            "): " + readFile(dir.file("quarnel.err"));
      return false;
    }
    const Picture &want = references_.at(state);
    if (!equalOutside(shot, want, 0, 0, 0, 0)) {
      why = "the window's run went another way than the headless one: " +
            firstDifference(shot, want);
      return false;
    }
    return true;
  }

  // Ends the program in one of the ways; false, with the reason, when the
  // way itself failed.
  static bool end(Way way, XvfbDesktop &desktop, Child &program,
                  std::string &why) {
    switch (way) {
    case Way::WindowManagersClose: {
      // What a close button or a pager asks of the window manager: openbox
      // sends the window its WM_DELETE_WINDOW.
      const std::string window = desktop.findWindow(PROGRAM_WINDOW);
      why = "cannot ask openbox to close the window";
      return !window.empty() && desktop.askToClose(window);
    }
    case Way::WindowDestroyed:
      why = "xdotool cannot destroy the window";
      return desktop
          .tool("xdotool",
                {"search", "--sync", "--classname", PROGRAM_WINDOW,
                 "windowclose", "%1"},
                "close")
          .exitedWith(0);
    case Way::F1:
      // To the window that has the focus: the program's, which runs only
      // while it is active.
      why = "xdotool cannot press F1";
      return desktop.tool("xdotool", {"key", "F1"}, "key").exitedWith(0);
    case Way::Sigint:
      program.kill(SIGINT);
      return true;
    case Way::Sigterm:
      program.kill(SIGTERM);
      return true;
    case Way::Sighup:
      program.kill(SIGHUP);
      return true;
    case Way::DisplayLost:
      desktop.stopServer();
      return true;
    }
    return false;
  }

  static std::string missing_;
  static std::string setupError_;
  static bool ready_;
  static std::unique_ptr<TempDir> dir_;
  static std::unique_ptr<XvfbDesktop> desktop_;
  static std::map<State, Route> routes_;
  static std::map<State, Picture> references_;
};

std::string DesktopClosing::missing_;
std::string DesktopClosing::setupError_;
bool DesktopClosing::ready_ = false;
std::unique_ptr<TempDir> DesktopClosing::dir_;
std::unique_ptr<XvfbDesktop> DesktopClosing::desktop_;
std::map<State, Route> DesktopClosing::routes_;
std::map<State, Picture> DesktopClosing::references_;

TEST_P(DesktopClosing, EndsTheProgramWithItsOutputsWholeAndNoRegistryEntry) {
  const auto [state, way] = GetParam();
  // A display that is to be lost is one of the case's own.
  std::unique_ptr<TempDir> serverDir;
  std::unique_ptr<XvfbDesktop> own;
  if (way == Way::DisplayLost) {
    serverDir = std::make_unique<TempDir>();
    own = std::make_unique<XvfbDesktop>(serverDir->path());
    std::string error;
    ASSERT_TRUE(own->start(error) && own->startWindowManager(error)) << error;
  }
  XvfbDesktop &desktop = own ? *own : *desktop_;
  const auto dir = std::make_unique<TempDir>();
  Child program;
  std::string why;
  ASSERT_TRUE(reachState(state, *dir, desktop, program, why)) << why;
  ASSERT_GT(registryFiles(deviceName(), program), 0)
      << "the running program is not in the registry";

  if (way == Way::DisplayLost) {
    // Whether the program's next word to a dead server is a read or a
    // write is a race; a write must fail with EPIPE, not end the process
    // by SIGPIPE before it finishes its outputs.
    EXPECT_TRUE(ignoresSignal(program.pid(), SIGPIPE));
  }
  ASSERT_TRUE(end(way, desktop, program, why)) << why;
  const ExitStatus ended = program.wait(X_PATIENCE);
  const std::string errors = readFile(dir->file("quarnel.err"));
  if (closes(way)) {
    EXPECT_TRUE(ended.exitedWith(0)) << describe(ended) << ": " << errors;
  } else {
    EXPECT_TRUE(ended.exitedWith(2)) << describe(ended) << ": " << errors;
    EXPECT_EQ(errors.rfind("device: lost the connection to the display ':", 0),
              0u)
        << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  }
  EXPECT_EQ(registryFiles(deviceName(), program), 0);
  expectOutputsWhole(*dir, way);
}

// Every state with every way, and F1 where it is the program's "OK" (in the
// pop-up and the About box it goes to them).
std::vector<std::tuple<State, Way>> everyEnd() {
  std::vector<std::tuple<State, Way>> cases;
  for (State s : {State::Menu, State::Play, State::HelpPopUp, State::AboutBox})
    for (Way w : {Way::WindowManagersClose, Way::WindowDestroyed, Way::Sigint,
                  Way::Sigterm, Way::Sighup, Way::F1, Way::DisplayLost})
      if (w != Way::F1 || s == State::Menu || s == State::Play)
        cases.emplace_back(s, w);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(FromEveryState, DesktopClosing,
                         ::testing::ValuesIn(everyEnd()), [](const auto &info) {
                           return std::string(name(std::get<0>(info.param))) +
                                  "By" + name(std::get<1>(info.param));
                         });

// A window manager that does not answer (hung, or one that lost the
// request while it started) never maps the window: the program waits for
// it as any X program does, but a signal still ends the run with its
// outputs whole.
TEST(DesktopWindowNeverShown, ASignalEndsTheRunThatWaitsForItsWindow) {
  const std::string missing =
      XvfbDesktop::missingTool({"Xvfb", "xdotool", "openbox"});
  if (!missing.empty())
    GTEST_SKIP() << missing << " is needed for the desktop window";
  TempDir serverDir;
  XvfbDesktop desktop(serverDir.path());
  std::string error;
  ASSERT_TRUE(desktop.start(error) && desktop.startWindowManager(error))
      << error;
  desktop.holdWindowManager(true);
  TempDir dir;
  Script script = menuEdition().opening;
  writeFile(dir.file("route.script"), script.text());
  mkdir(dir.file("runtime").c_str(), 0700);
  Child::Setup setup;
  setup.program = quarnelPath();
  const std::string device = "unshown-" + std::to_string(getpid());
  setup.args = {"--script",  "route.script", "--device", device,  "--trace",
                "run.trace", "--record",     "run.rec",  "--gif", "run.gif"};
  setup.workDir = dir.path();
  setup.outputName = "quarnel";
  setup.env = desktop.environment(dir.file("runtime"));
  Child program;
  ASSERT_TRUE(program.start(setup));
  // The window exists (its class is set as it is made, before it is
  // mapped): the program's signal handlers are in place, and its first
  // frame waits for the map that the held window manager never makes.
  ASSERT_FALSE(desktop.findWindow(PROGRAM_WINDOW).empty());
  program.kill(SIGTERM);
  const ExitStatus ended = program.wait(X_PATIENCE);
  desktop.holdWindowManager(false);
  EXPECT_TRUE(ended.exitedWith(0))
      << describe(ended) << ": " << readFile(dir.file("quarnel.err"));
  EXPECT_EQ(registryFiles(device, program), 0);
  expectOutputsWhole(dir, Way::Sigterm);
}

} // namespace
} // namespace progtest
