/*
 * Runs built programs as child processes and reports how they ended. Child::start builds argv and
 * the environment, redirects the three standard streams and spawns; running() polls and collects
 * the exit, and wait() loops over running() until the end or the deadline. The pid and the reaped
 * flag are the state these share: a pid may be signalled only until it is reaped, because the
 * system can then give the number to another process. The rest are helpers for temporary folders,
 * files and polling.
 */
#include "tests/program/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char **environ;

namespace progtest {

std::string quarnelPath() {
  return std::string(ORVALIS_BINARY_DIR) + "/quarnel";
}

std::string fixedpacePath() {
  return std::string(ORVALIS_BINARY_DIR) + "/quarnel-fixedpace";
}

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "orvalis-progtest-XXXXXX")
          .string();
  // mkdtemp writes the final name over the X's, so it needs a writable buffer ending in a null. If
  // it fails, path_ stays empty and the destructor removes nothing.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) != nullptr) {
    path_ = buffer.data();
  }
}

TempDir::~TempDir() {
  const char *keep = std::getenv("ORVALIS_KEEP_TEMP");
  if (path_.empty() || (keep && *keep && std::string(keep) != "0")) {
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string &name) const {
  return path_ + "/" + name;
}

std::string readFile(const std::string &path) {
  // A file that cannot be opened reads as an empty string, just like an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool writeFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

bool fileExists(const std::string &path) {
  struct stat info;
  // stat follows links, so a link to nothing counts as absent, while a folder counts as present.
  return stat(path.c_str(), &info) == 0;
}

std::string describe(const ExitStatus &status) {
  if (status.spawnFailed) {
    return "could not be started";
  }
  // Tested before the signal case: wait() leaves signal at 0 after a timeout, which would
  // otherwise read as "ended by signal 0".
  if (status.timedOut) {
    return "hung and was killed after the timeout";
  }
  if (status.exited) {
    return "exited with status " + std::to_string(status.code);
  }
  return "ended by signal " + std::to_string(status.signal);
}

namespace {

// The environment of this process with the given NAME=value entries added
// or replacing those of the same name; a NAME alone removes it.
std::vector<std::string>
environmentWith(const std::vector<std::string> &extra) {
  std::vector<std::string> entries;
  for (char **entry = environ; *entry; ++entry) {
    std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const std::string &added : extra) {
      // Whole names are compared. With extra {"A=1", "B"}, inherited A and B are both dropped
      // here, and the loop below adds back only A=1.
      replaced = replaced || added.substr(0, added.find('=')) == name;
    }
    if (!replaced) {
      entries.push_back(text);
    }
  }
  for (const std::string &added : extra) {
    if (added.find('=') != std::string::npos) {
      entries.push_back(added);
    }
  }
  return entries;
}

// The pointers borrow from texts, which must stay alive and unchanged until the spawn. The closing
// null marks the end of the list.
std::vector<char *> pointersTo(std::vector<std::string> &texts) {
  std::vector<char *> pointers;
  for (std::string &text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

ExitStatus statusOf(int waitStatus) {
  ExitStatus status;
  if (WIFEXITED(waitStatus)) {
    status.exited = true;
    status.code = WEXITSTATUS(waitStatus);
  } else if (WIFSIGNALED(waitStatus)) {
    status.signal = WTERMSIG(waitStatus);
  }
  return status;
}

} // namespace

Child::~Child() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    int ignored = 0;
    // Without this wait the killed child would remain as a zombie.
    waitpid(pid_, &ignored, 0);
  }
}

Child &Child::operator=(Child &&other) noexcept {
  if (this != &other) {
    // The child held so far is ended first, since its pid is about to be overwritten.
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      int ignored = 0;
      waitpid(pid_, &ignored, 0);
    }
    pid_ = other.pid_;
    status_ = other.status_;
    reaped_ = other.reaped_;
    // Keeps the destructor of other from killing the child that has just moved here.
    other.pid_ = -1;
    other.reaped_ = false;
  }
  return *this;
}

bool Child::start(const Setup &setup) {
  started_ = std::filesystem::file_time_type::clock::now();
  std::vector<std::string> argvTexts;
  argvTexts.push_back(setup.program);
  argvTexts.insert(argvTexts.end(), setup.args.begin(), setup.args.end());
  std::vector<char *> argv = pointersTo(argvTexts);
  std::vector<std::string> envTexts = environmentWith(setup.env);
  std::vector<char *> envp = pointersTo(envTexts);

  const std::string dir = setup.workDir.empty() ? "." : setup.workDir;
  const std::string out = dir + "/" + setup.outputName + ".out";
  const std::string err = dir + "/" + setup.outputName + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order added. The output files are opened before the change
  // of folder, so a relative workDir "d" gives d/run.out and not d/d/run.out.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  for (const auto &[ours, theirs] : setup.inherit) {
    // Comes after the opens, so an inherited {5, 1} takes the place of the .out file as standard
    // output.
    posix_spawn_file_actions_adddup2(&actions, ours, theirs);
  }
  if (!setup.workDir.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, setup.workDir.c_str());
  }
  // Its own process group, so that nothing it starts outlives a kill.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group numbered by the child's own pid, which lets wait() signal the group
  // as -pid_.
  posix_spawnattr_setpgroup(&attributes, 0);

  pid_t pid = -1;
  const int failed = setup.searchPath
                         ? posix_spawnp(&pid, setup.program.c_str(), &actions,
                                        &attributes, argv.data(), envp.data())
                         : posix_spawn(&pid, setup.program.c_str(), &actions,
                                       &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  reaped_ = false;
  status_ = ExitStatus{};
  if (failed != 0) {
    pid_ = -1;
    status_.spawnFailed = true;
    reaped_ = true;
    return false;
  }
  pid_ = pid;
  return true;
}

bool Child::running() {
  if (pid_ <= 0 || reaped_) {
    return false;
  }
  int waitStatus = 0;
  // With WNOHANG, 0 means still running. The status can be collected only once, so it is kept in
  // status_ for later calls.
  const pid_t done = waitpid(pid_, &waitStatus, WNOHANG);
  if (done == pid_) {
    status_ = statusOf(waitStatus);
    reaped_ = true;
    return false;
  }
  return done == 0;
}

ExitStatus Child::wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    // Checked only after running(), so a child that ended during the last sleep keeps its real
    // status.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(-pid_, SIGKILL);
      ::kill(pid_, SIGKILL);
      int ignored = 0;
      waitpid(pid_, &ignored, 0);
      reaped_ = true;
      status_ = ExitStatus{};
      status_.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Covers a Child that was never started.
  if (pid_ <= 0 && !status_.spawnFailed) {
    status_.spawnFailed = true;
  }
  return status_;
}

void Child::kill(int signal) {
  // A pid of -1 must not get through: kill would take it as every process it may signal.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, signal);
  }
}

ExitStatus runToEnd(const Child::Setup &setup) {
  Child child(setup);
  return child.wait(RUN_TIMEOUT);
}

std::chrono::milliseconds runQueueDelay(pid_t pid) {
  // The main thread's time on a processor, its time waiting on a run
  // queue, in nanoseconds, and its slices.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
  long long running = 0, waiting = 0;
  if (!(stat >> running >> waiting))
    return std::chrono::milliseconds(0);
  // Rounds down: 2999999 ns gives 2 ms.
  return std::chrono::milliseconds(waiting / 1000000);
}

bool waitFor(const std::function<bool()> &condition,
             std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before the deadline, so even a zero timeout tries the condition once.
    if (condition()) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

} // namespace progtest
