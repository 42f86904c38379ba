/*
 * Runs a Windows program under Wine on an X server of its own and drives it by spawning
 * command-line tools. WineDesktop::start has to succeed first, because environment() builds the
 * display and prefix settings from what it stores. Helper tools go through tool(), which waits for
 * each to end, while the tested program goes through launch() and stays in program_. Answers come
 * back as exit statuses and as files in the test's directory; quickScreen instead reads pixels
 * over an Xlib connection it keeps open.
 */
#include "tests/fidelity/wine_desktop.h"

#include "tests/support/find_program.h"

#if ORVALIS_TEST_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace fidelity {

namespace {

// Debian keeps the 64-bit loader out of the PATH when the 32-bit one is
// not installed.
std::string wineLoader() {
  // The plain names are left for launch to look up in the PATH. The last one is returned
  // unchecked, so its absence would show only when launch tries to run it.
  if (testsupport::onPath("wine64"))
    return "wine64";
  if (progtest::fileExists("/usr/lib/wine/wine64"))
    return "/usr/lib/wine/wine64";
  return "wine";
}

} // namespace

std::string windowsProgram(const std::string &name) {
  return std::string(ORVALIS_WINDOWS_PROGRAMS_DIR) + "/" + name + ".exe";
}

std::string missingTools() {
  // The checks stop at the first thing missing, so the caller learns of one reason at a time.
  if (std::string(ORVALIS_WINDOWS_PROGRAMS_DIR).empty())
    return "this build makes no Windows programs (it found no mingw-w64 or "
           "Wine, or ORVALIS_WINDOWS_PROGRAMS is off)";
  if (!testsupport::onPath("x86_64-w64-mingw32-g++"))
    return "mingw-w64 is not installed (scripts/install-deps installs it)";
  if (!testsupport::onPath("wineboot"))
    return "Wine is not installed (scripts/install-deps installs it)";
  for (const char *tool : {"Xvfb", "xdotool", "import"})
    if (!testsupport::onPath(tool))
      return std::string(tool) + " is not installed";
  return "";
}

// The X connection closes while its server still runs, since server_ is destroyed only after this
// body. Then the members go in reverse order: program_ before server_, and dir_, which holds the
// prefix, last of all.
WineDesktop::~WineDesktop() {
#if ORVALIS_TEST_X11
  if (connection_)
    XCloseDisplay(connection_);
#endif
  program_.kill(SIGKILL);
  program_.wait(std::chrono::milliseconds(5000));
  // The prefix's server and the programs it still keeps go with the test.
  if (!prefix_.empty())
    tool("wineserver", {"-k"}, "wineserver");
}

bool WineDesktop::start(std::string &error) {
  prefix_ = dir_.file("prefix");
  Child::Setup copy;
  copy.program = "cp";
  copy.searchPath = true;
  // With -a, cp copies symbolic links as links. A Wine prefix keeps its drive letters as links,
  // and following one that points to / would copy the whole file system. The target must not exist
  // yet, or the copy would land in a folder inside it.
  copy.args = {"-a", ORVALIS_WINE_PREFIX, prefix_};
  copy.workDir = dir_.path();
  copy.outputName = "prefix-copy";
  if (!progtest::runToEnd(copy).exitedWith(0)) {
    error = "cannot copy the Wine prefix " + std::string(ORVALIS_WINE_PREFIX) +
            ": " + progtest::readFile(file("prefix-copy.err"));
    return false;
  }
  // The display is known only once the server runs, which is why the copy above is not run through
  // tool().
  if (!server_.start(dir_.path(), "xvfb", PATIENCE, error))
    return false;
  display_ = server_.display();
  return true;
}

std::vector<std::string> WineDesktop::environment() const {
  return {"DISPLAY=" + display_, "WINEPREFIX=" + prefix_, "WINEDEBUG=-all",
          "DBUS_SESSION_BUS_ADDRESS=disabled:"};
}

bool WineDesktop::launch(const std::string &exe,
                         const std::vector<std::string> &env,
                         const std::string &tag) {
  Child::Setup setup;
  setup.program = wineLoader();
  setup.searchPath = setup.program.front() != '/';
  setup.args = {exe};
  setup.workDir = dir_.path();
  setup.outputName = tag;
  // The settings asked for take the place of the usual ones.
  for (const std::string &usual : environment()) {
    // The name keeps its equals sign so that only the same variable matches: "WINEDEBUG=-all"
    // gives "WINEDEBUG=", which an asked "WINEDEBUG=+relay" replaces.
    const std::string name = usual.substr(0, usual.find('=') + 1);
    bool replaced = false;
    for (const std::string &asked : env)
      replaced = replaced || asked.rfind(name, 0) == 0;
    if (!replaced)
      setup.env.push_back(usual);
  }
  setup.env.insert(setup.env.end(), env.begin(), env.end());
  return program_.start(setup);
}

ExitStatus WineDesktop::tool(const std::string &program,
                             std::vector<std::string> args,
                             const std::string &tag) {
  Child::Setup setup;
  setup.program = program;
  setup.searchPath = true;
  setup.args = std::move(args);
  setup.workDir = dir_.path();
  setup.outputName = tag;
  setup.env = environment();
  Child child(setup);
  return child.wait(PATIENCE);
}

std::optional<Geometry> WineDesktop::window(const std::string &title) {
  // xdotool reads the title as a regular expression, and the anchors make it match the whole
  // title. With --sync it waits for the window to appear, while tool() bounds that wait by
  // PATIENCE.
  if (!tool("xdotool",
            {"search", "--sync", "--name", "^" + title + "$",
             "getwindowgeometry", "--shell"},
            "geometry")
           .exitedWith(0))
    return std::nullopt;
  std::istringstream lines(progtest::readFile(file("geometry.out")));
  Geometry g;
  for (std::string line; std::getline(lines, line);) {
    // For "WIDTH=640" the sign is at 5 and the number is read from offset 6. Names other than the
    // four below are ignored.
    const size_t eq = line.find('=');
    if (eq == std::string::npos)
      continue;
    const std::string name = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (name == "X")
      g.x = value;
    else if (name == "Y")
      g.y = value;
    else if (name == "WIDTH")
      g.width = value;
    else if (name == "HEIGHT")
      g.height = value;
  }
  // A size that was not printed is still zero, so incomplete output counts as no window.
  if (g.width <= 0 || g.height <= 0)
    return std::nullopt;
  return g;
}

// The point is relative to the window: 5,7 in a window at 100,50 clicks the screen at 105,57.
bool WineDesktop::click(const Geometry &where, int x, int y) {
  return tool("xdotool",
              {"mousemove", std::to_string(where.x + x),
               std::to_string(where.y + y), "click", "1"},
              "click")
      .exitedWith(0);
}

bool WineDesktop::key(const std::string &names) {
  std::vector<std::string> args = {"key"};
  std::istringstream words(names);
  for (std::string word; words >> word;)
    args.push_back(word);
  return tool("xdotool", args, "key").exitedWith(0);
}

// Without --sync the search answers at once instead of waiting for the window.
bool WineDesktop::hasWindow(const std::string &title) {
  return tool("xdotool", {"search", "--name", "^" + title + "$"}, "search")
      .exitedWith(0);
}

Picture WineDesktop::screen() {
  // The name is relative because import runs in the test's directory, where file() then finds it.
  // The counter moves on even if the shot fails, and the result is then an empty picture.
  const std::string name = "x" + std::to_string(shots_++) + ".png";
  const ExitStatus status =
      tool("import", {"-display", display_, "-window", "root", name}, "import");
  return status.exitedWith(0) ? testsupport::readPng(file(name)) : Picture{};
}

#if ORVALIS_TEST_X11
Picture WineDesktop::quickScreen() {
  if (!connection_)
    connection_ = XOpenDisplay(display_.c_str());
  if (!connection_)
    return screen();
  const ::Window root = DefaultRootWindow(connection_);
  XWindowAttributes size;
  XGetWindowAttributes(connection_, root, &size);
  XImage *image = XGetImage(connection_, root, 0, 0, unsigned(size.width),
                            unsigned(size.height), AllPlanes, ZPixmap);
  if (!image)
    return screen();
  Picture shot;
  shot.width = size.width;
  shot.height = size.height;
  // Pixels lie row by row: in a screen 800 wide, 3,2 is at index 1603. Only the low 24 bits are
  // kept, so unused high bits cannot make equal colours differ.
  shot.pixels.resize(size_t(size.width) * size_t(size.height));
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      shot.pixels[size_t(y) * size_t(size.width) + size_t(x)] =
          uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
  XDestroyImage(image);
  return shot;
}
#else
Picture WineDesktop::quickScreen() { return screen(); }
#endif

std::chrono::milliseconds WineDesktop::heldOff() {
  // The server is the process named so whose settings name this test's
  // prefix; it stays for the test's length.
  const std::string mark = "WINEPREFIX=" + prefix_;
  std::error_code error;
  // Once found, the server's pid is kept and later calls skip this scan.
  for (std::filesystem::directory_iterator processes("/proc", error);
       server_pid_ < 0 && !error &&
       processes != std::filesystem::directory_iterator();
       processes.increment(error)) {
    const std::string dir = processes->path().string();
    if (progtest::readFile(dir + "/comm") != "wineserver\n")
      continue;
    std::string settings = progtest::readFile(dir + "/environ");
    // Entries in environ end in a null byte. Turned into newlines, they let the search match a
    // whole entry, so a prefix path that merely begins with this one does not count; the newline
    // added in front covers the first entry.
    std::replace(settings.begin(), settings.end(), '\0', '\n');
    if (("\n" + settings).find("\n" + mark + "\n") != std::string::npos)
      server_pid_ = std::atoi(processes->path().filename().c_str());
  }
  return progtest::runQueueDelay(program_.pid()) +
         (server_pid_ > 0 ? progtest::runQueueDelay(server_pid_)
                          : std::chrono::milliseconds(0));
}

ExitStatus WineDesktop::waitForProgram() { return program_.wait(PATIENCE); }

} // namespace fidelity
