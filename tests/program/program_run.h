// Running the built programs as separate processes: a fresh directory per
// test, spawning without a shell, and a guard that kills a run which hangs so
// that the test fails instead of stopping the suite.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace progtest {

// What a second start prints when it hands over to the copy already
// running on its display.
inline const std::string HANDED_OVER =
    "Orvalis is already running on this display; brought it to the front\n";

std::string quarnelPath();
std::string fixedpacePath();

// How long a single run of a program may take in real time before it is
// killed. Headless runs take well under a second each.
constexpr std::chrono::seconds RUN_TIMEOUT{60};

// A fresh directory of its own under the system's temporary directory,
// removed with everything in it at the end (kept when ORVALIS_KEEP_TEMP is
// set, to look at a failure).
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const;

private:
  std::string path_;
};

std::string readFile(const std::string &path);
bool writeFile(const std::string &path, const std::string &text);
bool fileExists(const std::string &path);

// How a process ended.
struct ExitStatus {
  bool exited = false; // ended by exit(); code holds its status
  int code = -1;
  int signal = 0;        // the signal that ended it, when not exited
  bool timedOut = false; // killed by the guard
  bool spawnFailed = false;

  bool exitedWith(int expected) const { return exited && code == expected; }
};
std::string describe(const ExitStatus &status);

// A child process, started without a shell in a working directory of the
// caller's choice, with its output in files there. Destroying a child that
// still runs kills it, so a failed assertion leaves no process behind.
class Child {
public:
  struct Setup {
    std::string program;
    std::vector<std::string> args; // without argv[0]
    std::string workDir;
    std::string outputName = "run"; // <outputName>.out and .err in workDir
    std::vector<std::string> env;   // NAME=value added; NAME removed
    bool searchPath = false;        // program is a name to find on PATH
    // Descriptors of this process handed to the child: {ours, the child's}.
    std::vector<std::pair<int, int>> inherit;
  };

  Child() = default;
  explicit Child(const Setup &setup) { start(setup); }
  ~Child();
  Child(const Child &) = delete;
  Child &operator=(const Child &) = delete;
  Child(Child &&other) noexcept { *this = std::move(other); }
  Child &operator=(Child &&other) noexcept;

  bool start(const Setup &setup);
  bool running();
  pid_t pid() const { return pid_; }
  // When it was started, on the clock of files' times: a file named after
  // its process id but older than this is a dead process's of the same id.
  std::filesystem::file_time_type started() const { return started_; }
  // Waits for the end, killing the child when the timeout passes first.
  ExitStatus wait(std::chrono::milliseconds timeout);
  void kill(int signal);

private:
  pid_t pid_ = -1;
  std::filesystem::file_time_type started_{};
  ExitStatus status_;
  bool reaped_ = false;
};

// Starts a program and waits for it with RUN_TIMEOUT.
ExitStatus runToEnd(const Child::Setup &setup);

// How long the main thread of this process has, so far, been ready to run
// but waited for a processor (the scheduler's run-queue delay); zero for
// a process that is gone.
std::chrono::milliseconds runQueueDelay(pid_t pid);

// Polls a condition every 10 ms until it holds or the timeout passes.
bool waitFor(const std::function<bool()> &condition,
             std::chrono::milliseconds timeout);

} // namespace progtest
