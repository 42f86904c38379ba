// A start that does not run touches none of the files it names: a second
// start that hands over to the running copy, and a start whose display
// cannot be opened, leave each output path (trace, recording, GIF,
// screenshots) with the bytes and the time it had. A second start that
// names the running copy's own files leaves them to it: its recording
// replays whole once it ends. The running copy is headless on a shared
// device, and in a window on an X server of the test's own.
#include "platform/instance/instance_registry.h"
#include "tests/program/program_run.h"
#include "tests/program/trace_log.h"
#include "tests/program/xvfb_desktop.h"
#include "tests/support/find_program.h"
#include "tests/support/path_state.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace progtest {
namespace {

using std::chrono::milliseconds;
using testsupport::PathState;

// The outputs a start is asked for, each at a file that stands there
// already, with content and a time long past.
const std::vector<std::string> NAMED = {"old.trace", "old.rec", "old.gif",
                                        "old-end.png", "old-at-0.png"};
const std::vector<std::string> ASKING = {
    "--trace",         "old.trace",     "--record",     "old.rec",
    "--gif",           "old.gif",       "--screenshot", "old-end.png",
    "--screenshot-at", "0:old-at-0.png"};

struct Kept {
  PathState state;
  int64_t modified;
};

class StartThatDoesNotRun : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(dir_.file("runtime").c_str(), 0700), 0);
    static std::atomic<int> counter{0};
    device_ =
        "starts-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    if (window()) {
      const std::string missing = XvfbDesktop::missingTool({"Xvfb"});
      if (!missing.empty())
        GTEST_SKIP() << missing << " is needed for the desktop window";
      desktop_ = std::make_unique<XvfbDesktop>(dir_.path());
      std::string error;
      ASSERT_TRUE(desktop_->start(error)) << error;
    }
  }

  bool window() const { return GetParam(); }

  // A start of quarnel on the test's device: in a window on the test's X
  // server, or headless on the real clock.
  Child::Setup start(const std::string &tag,
                     const std::vector<std::string> &more) const {
    Child::Setup setup;
    setup.program = quarnelPath();
    setup.args = {"--device", device_, "--until", "600000"};
    if (!window())
      setup.args.insert(setup.args.begin(), {"--headless", "--realtime"});
    setup.args.insert(setup.args.end(), more.begin(), more.end());
    setup.workDir = dir_.path();
    setup.outputName = tag;
    setup.env = window() ? desktop_->environment(dir_.file("runtime"))
                         : std::vector<std::string>{"XDG_RUNTIME_DIR=" +
                                                    dir_.file("runtime")};
    return setup;
  }

  // Waits until the process has published its main window.
  bool windowShown(Child &child) const {
    const std::string entry = device::instance::InstanceRegistry::userFolder() +
                              "/" + device_ + "/" +
                              std::to_string(child.pid()) + ".windows";
    return waitFor(
               [&] {
                 return !child.running() ||
                        readFile(entry).find("Orvalis") != std::string::npos;
               },
               X_PATIENCE) &&
           child.running();
  }

  TempDir dir_;
  std::string device_;
  std::unique_ptr<XvfbDesktop> desktop_;
};

std::vector<Kept> makeNamedFiles(const TempDir &dir) {
  std::vector<Kept> kept;
  for (const std::string &name : NAMED) {
    const std::string path = dir.file(name);
    writeFile(path, "what " + name + " held before\n");
    testsupport::ageFile(path);
    kept.push_back({testsupport::stateOf(path), testsupport::modifiedAt(path)});
  }
  return kept;
}

void expectKept(const TempDir &dir, const std::vector<Kept> &kept) {
  for (size_t i = 0; i < NAMED.size(); ++i) {
    const std::string path = dir.file(NAMED[i]);
    EXPECT_EQ(testsupport::stateOf(path), kept[i].state) << NAMED[i];
    EXPECT_EQ(testsupport::modifiedAt(path), kept[i].modified)
        << NAMED[i] << " was written";
  }
}

TEST_P(StartThatDoesNotRun, HandingOverLeavesEveryFileItNamesAsItWas) {
  Child first(start("first", {}));
  ASSERT_TRUE(windowShown(first)) << "the first never showed its window: "
                                  << readFile(dir_.file("first.err"));
  const std::vector<Kept> kept = makeNamedFiles(dir_);

  const ExitStatus second = runToEnd(start("second", ASKING));
  EXPECT_TRUE(second.exitedWith(0)) << describe(second);
  EXPECT_EQ(readFile(dir_.file("second.err")), HANDED_OVER);
  expectKept(dir_, kept);
  first.kill(SIGTERM);
  EXPECT_TRUE(first.wait(X_PATIENCE).exitedWith(0));
}

// The user plays, then starts the same command again: the running copy's
// recording and trace go on whole, and the recording replays to the same
// end. (A start that emptied them would leave the running copy writing on
// past a hole of NUL bytes, once it has written more than the start does.)
TEST_P(StartThatDoesNotRun, HandingOverLeavesTheRunningCopysOwnFilesToIt) {
  writeFile(dir_.file("play.script"), "100 key RETURN\n");
  const std::vector<std::string> same = {"--script", "play.script",
                                         "--record", "game.rec",
                                         "--trace",  "game.trace"};
  Child first(start("first", same));
  ASSERT_TRUE(windowShown(first)) << "the first never showed its window: "
                                  << readFile(dir_.file("first.err"));
  // In play, with the key recorded and a good deal of trace written out.
  ASSERT_TRUE(waitFor(
      [&] {
        struct stat st;
        return readFile(dir_.file("game.rec")).find("down RETURN") !=
                   std::string::npos &&
               stat(dir_.file("game.trace").c_str(), &st) == 0 &&
               st.st_size >= 64 * 1024;
      },
      X_PATIENCE))
      << "the first did not play";
  const ExitStatus second = runToEnd(start("second", same));
  EXPECT_TRUE(second.exitedWith(0)) << describe(second);
  EXPECT_EQ(readFile(dir_.file("second.err")), HANDED_OVER);
  first.kill(SIGTERM);
  const ExitStatus end = first.wait(X_PATIENCE);
  ASSERT_TRUE(end.exitedWith(0))
      << describe(end) << ": " << readFile(dir_.file("first.err"));

  for (const char *name : {"game.rec", "game.trace"}) {
    const std::string text = readFile(dir_.file(name));
    EXPECT_EQ(text.find('\0'), std::string::npos) << name << " has a hole";
  }
  // The trace is the first's from its first call: the lookup that found
  // nothing, then its window.
  const std::vector<TraceCall> calls = readTrace(dir_.file("game.trace"));
  const size_t found = findCall(calls, "FindWindowW");
  ASSERT_LT(found, calls.size());
  EXPECT_EQ(calls[found].result, "hwnd:0");
  EXPECT_LT(found, findCall(calls, "CreateWindowExW"));
  EXPECT_LT(findCall(calls, "CreateWindowExW"), calls.size());

  Child::Setup replay;
  replay.program = quarnelPath();
  replay.args = {"--headless", "--script", "game.rec"};
  replay.workDir = dir_.path();
  replay.outputName = "replay";
  const ExitStatus replayed = runToEnd(replay);
  EXPECT_TRUE(replayed.exitedWith(0))
      << describe(replayed) << ": " << readFile(dir_.file("replay.err"));
}

INSTANTIATE_TEST_SUITE_P(OfARunningCopy, StartThatDoesNotRun,
                         ::testing::Values(false, true), [](const auto &info) {
                           return std::string(info.param ? "InAWindow"
                                                         : "Headless");
                         });

// A desktop start with no display to open exits 2 before its program runs,
// and touches none of the files it names.
TEST(StartWithoutADisplay, LeavesEveryFileItNamesAsItWas) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("runtime").c_str(), 0700), 0);
  const std::vector<Kept> kept = makeNamedFiles(dir);
  Child::Setup setup;
  setup.program = quarnelPath();
  setup.args = ASKING;
  setup.workDir = dir.path();
  setup.env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11",
               "XDG_RUNTIME_DIR=" + dir.file("runtime")};
  const ExitStatus status = runToEnd(setup);
  EXPECT_TRUE(status.exitedWith(2)) << describe(status);
  expectKept(dir, kept);
}

} // namespace
} // namespace progtest
