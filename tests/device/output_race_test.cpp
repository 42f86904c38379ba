// A file that appears at an output's path after the writer looked there
// and before it put its file in place is someone else's: it is never
// replaced. The moment is made exact by tracing the writer, in a child, and
// creating the file when it is about to put its own in place.
#include "platform/base/output_file.h"
#include "platform/files/picture_folder.h"
#include "tests/support/path_state.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>

namespace {

using testsupport::namesIn;
using testsupport::readWhole;
using testsupport::ScratchFolder;
using testsupport::writeWhole;

const std::string THEIRS = "someone else's file";

// The calls that put a file in place under a name.
bool placesAFile(uint64_t call) {
  static const std::set<uint64_t> calls = {
#ifdef SYS_rename
      SYS_rename,
#endif
#ifdef SYS_link
      SYS_link,
#endif
      SYS_renameat, SYS_renameat2, SYS_linkat};
  return calls.count(call) != 0;
}

struct TracedRun {
  int status = -1; // the child's exit status (128 + a signal that ended it);
                   // -1 when it cannot be traced
  bool stopped = false; // whether it reached a call that places a file
  std::string report;   // what `work` put in it
};

// Runs `work` in a traced child; before the kernel runs the child's first
// call that places a file, `meanwhile` runs here.
TracedRun runStoppedAtPlacing(const std::function<int(std::string &)> &work,
                              const std::function<void()> &meanwhile) {
  TracedRun run;
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    return run;
  pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
      _exit(99);
    raise(SIGSTOP);
    std::string report;
    int status = work(report);
    if (write(pipeFds[1], report.data(), report.size()) < 0)
      status = 98;
    _exit(status);
  }
  close(pipeFds[1]);
  int wait = 0;
  bool first = true;
  while (waitpid(child, &wait, 0) == child && WIFSTOPPED(wait)) {
    int deliver = 0;
    if (first) {
      first = false;
      ptrace(PTRACE_SETOPTIONS, child, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    } else if (WSTOPSIG(wait) == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info info{};
      if (!run.stopped &&
          ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) > 0 &&
          info.op == PTRACE_SYSCALL_INFO_ENTRY && placesAFile(info.entry.nr)) {
        run.stopped = true;
        meanwhile();
      }
    } else {
      deliver = WSTOPSIG(wait);
    }
    ptrace(PTRACE_SYSCALL, child, nullptr, deliver);
  }
  char buffer[512];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    run.report.append(buffer, size_t(n));
  close(pipeFds[0]);
  if (WIFEXITED(wait) && WEXITSTATUS(wait) != 99)
    run.status = WEXITSTATUS(wait);
  else if (WIFSIGNALED(wait))
    run.status = 128 + WTERMSIG(wait);
  return run;
}

TEST(OutputRaceTest, AFileThatAppearsBeforeTheOutputIsPutInPlaceIsKept) {
  ScratchFolder folder;
  const std::string path = folder / "new.png";
  TracedRun run = runStoppedAtPlacing(
      [&](std::string &report) {
        return device::base::writeOutputFile(path, std::string(5000, 'x'),
                                             report)
                   ? 0
                   : 1;
      },
      [&] { writeWhole(path, THEIRS); });
  if (run.status < 0)
    GTEST_SKIP() << "cannot trace a child here";
  ASSERT_TRUE(run.stopped) << "the writer put no file in place";
  EXPECT_EQ(run.status, 1) << "the write claims to have succeeded";
  EXPECT_EQ(run.report, "cannot write '" + path +
                            "': a file appeared there while it was being "
                            "written");
  const std::string kept = readWhole(path);
  EXPECT_TRUE(kept == THEIRS) << "replaced by " << kept.size() << " bytes";
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"new.png"})
      << "the written file was left beside it";
}

TEST(OutputRaceTest, TheScreenshotKeyTakesTheNextNameWhenItsFirstIsTaken) {
  ScratchFolder folder;
  device::Surface screen(4, 3, device::PixelFormat::Xrgb32);
  TracedRun run = runStoppedAtPlacing(
      [&](std::string &report) {
        std::string error;
        report =
            device::files::saveNewPng(screen, folder.path(), "shot", error);
        return report.empty() ? 1 : 0;
      },
      [&] { writeWhole(folder / "shot.png", THEIRS); });
  if (run.status < 0)
    GTEST_SKIP() << "cannot trace a child here";
  ASSERT_TRUE(run.stopped) << "the picture was put in place by no call";
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.report, folder / "shot-2.png");
  EXPECT_EQ(readWhole(folder / "shot.png"), THEIRS);
  EXPECT_EQ(namesIn(folder.path()),
            (std::set<std::string>{"shot.png", "shot-2.png"}));
}

} // namespace
