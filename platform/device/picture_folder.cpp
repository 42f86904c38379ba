/*
 * Finds the folder for pictures and saves each picture there under a name not yet in use. The
 * folder comes from the user's dirs file, then from Pictures in the home folder, then falls back
 * to the current one. Saving encodes the picture, writes it to a hidden temporary file in the same
 * folder, and hard-links that file to the first free name. The temporary name is removed whether
 * or not a link was made.
 */
#include "platform/device/picture_folder.h"

#include "platform/device/png.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace device {

namespace {

// The dirs file is small; anything larger is not one.
constexpr std::streamsize MAX_USER_DIRS = 64 * 1024;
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

// At most the first MAX_USER_DIRS bytes are kept. A file that cannot be opened gives an empty
// text, since gcount() is then 0.
std::string readSmallFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(size_t(MAX_USER_DIRS), '\0');
  in.read(text.data(), MAX_USER_DIRS);
  text.resize(size_t(in.gcount()));
  return text;
}

} // namespace

// With home "/home/u", the line XDG_PICTURES_DIR="$HOME/Shots/" gives "/home/u/Shots", while
// "$HOME/" trims down to the home folder and so gives an empty result.
std::string picturesDirIn(std::string_view userDirs, const std::string &home) {
  const std::string_view key = "XDG_PICTURES_DIR=\"";
  std::string found;
  size_t start = 0;
  while (start < userDirs.size()) {
    size_t end = userDirs.find('\n', start);
    std::string_view line = userDirs.substr(start, end == std::string_view::npos
                                                       ? std::string_view::npos
                                                       : end - start);
    // Moved on before the checks below, so that each continue goes to the next line instead of
    // looping on this one.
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
  // Stopping at one character keeps the root folder "/" from becoming empty.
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
        picturesDirIn(readSmallFile(config + "/user-dirs.dirs"), home);
    // An empty dir is no folder to isFolder(), so a missing file or entry falls through to the
    // next choice.
    if (isFolder(dir))
      return dir;
  }
  if (!home.empty() && isFolder(home + "/Pictures"))
    return home + "/Pictures";
  return ".";
}

namespace {

// Writes bytes to a file made here and now (never one that was there, nor
// through a link); on failure that file is gone again.
bool writeNewFile(const std::string &path, const std::string &bytes,
                  std::string &error) {
  int fd = open(path.c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      // The reason is taken before close() and unlink(), which may change errno.
      error = std::strerror(n < 0 ? errno : EIO);
      close(fd);
      unlink(path.c_str());
      return false;
    }
    done += size_t(n);
  }
  if (close(fd) != 0) {
    error = std::strerror(errno);
    unlink(path.c_str());
    return false;
  }
  return true;
}

} // namespace

std::string saveNewPng(const Surface &surface, const std::string &folder,
                       const std::string &stem, std::string &error) {
  // It sits in the target folder because link() cannot cross file systems; the process id keeps
  // two running processes from sharing the name.
  std::string aside =
      folder + "/." + stem + "." + std::to_string(getpid()) + ".partial.png";
  std::string bytes;
  if (!encodePng(surface, bytes)) {
    error = "cannot make the picture";
    return {};
  }
  if (!writeNewFile(aside, bytes, error))
    return {};
  // For the stem "shot" the names tried are shot.png, shot-2.png, shot-3.png and so on up to
  // shot-1000.png.
  for (int n = 1; n <= MAX_TRIES; ++n) {
    std::string path =
        folder + "/" + stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
    // link() never replaces: it fails when the name is taken.
    if (link(aside.c_str(), path.c_str()) == 0) {
      // Both names refer to the same file by now, so dropping this one leaves the picture in
      // place.
      unlink(aside.c_str());
      return path;
    }
    // Only a taken name is worth another try; other reasons, such as a file system without hard
    // links, would meet the next name as well.
    if (errno != EEXIST) {
      error = std::strerror(errno);
      break;
    }
  }
  if (error.empty())
    error = "every name is taken";
  unlink(aside.c_str());
  return {};
}

} // namespace device
