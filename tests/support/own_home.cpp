#include "tests/support/own_home.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

extern char **environ;

namespace testsupport {

namespace {

// A folder of this mode, or the reason it could not be made.
std::string makeFolder(const std::string &path, mode_t mode) {
  if (mkdir(path.c_str(), mode) != 0)
    return "cannot make " + path + ": " + std::strerror(errno);
  return {};
}

// Where the homes go: TMPDIR when it is set. Else the memory file system
// when there is one: every test makes a home of eight folders and removes
// it, and a folder removed from a disk mounted with discard (this machine's
// /tmp) holds its remover some milliseconds, where in memory it is freed
// at once.
std::string temporaryFolder() {
  const char *tmp = std::getenv("TMPDIR");
  if (tmp && *tmp)
    return tmp;
  struct stat st {};
  if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) &&
      access("/dev/shm", W_OK | X_OK) == 0)
    return "/dev/shm";
  return "/tmp";
}

// The environment as "NAME=value" lines, sorted.
std::vector<std::string> environment() {
  std::vector<std::string> lines;
  for (char **e = environ; *e; ++e)
    lines.emplace_back(*e);
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string nameOf(const std::string &line) {
  return line.substr(0, line.find('='));
}

// The names whose lines differ between two environments.
std::set<std::string> changedNames(const std::vector<std::string> &was,
                                   const std::vector<std::string> &is) {
  std::vector<std::string> differ;
  std::set_symmetric_difference(was.begin(), was.end(), is.begin(), is.end(),
                                std::back_inserter(differ));
  std::set<std::string> names;
  for (const std::string &line : differ)
    names.insert(nameOf(line));
  return names;
}

// Puts the environment back to these lines.
void restoreEnvironment(const std::vector<std::string> &lines) {
  std::set<std::string> keep;
  for (const std::string &line : lines)
    keep.insert(nameOf(line));
  for (const std::string &line : environment())
    if (!keep.count(nameOf(line)))
      unsetenv(nameOf(line).c_str());
  for (const std::string &line : lines) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos)
      setenv(line.substr(0, equals).c_str(), line.c_str() + equals + 1, 1);
  }
}

std::string workingDirectory() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::string() : path.string();
}

mode_t currentMask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

std::vector<struct sigaction> dispositions() {
  std::vector<struct sigaction> all(NSIG);
  for (int signal = 1; signal < NSIG; ++signal)
    sigaction(signal, nullptr, &all[signal]);
  return all;
}

bool sameDisposition(const struct sigaction &a, const struct sigaction &b) {
  if ((a.sa_flags & SA_SIGINFO) != (b.sa_flags & SA_SIGINFO))
    return false;
  return (a.sa_flags & SA_SIGINFO) ? a.sa_sigaction == b.sa_sigaction
                                   : a.sa_handler == b.sa_handler;
}

} // namespace

OwnHome::OwnHome() {
  // Short, under the temporary directory: the device's registry puts
  // sockets in the runtime folder, whose paths have a small limit.
  std::string pattern = temporaryFolder() + "/orvalis-home.XXXXXX";
  if (!mkdtemp(pattern.data())) {
    error_ =
        "cannot make a folder like " + pattern + ": " + std::strerror(errno);
    return;
  }
  root_ = pattern;
  const struct {
    const char *variable; // empty: a folder no variable names
    const char *folder;
    mode_t mode;
  } folders[] = {
      {"HOME", "/home", 0755},
      {"XDG_CACHE_HOME", "/cache", 0755},
      {"XDG_CONFIG_HOME", "/config", 0755},
      {"XDG_DATA_HOME", "/data", 0755},
      {"XDG_STATE_HOME", "/state", 0755},
      {"XDG_RUNTIME_DIR", "/runtime", 0700},
      {"", "/pictures", 0755},
  };
  for (const auto &f : folders) {
    const std::string path = root_ + f.folder;
    error_ = makeFolder(path, f.mode);
    if (!error_.empty())
      return;
    if (*f.variable)
      setenv(f.variable, path.c_str(), 1);
  }
  // No display of the person's either: a test that shows a window starts
  // an X server of its own.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // The pictures folder as the desktop names it, in the user-dirs file.
  std::ofstream dirs(root_ + "/config/user-dirs.dirs");
  dirs << "XDG_PICTURES_DIR=\"" << root_ << "/pictures\"\n";
  if (!dirs.flush())
    error_ = "cannot write " + root_ + "/config/user-dirs.dirs";
}

OwnHome::~OwnHome() {
  if (root_.empty() || std::getenv("ORVALIS_KEEP_TEMP"))
    return;
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

bool OwnHome::ready(std::string &why) const {
  why = error_;
  return error_.empty();
}

OwnHomeEachTest::OwnHomeEachTest() = default;
OwnHomeEachTest::~OwnHomeEachTest() = default;

void OwnHomeEachTest::OnTestStart(const testing::TestInfo &) {
  outside_ = environment();
  folder_ = workingDirectory();
  mask_ = currentMask();
  dispositions_ = dispositions();
  home_ = std::make_unique<OwnHome>();
  inside_ = environment();
  std::string why;
  if (!home_->ready(why))
    ADD_FAILURE() << "no home of the test's own: " << why;
}

void OwnHomeEachTest::OnTestEnd(const testing::TestInfo &) {
  std::string left;
  for (const std::string &name : changedNames(inside_, environment()))
    left += " " + name;
  if (!left.empty())
    ADD_FAILURE() << "the test left these environment variables changed:"
                  << left;
  if (workingDirectory() != folder_) {
    ADD_FAILURE() << "the test left the working directory at "
                  << workingDirectory() << ", not " << folder_;
    if (chdir(folder_.c_str()) != 0)
      ADD_FAILURE() << "cannot go back to " << folder_;
  }
  if (const mode_t mask = umask(mask_); mask != mask_)
    ADD_FAILURE() << "the test left the file mode mask at 0" << std::oct << mask
                  << ", not 0" << mask_ << std::dec;
  if (const unsigned seconds = alarm(0); seconds != 0)
    ADD_FAILURE() << "the test left an alarm " << seconds
                  << " s off, which would end a test after it";
  const std::vector<struct sigaction> now = dispositions();
  for (int signal = 1; signal < NSIG; ++signal)
    if (!sameDisposition(now[signal], dispositions_[signal])) {
      ADD_FAILURE() << "the test left the disposition of signal " << signal
                    << " (" << strsignal(signal) << ") changed";
      sigaction(signal, &dispositions_[signal], nullptr);
    }
  home_.reset();
  restoreEnvironment(outside_);
}

} // namespace testsupport
