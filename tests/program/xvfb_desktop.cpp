/*
 * Runs a private X screen and the tools that act on it, with one directory as the meeting point.
 * The server comes first, because its display name goes into the environment that the window
 * manager and the tools are started with. Each tool runs as a child process whose output lands in
 * files named by a tag, and the window search and the screenshots read their results back from
 * that directory. The close request alone talks to the server directly, through Xlib.
 */
#include "tests/program/xvfb_desktop.h"

#include "tests/support/find_program.h"

#if ORVALIS_TEST_X11
#include <X11/Xlib.h>
#endif

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace progtest {

std::string XvfbDesktop::missingTool(const std::vector<std::string> &tools) {
  for (const std::string &tool : tools)
    if (!testsupport::onPath(tool))
      return tool;
  return {};
}

XvfbDesktop::~XvfbDesktop() {
  // The server goes after its window manager, with the XServer.
  if (windowManager_.running()) {
    windowManager_.kill(SIGCONT); // a held one takes no SIGTERM
    windowManager_.kill(SIGTERM);
    if (windowManager_.wait(std::chrono::milliseconds(5000)).timedOut)
      windowManager_.kill(SIGKILL);
  }
}

bool XvfbDesktop::start(std::string &error) {
  if (!server_.start(dir_, "xvfb", X_PATIENCE, error, "1024x768x24"))
    return false;
  display_ = server_.display();
  return true;
}

// display_ keeps its value, so tools run after this still name the display that has gone.
void XvfbDesktop::stopServer() { server_.stop(X_PATIENCE); }

bool XvfbDesktop::startWindowManager(std::string &error) {
  // openbox marks the root window as managed early in its start, before it
  // has taken the windows that are already there; a window mapped in
  // between can be lost to it (never mapped, never focused). It runs its
  // --startup command once it is fully up: that is the condition to wait
  // for.
  const std::string ready = dir_ + "/openbox.ready";
  // A marker left in the directory by an earlier start would end the wait below at once.
  unlink(ready.c_str());
  Child::Setup setup;
  setup.program = "openbox";
  setup.searchPath = true;
  setup.args = {"--sm-disable", "--startup", "touch -- '" + ready + "'"};
  setup.workDir = dir_;
  setup.outputName = "openbox";
  setup.env = environment(dir_);
  if (!windowManager_.start(setup)) {
    error = "cannot run openbox";
    return false;
  }
  // The wait also ends when openbox exits, which spares a failed start the full 20 seconds; the
  // second look at the marker tells the two endings apart.
  const bool managing = waitFor(
                            [&] {
                              return access(ready.c_str(), F_OK) == 0 ||
                                     !windowManager_.running();
                            },
                            X_PATIENCE) &&
                        access(ready.c_str(), F_OK) == 0;
  if (!managing)
    error = "openbox did not take the screen " + display_ + " (" +
            (windowManager_.running() ? "running" : "ended") +
            "): " + readFile(dir_ + "/openbox.out") +
            readFile(dir_ + "/openbox.err");
  return managing;
}

void XvfbDesktop::holdWindowManager(bool hold) {
  if (windowManager_.running())
    windowManager_.kill(hold ? SIGSTOP : SIGCONT);
}

std::vector<std::string>
XvfbDesktop::environment(const std::string &runtimeDir) const {
  return {"DISPLAY=" + display_,
          "DBUS_SESSION_BUS_ADDRESS",
          "SDL_VIDEODRIVER",
          "SDL_AUDIODRIVER=dummy",
          "XDG_RUNTIME_DIR=" + runtimeDir,
          "LC_ALL=C.UTF-8"};
}

ExitStatus XvfbDesktop::tool(const std::string &program,
                             std::vector<std::string> args,
                             const std::string &tag) const {
  Child::Setup setup;
  setup.program = program;
  setup.searchPath = true;
  setup.args = std::move(args);
  setup.workDir = dir_;
  setup.outputName = tag;
  setup.env = environment(dir_);
  Child child(setup);
  return child.wait(X_PATIENCE);
}

std::string XvfbDesktop::output(const std::string &tag) const {
  return readFile(dir_ + "/" + tag + ".out");
}

#if ORVALIS_TEST_X11
bool XvfbDesktop::askToClose(const std::string &window) const {
  Display *d = XOpenDisplay(display_.c_str());
  if (!d)
    return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  // The id is read as decimal, the form findWindow returns; a hexadecimal "0x400001" would stop at
  // the x and give 0.
  e.xclient.window = ::Window(std::strtoul(window.c_str(), nullptr, 10));
  e.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = CurrentTime;
  e.xclient.data.l[1] = 2; // from a pager: the user asked
  // The event goes to the root window with the substructure masks because a window manager listens
  // there; sent to the window itself, it would not reach the manager.
  const Status sent =
      XSendEvent(d, DefaultRootWindow(d), False,
                 SubstructureRedirectMask | SubstructureNotifyMask, &e);
  // Waits until the server has processed the event before the connection closes. A true result
  // still does not show that a window manager acted on it.
  XSync(d, False);
  XCloseDisplay(d);
  return sent != 0;
}
#else
bool XvfbDesktop::askToClose(const std::string &) const { return false; }
#endif

std::string XvfbDesktop::findWindow(const std::string &pattern) const {
  if (!tool("xdotool", {"search", "--sync", "--classname", pattern}, "search")
           .exitedWith(0))
    return {};
  const std::string found = output("search");
  // With several matches, "4194307\n4194310\n" gives "4194307"; without a newline, find returns
  // npos and the whole text is kept.
  return found.substr(0, found.find('\n'));
}

testsupport::Picture XvfbDesktop::capture(const std::string &window) {
  // The number advances even when the capture fails, so one object's captures never share a file
  // name and a failed one cannot pass off an earlier picture as its own.
  const std::string name = "capture" + std::to_string(captures_++) + ".png";
  const ExitStatus status =
      tool("import", {"-display", display_, "-window", window, name}, "import");
  return status.exitedWith(0) ? testsupport::readPng(dir_ + "/" + name)
                              : testsupport::Picture{};
}

} // namespace progtest
