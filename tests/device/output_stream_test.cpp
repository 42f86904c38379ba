// The checked line writer: a failure at open, at a write or at the close is
// told, with the file's name and the reason, and never waits on a FIFO.
#include "platform/base/output_stream.h"
#include "tests/support/path_state.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using testsupport::ScratchFolder;
using testsupport::stateOf;

// A line of the trace's length; enough of them fill any stdio buffer.
const std::string LINE(100, 'x');

struct Step {
  bool opened = false;
  int linesWritten = 0;
  bool closed = false;
  std::string error;
};

// Opens, writes `lines` lines, closes; stops at the first failure.
Step writeLines(const std::string &path, int lines) {
  Step s;
  device::base::OutputStream out;
  if (!(s.opened = out.open(path, s.error)))
    return s;
  for (; s.linesWritten < lines; ++s.linesWritten)
    if (!out.write(LINE + "\n", s.error))
      return s;
  s.closed = out.close(s.error);
  return s;
}

TEST(OutputStreamTest, EveryFailureIsToldWithTheFileAndTheReason) {
  struct Case {
    const char *name;
    std::function<std::string(const ScratchFolder &)> setUp;
    int lines;
    bool opens;          // whether the open succeeds
    bool failsInWriting; // else at the close
    const char *reason;
  };
  const Case cases[] = {
      // A few lines stay in the buffer: only the close can tell.
      {"a full device, few lines",
       [](const ScratchFolder &) { return std::string("/dev/full"); }, 3, true,
       false, "No space left on device"},
      // Many lines fill the buffer: a write tells.
      {"a full device, many lines",
       [](const ScratchFolder &) { return std::string("/dev/full"); }, 1000,
       true, true, "No space left on device"},
      {"a FIFO that nobody reads",
       [](const ScratchFolder &f) {
         mkfifo((f / "fifo").c_str(), 0644);
         return f / "fifo";
       },
       3, false, false, "nobody reads that pipe"},
      {"a folder",
       [](const ScratchFolder &f) {
         mkdir((f / "folder").c_str(), 0755);
         return f / "folder";
       },
       3, false, false, "Is a directory"},
      {"a file in a missing folder",
       [](const ScratchFolder &f) { return f / "missing/run.trace"; }, 3, false,
       false, "No such file or directory"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::string path = c.setUp(folder);
    testsupport::PathState before = stateOf(path);
    Step s = writeLines(path, c.lines);
    EXPECT_EQ(s.opened, c.opens);
    if (c.opens) {
      EXPECT_EQ(s.linesWritten < c.lines, c.failsInWriting)
          << s.linesWritten << " lines written";
      EXPECT_FALSE(s.closed);
    }
    EXPECT_EQ(s.error, "cannot write '" + path + "': " + c.reason);
    EXPECT_EQ(stateOf(path), before);
  }
}

TEST(OutputStreamTest, AGoodStreamHoldsEveryLine) {
  ScratchFolder folder;
  std::string path = folder / "run.trace";
  Step s = writeLines(path, 1000);
  EXPECT_TRUE(s.closed) << s.error;
  std::string expected;
  for (int i = 0; i < 1000; ++i)
    expected += LINE + "\n";
  EXPECT_TRUE(testsupport::readWhole(path) == expected);
}

// A held stream (a run's outputs before it is known to go ahead) touches
// nothing at its path: the file that stands there keeps its bytes and its
// time. Opened, the file gets every line kept and those after; dropped, it
// stays as it was.
TEST(OutputStreamTest, AHeldStreamTouchesItsFileOnlyOnceOpened) {
  for (bool opened : {true, false}) {
    SCOPED_TRACE(opened ? "opened" : "dropped");
    ScratchFolder folder;
    const std::string path = folder / "run.trace";
    ASSERT_TRUE(testsupport::writeWhole(path, "what was there before\n"));
    ASSERT_TRUE(testsupport::ageFile(path));
    const testsupport::PathState before = stateOf(path);
    const int64_t modified = testsupport::modifiedAt(path);

    device::base::OutputStream out;
    out.hold(path);
    std::string error, expected;
    for (int i = 0; i < 1000; ++i) {
      ASSERT_TRUE(out.write(LINE + "\n", error)) << error;
      ASSERT_TRUE(out.flush(error)) << error;
      expected += LINE + "\n";
    }
    EXPECT_EQ(stateOf(path), before) << "a held stream wrote";
    EXPECT_EQ(testsupport::modifiedAt(path), modified);
    if (opened) {
      ASSERT_TRUE(out.openHeld(error)) << error;
      ASSERT_TRUE(out.write("after\n", error)) << error;
      EXPECT_TRUE(out.close(error)) << error;
      EXPECT_TRUE(testsupport::readWhole(path) == expected + "after\n");
    } else {
      out.drop();
      EXPECT_FALSE(out.takesWrites());
      EXPECT_TRUE(out.close(error)) << error;
      EXPECT_EQ(stateOf(path), before);
      EXPECT_EQ(testsupport::modifiedAt(path), modified);
    }
  }
}

using OutputStreamDeathTest = testing::Test;

// A full disk under a regular file, its stand-in the file size limit: the
// writes past it fail, and the stream says so. In a child of its own, so
// that the limit stays there.
TEST(OutputStreamDeathTest, AFullDiskUnderARegularFileIsTold) {
  ScratchFolder folder;
  std::string path = folder / "run.trace";
  EXPECT_EXIT(
      {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1000;
        setrlimit(RLIMIT_FSIZE, &limit);
        Step s = writeLines(path, 1000);
        std::fprintf(stderr, "[%s]\n", s.error.c_str());
        std::exit(s.opened && !s.closed ? 7 : 0);
      },
      testing::ExitedWithCode(7),
      "\\[cannot write '" + path + "': File too large\\]");
}

TEST(OutputStreamDeathTest, AReaderThatLeavesIsAFailedWriteNotAnEndedProcess) {
  ScratchFolder folder;
  std::string fifo = folder / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EXIT(
      {
        Step s;
        {
          testsupport::ReaderThatLeaves reader(fifo);
          s = writeLines(fifo, 100000);
        }
        std::fprintf(stderr, "[%s]\n", s.error.c_str());
        std::exit(s.opened && s.linesWritten < 100000 ? 7 : 1);
      },
      testing::ExitedWithCode(7),
      "\\[cannot write '" + fifo + "': Broken pipe\\]");
}

} // namespace
