#include "platform/files/picture_folder.h"

#include "platform/base/pending_file.h"
#include "platform/base/regular_file.h"
#include "platform/files/png.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace device::files {

namespace {

// The dirs file is small; anything larger is not one.
constexpr size_t MAX_USER_DIRS = 64 * 1024;
// Names tried before giving up on a folder full of shots of one second.
constexpr int MAX_TRIES = 1000;

bool isFolder(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string environment(const char *name) {
  const char *value = std::getenv(name);
  return value ? value : "";
}

// The dirs file is the user's to put anything at: only a small regular
// file counts, and nothing there may hold the window (a FIFO would).
std::string readUserDirs(const std::string &path) {
  base::ReadRules rules;
  rules.most = MAX_USER_DIRS;
  std::string text;
  base::readRegularFile(path, rules, text);
  return text;
}

} // namespace

std::string picturesDirIn(std::string_view userDirs, const std::string &home) {
  const std::string_view key = "XDG_PICTURES_DIR=\"";
  std::string found;
  size_t start = 0;
  while (start < userDirs.size()) {
    size_t end = userDirs.find('\n', start);
    std::string_view line = userDirs.substr(start, end == std::string_view::npos
                                                       ? std::string_view::npos
                                                       : end - start);
    start = end == std::string_view::npos ? userDirs.size() : end + 1;
    if (line.substr(0, key.size()) != key)
      continue;
    size_t close = line.find('"', key.size());
    if (close == std::string_view::npos)
      continue;
    std::string value(line.substr(key.size(), close - key.size()));
    if (value.rfind("$HOME", 0) == 0)
      value = home + value.substr(5);
    else if (value.empty() || value[0] != '/')
      continue;    // only $HOME-relative and absolute paths are meant
    found = value; // the last line counts, as in a shell
  }
  while (found.size() > 1 && found.back() == '/')
    found.pop_back();
  std::string homeTrimmed = home;
  while (homeTrimmed.size() > 1 && homeTrimmed.back() == '/')
    homeTrimmed.pop_back();
  return found == homeTrimmed ? std::string() : found;
}

std::string picturesFolder() {
  std::string home = environment("HOME");
  std::string config = environment("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty())
    config = home + "/.config";
  if (!config.empty()) {
    std::string dir =
        picturesDirIn(readUserDirs(config + "/user-dirs.dirs"), home);
    if (isFolder(dir))
      return dir;
  }
  if (!home.empty() && isFolder(home + "/Pictures"))
    return home + "/Pictures";
  return ".";
}

std::string saveNewPng(const Surface &surface, const std::string &folder,
                       const std::string &stem, std::string &error) {
  std::string bytes;
  if (!encodePng(surface, bytes)) {
    error = "cannot make the picture";
    return {};
  }
  base::PendingFile file(AT_FDCWD, folder + "/" + stem + ".png", 0666);
  if (!file.write(bytes, base::PendingFile::Durability::Durable)) {
    error = std::strerror(file.error());
    return {};
  }
  for (int n = 1; n <= MAX_TRIES; ++n) {
    std::string path =
        folder + "/" + stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
    if (file.placeAsNew(path))
      return path;
    if (file.error() != EEXIST) {
      error = std::strerror(file.error());
      return {};
    }
  }
  error = "every name is taken";
  return {};
}

} // namespace device::files
