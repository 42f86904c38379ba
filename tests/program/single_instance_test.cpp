// Two processes on one named device: the second start finds the first's
// window, brings it forward and ends at once with exit code 0, leaving no
// output of its own; the entry of a program that crashed never
// blocks a start; a termination signal closes a program as its desktop
// window's close button would.
#include "platform/instance/instance_registry.h"
#include "tests/program/program_run.h"
#include "tests/program/trace_log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

extern char **environ;

namespace progtest {
namespace {

using std::chrono::milliseconds;

// How long a started program may take to show its window.
constexpr milliseconds WINDOW_PATIENCE{20000};

// A device of the test's own: a unique name in this user's folder of
// devices, so that no other run can see it, removed at the end. The runtime
// directory inside the test's directory is the programs' XDG_RUNTIME_DIR,
// which the device does not use.
class SharedDevice : public ::testing::Test {
protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    name_ = "progtest-" + std::to_string(getpid()) + "-" +
            std::to_string(counter++);
    runtime_ = dir_.file("runtime");
    ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
    // There before the programs start, as after the first run on a machine:
    // the start that makes it says so, and these tests read what starts say.
    const std::string folder = device::instance::InstanceRegistry::userFolder();
    ASSERT_TRUE(mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) << folder;
  }
  void TearDown() override { forget(); }

  // Where the device keeps the windows of each process that runs on it.
  std::string deviceDir() const {
    return device::instance::InstanceRegistry::userFolder() + "/" + name_;
  }
  // Removes the device's directory once nothing is left in it.
  void forget() const {
    std::error_code error;
    std::filesystem::remove(deviceDir(), error);
  }
  std::string entryOf(pid_t pid) const {
    return deviceDir() + "/" + std::to_string(pid) + ".windows";
  }

  Child::Setup program(const std::string &path, const std::string &tag,
                       std::vector<std::string> more) const {
    Child::Setup setup;
    setup.program = path;
    setup.args = {"--headless", "--realtime", "--device",
                  name_,        "--trace",    tag + ".trace"};
    setup.args.insert(setup.args.end(), more.begin(), more.end());
    setup.workDir = dir_.path();
    setup.outputName = tag;
    setup.env = {"XDG_RUNTIME_DIR=" + runtime_};
    return setup;
  }

  // Waits until the process has published its main window.
  bool windowShown(Child &child) {
    return waitFor(
               [&] {
                 return !child.running() ||
                        readFile(entryOf(child.pid())).find("Orvalis") !=
                            std::string::npos;
               },
               WINDOW_PATIENCE) &&
           child.running();
  }

  TempDir dir_;
  std::string name_;
  std::string runtime_;
};

// What a second start says on stderr, and nothing else.
struct SecondStart {
  const char *name;
  std::string (*program)();
  // A runtime directory whose path is too long for a socket's name: the
  // device's folder does not follow it.
  bool longRuntime = false;
};

// Test names and messages show the case by its name.
void PrintTo(const SecondStart &c, std::ostream *out) { *out << c.name; }

class SecondStartOnOneDevice
    : public SharedDevice,
      public ::testing::WithParamInterface<SecondStart> {};

TEST_P(SecondStartOnOneDevice, BringsTheFirstForwardAndEndsAtOnce) {
  if (GetParam().longRuntime) {
    runtime_ += "/" + std::string(110, 'r');
    ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
  }
  Child first(program(quarnelPath(), "first", {"--until", "600000"}));
  ASSERT_TRUE(windowShown(first)) << "the first never showed its window";

  const ExitStatus second =
      runToEnd(program(GetParam().program(), "second", {"--until", "600000"}));
  ASSERT_TRUE(second.exitedWith(0)) << describe(second);
  EXPECT_EQ(readFile(dir_.file("second.err")), HANDED_OVER);
  // The first is asked to close, as by its desktop window's close button.
  first.kill(SIGTERM);
  const ExitStatus firstEnd = first.wait(RUN_TIMEOUT);
  ASSERT_TRUE(firstEnd.exitedWith(0)) << describe(firstEnd);

  // A start that hands over writes none of its outputs: its trace is never
  // made. (What the shell does once it found a running copy, and makes
  // nothing, is RunningCopyTest's; that the request crossed over with the
  // pop-ups' bit is seen in the first's trace below.)
  EXPECT_FALSE(fileExists(dir_.file("second.trace")))
      << "the second start wrote its trace";

  // The first received the request for its own main window and the
  // windows it owns, before it was closed.
  const std::vector<TraceCall> firsts = readTrace(dir_.file("first.trace"));
  const size_t created = findCall(firsts, "CreateWindowExW");
  ASSERT_LT(created, firsts.size());
  const size_t received = findCall(firsts, "SetForegroundWindow");
  ASSERT_LT(received, firsts.size()) << "the first was not brought forward";
  EXPECT_EQ(firsts[received].args,
            std::vector<std::string>{firsts[created].result + "|1"});
  EXPECT_LT(received, findCall(firsts, "PostQuitMessage"));

  // Both ended cleanly: nothing of either is left on the device.
  std::error_code error;
  EXPECT_TRUE(!std::filesystem::exists(deviceDir(), error) ||
              std::filesystem::is_empty(deviceDir(), error))
      << "entries left in " << deviceDir();
}

INSTANTIATE_TEST_SUITE_P(
    OfEitherEdition, SecondStartOnOneDevice,
    ::testing::Values(SecondStart{"quarnel", quarnelPath},
                      SecondStart{"fixedpace", fixedpacePath},
                      SecondStart{"LongRuntimeDirectory", quarnelPath, true}),
    [](const ::testing::TestParamInfo<SecondStart> &info) {
      return std::string(info.param.name);
    });

// A headless run on the real clock takes a termination signal as the
// desktop window's close: the program closes itself and ends with 0.
TEST_F(SharedDevice, ATerminationSignalClosesTheProgramCleanly) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    Child running(program(fixedpacePath(), "signalled", {"--until", "600000"}));
    ASSERT_TRUE(windowShown(running)) << "the program never showed its window";
    running.kill(signal);
    const ExitStatus end = running.wait(RUN_TIMEOUT);
    EXPECT_TRUE(end.exitedWith(0)) << describe(end);
    const std::vector<TraceCall> calls =
        readTrace(dir_.file("signalled.trace"));
    const size_t quit = findCall(calls, "PostQuitMessage");
    ASSERT_LT(quit, calls.size()) << "no quit message, or no trace";
    EXPECT_EQ(calls[quit].args, std::vector<std::string>{"0"});
    EXPECT_FALSE(fileExists(entryOf(running.pid())));
  }
}

TEST_F(SharedDevice, EntryOfACrashedProgramDoesNotBlockAStart) {
  Child crashed(program(quarnelPath(), "crashed", {"--until", "60000"}));
  ASSERT_TRUE(windowShown(crashed)) << "the program never showed its window";
  const pid_t gone = crashed.pid();
  crashed.kill(SIGKILL);
  const ExitStatus end = crashed.wait(RUN_TIMEOUT);
  ASSERT_EQ(end.signal, SIGKILL) << describe(end);
  ASSERT_TRUE(fileExists(entryOf(gone))) << "a killed program left no entry";

  const ExitStatus next =
      runToEnd(program(quarnelPath(), "next", {"--until", "300"}));
  EXPECT_TRUE(next.exitedWith(3)) << describe(next) << "\n"
                                  << readFile(dir_.file("next.err"));
  const std::vector<TraceCall> calls = readTrace(dir_.file("next.trace"));
  const size_t found = findCall(calls, "FindWindowW");
  ASSERT_LT(found, calls.size());
  EXPECT_EQ(calls[found].result, "hwnd:0");
  EXPECT_EQ(countCalls(calls, "SetForegroundWindow"), 0u);
  const size_t created = findCall(calls, "CreateWindowExW", found);
  ASSERT_LT(created, calls.size());
  EXPECT_NE(calls[created].result, "hwnd:0");
}

// Copies of a program started at one instant: each is forked and held at a
// gate (a pipe) until all exist, and the gate opens for all of them at once.
// Destroying the group kills what still runs.
class StartedTogether {
public:
  StartedTogether(const std::vector<Child::Setup> &setups) {
    int gate[2];
    if (pipe2(gate, O_CLOEXEC) != 0)
      return;
    for (const Child::Setup &s : setups) {
      std::vector<std::string> args{s.program};
      args.insert(args.end(), s.args.begin(), s.args.end());
      std::vector<char *> argv;
      for (std::string &a : args)
        argv.push_back(a.data());
      argv.push_back(nullptr);
      // The setup's NAME=value entries replace the inherited ones.
      std::vector<std::string> env = s.env;
      for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(s.env.begin(), s.env.end(), [&](const std::string &v) {
              return v.rfind(name, 0) == 0;
            }))
          env.push_back(entry);
      }
      std::vector<char *> envp;
      for (std::string &e : env)
        envp.push_back(e.data());
      envp.push_back(nullptr);
      const std::string out = s.workDir + "/" + s.outputName + ".out";
      const std::string err = s.workDir + "/" + s.outputName + ".err";
      const pid_t pid = fork();
      if (pid == 0) {
        close(gate[1]);
        char c;
        while (read(gate[0], &c, 1) > 0) {
        }
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 ||
            chdir(s.workDir.c_str()) != 0)
          _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
      }
      pids_.push_back(pid);
      status_.push_back({});
    }
    close(gate[0]);
    close(gate[1]); // every child's read ends here, at the same moment
  }
  ~StartedTogether() {
    for (size_t i = 0; i < pids_.size(); ++i)
      if (pids_[i] > 0 && !ended(i)) {
        ::kill(pids_[i], SIGKILL);
        waitpid(pids_[i], nullptr, 0);
      }
  }
  StartedTogether(const StartedTogether &) = delete;
  StartedTogether &operator=(const StartedTogether &) = delete;

  size_t size() const { return pids_.size(); }
  pid_t pid(size_t i) const { return pids_[i]; }
  // Whether copy i has ended; its status then says how.
  bool ended(size_t i) {
    if (status_[i].exited || status_[i].signal != 0)
      return true;
    int raw = 0;
    if (pids_[i] <= 0 || waitpid(pids_[i], &raw, WNOHANG) != pids_[i])
      return false;
    status_[i].exited = WIFEXITED(raw);
    status_[i].code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    status_[i].signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    return true;
  }
  const ExitStatus &status(size_t i) const { return status_[i]; }
  void kill(size_t i, int signal) { ::kill(pids_[i], signal); }

private:
  std::vector<pid_t> pids_;
  std::vector<ExitStatus> status_;
};

// Ten copies started at one instant on one device: however their lookups
// and window creations interleave, exactly one becomes the running copy and
// the nine others hand over to it and end with 0. Several rounds, each on a
// fresh device, since an unordered start goes wrong only in some of them.
TEST_F(SharedDevice, OfTenCopiesStartedAtOnceExactlyOneRuns) {
  constexpr int ROUNDS = 6;
  constexpr size_t COPIES = 10;
  const std::string device = name_;
  for (int round = 0; round < ROUNDS; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    name_ = device + "-" + std::to_string(round);
    std::vector<Child::Setup> setups;
    for (size_t i = 0; i < COPIES; ++i) {
      const std::string tag =
          "r" + std::to_string(round) + "-" + std::to_string(i);
      setups.push_back(program(i % 2 ? fixedpacePath() : quarnelPath(), tag,
                               {"--until", "600000"}));
    }
    StartedTogether copies(setups);
    ASSERT_EQ(copies.size(), COPIES);
    // Each copy settles either by ending or by publishing its window.
    auto settled = [&](size_t i) {
      return copies.ended(i) ||
             readFile(entryOf(copies.pid(i))).find("Orvalis") !=
                 std::string::npos;
    };
    ASSERT_TRUE(waitFor(
        [&] {
          for (size_t i = 0; i < COPIES; ++i)
            if (!settled(i))
              return false;
          return true;
        },
        WINDOW_PATIENCE))
        << "some copy neither ended nor showed a window";

    std::vector<size_t> running;
    for (size_t i = 0; i < COPIES; ++i) {
      if (!copies.ended(i)) {
        running.push_back(i);
        continue;
      }
      const std::string err =
          readFile(setups[i].workDir + "/" + setups[i].outputName + ".err");
      EXPECT_TRUE(copies.status(i).exitedWith(0))
          << "copy " << i << " " << describe(copies.status(i)) << "\n"
          << err;
      EXPECT_EQ(err, HANDED_OVER) << "copy " << i;
    }
    EXPECT_EQ(running.size(), 1u) << "running copies";
    for (size_t i : running) {
      copies.kill(i, SIGTERM);
      ASSERT_TRUE(waitFor([&] { return copies.ended(i); }, WINDOW_PATIENCE));
      EXPECT_TRUE(copies.status(i).exitedWith(0)) << describe(copies.status(i));
    }
    std::error_code error;
    EXPECT_TRUE(!std::filesystem::exists(deviceDir(), error) ||
                std::filesystem::is_empty(deviceDir(), error))
        << "entries left in " << deviceDir();
    forget();
  }
}

} // namespace
} // namespace progtest
