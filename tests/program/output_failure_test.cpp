// The outputs a run was asked for, as the programs write them: a screenshot
// or a trace that cannot be written whole ends the run with one line naming
// the file and the reason and status 2, whatever the run's ordinary status
// (0 after a close, 3 at the bound), and what stood at the path is as it
// was; a good screenshot replaces a regular file whole and keeps a link.
#include "tests/program/program_run.h"
#include "tests/support/path_state.h"
#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace progtest {
namespace {

using testsupport::FullDisk;
using testsupport::PathState;
using testsupport::stateOf;

// What a run asks for. Its script closes the program at 500 ms (status 0);
// `until` ends it at the bound first (status 3).
struct Ask {
  std::vector<std::string> args; // {} in an argument: the path under test
  std::string scriptLine;        // another script line, {} as in args
  uint32_t until = 0;            // 0: no --until
};

std::string withPath(std::string text, const std::string &path) {
  size_t at = text.find("{}");
  return at == std::string::npos ? text : text.replace(at, 2, path);
}

const Ask AT_EXIT{{"--screenshot", "{}"}, "", 0};
const Ask AT_TIME{{"--screenshot-at", "100:{}"}, "", 0};
const Ask IN_SCRIPT{{}, "200 screenshot {}", 0};
const Ask AT_BOUND{{"--screenshot", "{}"}, "", 300};
const Ask TRACE_AT_CLOSE{{"--trace", "{}"}, "", 0};
const Ask TRACE_AT_BOUND{{"--trace", "{}"}, "", 300};
// Long enough that the trace's buffer fills and a write fails mid-run.
const Ask TRACE_MID_RUN{{"--trace", "{}"}, "", 20000};

ExitStatus runAsking(const TempDir &dir, const Ask &ask,
                     const std::string &path, bool fullDisk = false) {
  std::string script = "500 close\n";
  if (!ask.scriptLine.empty())
    script = withPath(ask.scriptLine, path) + "\n" + script;
  writeFile(dir.file("run.script"), script);
  Child::Setup setup;
  setup.program = quarnelPath();
  setup.args = {"--headless", "--script", "run.script"};
  for (const std::string &a : ask.args)
    setup.args.push_back(withPath(a, path));
  if (ask.until) {
    setup.args.push_back("--until");
    setup.args.push_back(std::to_string(ask.until));
  }
  setup.workDir = dir.path();
  // The sanitizer build lists the leaks it was told to ignore at exit; the
  // program's own stderr is what is checked.
  const char *lsan = std::getenv("LSAN_OPTIONS");
  setup.env = {"LSAN_OPTIONS=" + std::string(lsan ? lsan : "") +
               (lsan && *lsan ? ":" : "") + "print_suppressions=0"};
  std::unique_ptr<FullDisk> full;
  if (fullDisk)
    full = std::make_unique<FullDisk>(4096);
  return runToEnd(setup);
}

struct Failure {
  const char *name;
  Ask ask;
  const char *what; // "screenshot" or "trace"
  // Makes what stands at the path in the run's folder; gives the path.
  std::function<std::string(const TempDir &)> setUp;
  std::string reason;
  bool fullDisk = false;
};

std::string fullDevice(const TempDir &d) {
  return testsupport::fullDeviceIn(d.path());
}

TEST(OutputFailure, EndsTheRunWithTheReasonAndStatus2AndKeepsThePath) {
  const std::string FULL = "No space left on device";
  const auto fifo = [](const TempDir &d) {
    mkfifo(d.file("fifo").c_str(), 0644);
    return d.file("fifo");
  };
  const auto oldFile = [](const TempDir &d) {
    writeFile(d.file("old"), "what was there before");
    return d.file("old");
  };
  const Failure cases[] = {
      {"the exit screenshot to a full device", AT_EXIT, "screenshot",
       fullDevice, FULL},
      {"a screenshot at a time to a full device", AT_TIME, "screenshot",
       fullDevice, FULL},
      {"a scripted screenshot to a full device", IN_SCRIPT, "screenshot",
       fullDevice, FULL},
      {"the screenshot at the bound to a full device", AT_BOUND, "screenshot",
       fullDevice, FULL},
      {"a screenshot through a link to a full device", AT_EXIT, "screenshot",
       [](const TempDir &d) {
         symlink(fullDevice(d).c_str(), d.file("link").c_str());
         return d.file("link");
       },
       FULL},
      {"a screenshot to a FIFO that nobody reads", IN_SCRIPT, "screenshot",
       fifo, "nobody reads that pipe"},
      {"a screenshot to a link to nothing", AT_EXIT, "screenshot",
       [](const TempDir &d) {
         symlink("nowhere", d.file("dangling").c_str());
         return d.file("dangling");
       },
       "it is a link to nothing"},
      {"a screenshot into a folder that is not there", AT_TIME, "screenshot",
       [](const TempDir &d) { return d.file("missing/shot.png"); },
       "No such file or directory"},
      {"a screenshot over a file on a full disk", AT_EXIT, "screenshot",
       oldFile, "File too large", true},
      {"the trace to a full device, closed at the end", TRACE_AT_CLOSE, "trace",
       fullDevice, FULL},
      {"the trace to a full device, closed at the bound", TRACE_AT_BOUND,
       "trace", fullDevice, FULL},
      {"the trace to a full device, failing mid-run", TRACE_MID_RUN, "trace",
       fullDevice, FULL},
      {"the trace to a FIFO that nobody reads", TRACE_AT_CLOSE, "trace", fifo,
       "nobody reads that pipe"},
      {"the trace to a file on a full disk", TRACE_MID_RUN, "trace",
       [](const TempDir &d) { return d.file("run.trace"); }, "File too large",
       true},
  };
  for (const Failure &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = c.setUp(dir);
    const PathState before = stateOf(path);
    const ExitStatus status = runAsking(dir, c.ask, path, c.fullDisk);
    EXPECT_TRUE(status.exitedWith(2)) << describe(status);
    EXPECT_EQ(readFile(dir.file("run.err")), "device: " + std::string(c.what) +
                                                 ": cannot write '" + path +
                                                 "': " + c.reason + "\n");
    // The trace's file is the run's own: it was made by the run.
    if (std::string(c.name) != "the trace to a file on a full disk") {
      EXPECT_EQ(stateOf(path), before);
    }
    for (const std::string &name : testsupport::namesIn(dir.path()))
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " was left";
  }
}

// The texts of --help and --version are outputs too: written to a full
// device, the failed write is told in one line and the status is 2.
TEST(OutputFailure, HelpOrVersionToAFullDeviceIsToldWithStatus2) {
  for (const char *option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    TempDir dir;
    const int full = open(fullDevice(dir).c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    Child::Setup setup;
    setup.program = quarnelPath();
    setup.args = {option};
    setup.workDir = dir.path();
    setup.inherit = {{full, 1}};
    const ExitStatus status = runToEnd(setup);
    close(full);
    EXPECT_TRUE(status.exitedWith(2)) << describe(status);
    EXPECT_EQ(readFile(dir.file("run.err")),
              "quarnel: cannot write to the standard output: No space left "
              "on device\n");
  }
}

TEST(OutputFailure, AGoodScreenshotReplacesAFileWholeAndKeepsLinksAndNodes) {
  const struct {
    const char *name;
    std::function<std::string(const TempDir &)> setUp;
    std::string holder; // the file that must hold the picture, in the folder
  } cases[] = {
      {"a longer regular file",
       [](const TempDir &d) {
         writeFile(d.file("old.png"), std::string(200000, 'o'));
         chmod(d.file("old.png").c_str(), 0604);
         return d.file("old.png");
       },
       "old.png"},
      {"a link to a regular file",
       [](const TempDir &d) {
         writeFile(d.file("target.png"), "old");
         chmod(d.file("target.png").c_str(), 0604);
         symlink("target.png", d.file("link.png").c_str());
         return d.file("link.png");
       },
       "target.png"},
      {"a device node",
       [](const TempDir &) { return std::string("/dev/null"); }, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = c.setUp(dir);
    const PathState before = stateOf(path);
    const std::set<std::string> names = testsupport::namesIn(dir.path());
    const ExitStatus status = runAsking(dir, AT_EXIT, path);
    EXPECT_TRUE(status.exitedWith(0)) << describe(status);
    EXPECT_EQ(readFile(dir.file("run.err")), "");
    std::set<std::string> after = testsupport::namesIn(dir.path());
    after.erase("run.script");
    after.erase("run.out");
    after.erase("run.err");
    EXPECT_EQ(after, names) << "a file was left beside it";
    if (c.holder.empty()) {
      EXPECT_EQ(stateOf(path), before);
      continue;
    }
    const std::string holder = dir.file(c.holder);
    const testsupport::Picture shot = testsupport::readPng(holder);
    EXPECT_EQ(shot.width, 240);
    EXPECT_EQ(shot.height, 320);
    const PathState written = stateOf(holder);
    EXPECT_EQ(written.mode & 0777, 0604u);
    // Whole: exactly one PNG, nothing of the old bytes after it.
    const std::string bytes = written.content;
    EXPECT_EQ(bytes.rfind("IEND"), bytes.size() - 8);
    if (path != holder) {
      EXPECT_EQ(stateOf(path), before) << "the link changed";
    }
  }
}

} // namespace
} // namespace progtest
