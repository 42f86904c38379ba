#include "tests/support/own_home.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace testsupport {

namespace {

// A folder of this mode, or the reason it could not be made.
std::string makeFolder(const std::string &path, mode_t mode) {
  if (mkdir(path.c_str(), mode) != 0)
    return "cannot make " + path + ": " + std::strerror(errno);
  return {};
}

} // namespace

OwnHome::OwnHome() {
  // Short, under the temporary directory: the device's registry puts
  // sockets in the runtime folder, whose paths have a small limit.
  const char *tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/orvalis-home.XXXXXX";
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

} // namespace testsupport
