// A private X desktop for tests of the desktop window: an Xvfb server on a
// display number it picks itself, optionally with a window manager, and the
// X tools run against it. Everything it started ends with it.
#pragma once

#include "tests/program/program_run.h"
#include "tests/program/x_server.h"
#include "tests/support/picture.h"

#include <chrono>
#include <string>
#include <vector>

namespace progtest {

// How long the X server, a window and each change on it may take before a
// test gives up, rather than hang.
constexpr std::chrono::milliseconds X_PATIENCE{20000};

// The programs' desktop window for xdotool's search, by its class (SDL
// names it after the program), which stays while the title follows the
// front program.
constexpr const char *PROGRAM_WINDOW = "^quarnel";

class XvfbDesktop {
public:
  // The X tools a test of the desktop window needs, missing from PATH; the
  // test skips when any is.
  static std::string missingTool(const std::vector<std::string> &tools);

  // dir: where the server's and the tools' output files go.
  explicit XvfbDesktop(std::string dir) : dir_(std::move(dir)) {}
  ~XvfbDesktop();
  XvfbDesktop(const XvfbDesktop &) = delete;
  XvfbDesktop &operator=(const XvfbDesktop &) = delete;

  bool start(std::string &error);
  // Ends the X server: its clients lose their display.
  void stopServer();
  // Starts openbox and waits until it manages the screen.
  bool startWindowManager(std::string &error);
  // Stops the window manager where it is (SIGSTOP), or lets it go on: a
  // window manager that does not answer, as a hung one.
  void holdWindowManager(bool hold);
  const std::string &display() const { return display_; }

  // The environment of a client of this desktop. It has no session bus:
  // SDL's D-Bus library looks for one and gives up.
  std::vector<std::string> environment(const std::string &runtimeDir) const;

  // Runs an X tool (xdotool, import, xprop...) to its end; its output is
  // in <tag>.out and <tag>.err in the directory.
  ExitStatus tool(const std::string &program, std::vector<std::string> args,
                  const std::string &tag) const;
  std::string output(const std::string &tag) const;

  // Asks the window manager to close the window, as its close button does
  // (the desktop's _NET_CLOSE_WINDOW request); false when it could not be
  // sent.
  bool askToClose(const std::string &window) const;
  // The first X window whose class matches this regular expression,
  // waiting for it to appear; empty when it did not.
  std::string findWindow(const std::string &pattern) const;
  // A picture of one X window, or of the whole screen ("root").
  testsupport::Picture capture(const std::string &window);

private:
  std::string dir_;
  XServer server_;
  Child windowManager_;
  std::string display_;
  int captures_ = 0;
};

} // namespace progtest
