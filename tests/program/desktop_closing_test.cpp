// Closing the desktop window from every state of the program, in every way
// a desktop closes a program: the window manager's close, the window
// destroyed under the program by another X client, and the terminal's
// SIGINT and SIGTERM. Each ends quarnel with exit code 0, as its own "OK"
// would, and leaves nothing of it in the device's registry.
//
// The program runs in a real window on an X server with a window manager,
// driven by a script on the real clock. Before the close, a screenshot that
// the script takes must equal the one a headless run of the same script
// takes: the window's run keeps the headless rules of the clock, so the
// program stands where the case says it does, to the pixel.
#include "tests/program/editions.h"
#include "tests/program/registry_files.h"
#include "tests/program/screen_probes.h"
#include "tests/program/xvfb_desktop.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

namespace progtest {
namespace {

using std::chrono::milliseconds;

enum class State { Menu, Play, HelpPopUp, AboutBox };
enum class Way { WindowManagersClose, WindowDestroyed, Sigint, Sigterm };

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

  // Starts quarnel in a window with the state's script, in a directory and
  // a runtime directory of its own; true once it stands in the state.
  bool reachState(State state, const TempDir &dir, Child &program,
                  std::string &why) {
    const Route &route = routes_.at(state);
    writeFile(dir.file("route.script"), route.script.text());
    mkdir(dir.file("runtime").c_str(), 0700);
    Child::Setup setup;
    setup.program = quarnelPath();
    setup.args = {"--script", "route.script", "--device", deviceName()};
    setup.workDir = dir.path();
    setup.outputName = "quarnel";
    setup.env = desktop_->environment(dir.file("runtime"));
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

  // Closes the program's window in one of the ways; false, with the
  // reason, when the way itself failed.
  static bool close(Way way, Child &program, std::string &why) {
    switch (way) {
    case Way::WindowManagersClose: {
      // What a close button or a pager asks of the window manager: openbox
      // sends the window its WM_DELETE_WINDOW.
      const std::string window = desktop_->findWindow(PROGRAM_WINDOW);
      why = "cannot ask openbox to close the window";
      return !window.empty() && desktop_->askToClose(window);
    }
    case Way::WindowDestroyed:
      return desktop_
          ->tool("xdotool",
                 {"search", "--sync", "--classname", PROGRAM_WINDOW,
                  "windowclose", "%1"},
                 "close")
          .exitedWith(0);
    case Way::Sigint:
      program.kill(SIGINT);
      return true;
    case Way::Sigterm:
      program.kill(SIGTERM);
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

TEST_P(DesktopClosing, EndsTheProgramWithZeroAndLeavesNoRegistryEntry) {
  const auto [state, way] = GetParam();
  const TempDir dir;
  Child program;
  std::string why;
  ASSERT_TRUE(reachState(state, dir, program, why)) << why;
  ASSERT_GT(registryFiles(deviceName(), program.pid()), 0)
      << "the running program is not in the registry";

  ASSERT_TRUE(close(way, program, why)) << why;
  const ExitStatus end = program.wait(X_PATIENCE);
  EXPECT_TRUE(end.exitedWith(0))
      << describe(end) << ": " << readFile(dir.file("quarnel.err"));
  EXPECT_EQ(registryFiles(deviceName(), program.pid()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    FromEveryState, DesktopClosing,
    ::testing::Combine(::testing::Values(State::Menu, State::Play,
                                         State::HelpPopUp, State::AboutBox),
                       ::testing::Values(Way::WindowManagersClose,
                                         Way::WindowDestroyed, Way::Sigint,
                                         Way::Sigterm)),
    [](const auto &info) {
      return std::string(name(std::get<0>(info.param))) + "By" +
             name(std::get<1>(info.param));
    });

} // namespace
} // namespace progtest
