// The Windows programs run under Wine on an X server of the test's own,
// worked with keys that xdotool sends and seen on screenshots of the whole
// X screen; and what the comparison needs to find them.
#pragma once

#include "tests/program/program_run.h"
#include "tests/program/x_server.h"
#include "tests/support/picture.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay; // Xlib's display connection

namespace fidelity {

using progtest::Child;
using progtest::ExitStatus;
using testsupport::Picture;

// How long the X server, a window or a screen change may take before the
// test gives up, rather than hang.
constexpr std::chrono::milliseconds PATIENCE{30000};

// The Windows build of a program ("quarnel", "quarnel-fixedpace") that the
// build made.
std::string windowsProgram(const std::string &name);

// Why the comparison cannot run on this machine or in this build (the
// tools missing, or the Windows programs not built), or empty when it can.
std::string missingTools();

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

class WineDesktop {
public:
  WineDesktop() = default;
  ~WineDesktop();
  WineDesktop(const WineDesktop &) = delete;
  WineDesktop &operator=(const WineDesktop &) = delete;

  // The X server, on a display number it picks and tells through a pipe,
  // and a copy of the build's Wine prefix: with a prefix of its own the
  // test has a Wine server of its own, and runs beside the others.
  bool start(std::string &error);
  // Starts a Windows program with more Wine settings (NAME=value), its
  // output in <tag>.out and <tag>.err.
  bool launch(const std::string &exe, const std::vector<std::string> &env,
              const std::string &tag);
  // The X window whose title is exactly this, once it exists.
  std::optional<Geometry> window(const std::string &title);
  // Under an X server without a window manager a Wine window takes keys
  // only once it has been clicked: a click at a point of the window.
  bool click(const Geometry &where, int x, int y);
  // Keys, one or more names separated by spaces, sent in one go.
  bool key(const std::string &names);
  // Whether a window of this title is there now.
  bool hasWindow(const std::string &title);
  // One screenshot, which may catch Wine half way through drawing a frame.
  Picture screen();
  // The same, read by this process from the X server, kept in no file:
  // fast enough for a pilot to look at every move on a busy machine.
  Picture quickScreen();
  // Screenshots until one passes the test and is a whole frame (the same
  // as the screenshot before it), or the patience ends; the last.
  template <class Test> Picture screenUntil(Test test) {
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    Picture before;
    Picture shot = screen();
    while (std::chrono::steady_clock::now() < deadline) {
      before = std::move(shot);
      shot = screen();
      if (!shot.empty() && shot.pixels == before.pixels && test(shot))
        break;
    }
    return shot;
  }
  // The first whole frame.
  Picture stableScreen() {
    return screenUntil([](const Picture &) { return true; });
  }
  // The file of the last screenshot taken.
  std::string lastShot() const {
    return file("x" + std::to_string(shots_ - 1) + ".png");
  }
  // How long, so far, the program's main thread and its prefix's Wine
  // server have been ready to run but waited for a processor: what a busy
  // machine has held them off for.
  std::chrono::milliseconds heldOff();
  ExitStatus waitForProgram();
  std::string file(const std::string &name) const { return dir_.file(name); }
  const std::string &dir() const { return dir_.path(); }

private:
  ExitStatus tool(const std::string &program, std::vector<std::string> args,
                  const std::string &tag);
  std::vector<std::string> environment() const;

  progtest::TempDir dir_;
  std::string prefix_;
  ::_XDisplay *connection_ = nullptr; // quickScreen's, once opened
  progtest::XServer server_;          // declared before the programs on it
  Child program_;
  std::string display_;
  int shots_ = 0;
  pid_t server_pid_ = -1; // the Wine server's, once heldOff found it
};

} // namespace fidelity
