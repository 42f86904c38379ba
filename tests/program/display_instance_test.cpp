// The desktop device is one per display: a second start on the display of a
// running copy hands over to it however the display is written and whatever
// its XDG_RUNTIME_DIR, a start on another display runs a copy of its own, and
// a device named on the command line is that one device on every display.
// Two X servers of the test's own.
#include "platform/instance/display_session.h"
#include "platform/instance/instance_registry.h"
#include "tests/program/program_run.h"
#include "tests/program/registry_files.h"
#include "tests/program/x_server.h"
#include "tests/support/find_program.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

namespace progtest {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds PATIENCE{20000};

// The second start's XDG_RUNTIME_DIR: the first's, none, or a folder that
// does not exist.
enum class Runtime { Same, Unset, Missing };

struct DisplayCase {
  const char *name;
  int secondServer;       // 0 or 1: the server of the second start
  const char *secondForm; // how the second writes its display: "%" is ":N"
  bool named;             // both start with --device
  bool handsOver;
  Runtime secondRuntime = Runtime::Same;
};
// Cases print as their names in the test list.
void PrintTo(const DisplayCase &c, std::ostream *os) { *os << c.name; }

class DesktopPerDisplay : public ::testing::TestWithParam<DisplayCase> {
protected:
  void SetUp() override {
    if (!testsupport::onPath("Xvfb"))
      GTEST_SKIP() << "Xvfb is needed for the desktop device test";
    ASSERT_EQ(mkdir(runtime().c_str(), 0700), 0);
    std::string error;
    for (int i = 0; i < 2; ++i)
      ASSERT_TRUE(servers_[i].start(dir_.path(), "x" + std::to_string(i),
                                    PATIENCE, error))
          << error;
  }

  // The devices' directories go once nothing is left in them.
  void TearDown() override {
    std::error_code error;
    for (const XServer &server : servers_)
      std::filesystem::remove(
          device::instance::InstanceRegistry::userFolder() + "/" +
              device::instance::desktopDeviceName(
                  device::instance::displaySession(
                      nullptr, server.display().c_str(), nullptr)),
          error);
    std::filesystem::remove(device::instance::InstanceRegistry::userFolder() +
                                "/" + namedDevice(),
                            error);
  }

  std::string namedDevice() const {
    return "named-" + std::to_string(getpid());
  }
  std::string runtime() const { return dir_.file("runtime"); }
  std::string missingRuntime() const { return dir_.file("no-runtime"); }

  Child::Setup desktop(const std::string &display, const std::string &tag,
                       bool named, Runtime runtimeDir = Runtime::Same) const {
    Child::Setup setup;
    setup.program = quarnelPath();
    if (named)
      setup.args = {"--device", namedDevice()};
    setup.workDir = dir_.path();
    setup.outputName = tag;
    // Only the X display names the session; the private desktop has no
    // session bus, so SDL must not look for one.
    setup.env = {"DISPLAY=" + display,
                 "WAYLAND_DISPLAY",
                 runtimeDir == Runtime::Unset ? "XDG_RUNTIME_DIR"
                 : runtimeDir == Runtime::Missing
                     ? "XDG_RUNTIME_DIR=" + missingRuntime()
                     : "XDG_RUNTIME_DIR=" + runtime(),
                 "DBUS_SESSION_BUS_ADDRESS=disabled:",
                 "SDL_VIDEODRIVER",
                 "SDL_AUDIODRIVER=dummy"};
    return setup;
  }

  // The entries of a process, in whichever device directory of this user's
  // it is.
  std::vector<std::string> entriesOf(const Child &child) const {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto &device : std::filesystem::directory_iterator(
             device::instance::InstanceRegistry::userFolder(), error))
      for (const auto &file :
           std::filesystem::directory_iterator(device.path(), error))
        if (childsFile(file, child) && file.path().extension() == ".windows" &&
            readFile(file.path()).find("Orvalis") != std::string::npos)
          found.push_back(device.path().filename());
    return found;
  }

  bool windowShown(Child &child) {
    return waitFor(
               [&] { return !child.running() || !entriesOf(child).empty(); },
               PATIENCE) &&
           child.running();
  }

  TempDir dir_;
  XServer servers_[2];
};

TEST_P(DesktopPerDisplay, HasOneRunningCopy) {
  const DisplayCase &c = GetParam();
  Child first(desktop(servers_[0].display(), "first", c.named));
  ASSERT_TRUE(windowShown(first)) << "the first never showed its window: "
                                  << readFile(dir_.file("first.err"));

  std::string secondDisplay = c.secondForm;
  secondDisplay.replace(secondDisplay.find('%'), 1,
                        servers_[c.secondServer].display());
  Child second(desktop(secondDisplay, "second", c.named, c.secondRuntime));
  if (c.handsOver) {
    const ExitStatus ended = second.wait(PATIENCE);
    EXPECT_TRUE(ended.exitedWith(0)) << describe(ended);
    EXPECT_EQ(readFile(dir_.file("second.err")), HANDED_OVER);
    EXPECT_TRUE(first.running());
  } else {
    ASSERT_TRUE(windowShown(second))
        << "the second did not run a copy of its own: "
        << readFile(dir_.file("second.err"));
    EXPECT_NE(entriesOf(first), entriesOf(second))
        << "one device for two displays";
    second.kill(SIGTERM);
    const ExitStatus end = second.wait(PATIENCE);
    EXPECT_TRUE(end.exitedWith(0)) << describe(end);
  }
  first.kill(SIGTERM);
  const ExitStatus end = first.wait(PATIENCE);
  EXPECT_TRUE(end.exitedWith(0)) << describe(end);
  EXPECT_TRUE(entriesOf(first).empty());
  EXPECT_TRUE(entriesOf(second).empty());
  EXPECT_FALSE(std::filesystem::exists(missingRuntime()))
      << "a runtime folder the session never made was made";
}

const DisplayCase DISPLAY_CASES[] = {
    {"SameDisplay", 0, "%", false, true},
    {"SameDisplayWithItsScreen", 0, "%.0", false, true},
    {"OtherDisplay", 1, "%", false, false},
    {"NamedDeviceOnOtherDisplay", 1, "%", true, true},
    {"SameDisplayWithoutARuntimeFolder", 0, "%", false, true, Runtime::Unset},
    {"SameDisplayWithAMissingRuntimeFolder", 0, "%", false, true,
     Runtime::Missing},
};
INSTANTIATE_TEST_SUITE_P(Displays, DesktopPerDisplay,
                         ::testing::ValuesIn(DISPLAY_CASES),
                         [](const auto &info) { return info.param.name; });

} // namespace
} // namespace progtest
