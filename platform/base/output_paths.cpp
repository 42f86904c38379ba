#include "platform/base/output_paths.h"

#include "platform/base/quote.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace device::base {

namespace {

bool refuse(const std::string &path, const std::string &reason,
            std::string &error) {
  error = "cannot write " + quoted(path) + ": " + reason;
  return false;
}

// The folder exists and this user may make a file in it (a read-only file
// system says so here too). `shown` is the output's path, for the message.
bool takesNewFile(const std::string &shown, const std::string &folder,
                  std::string &error) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0)
    return refuse(shown, std::strerror(errno), error);
  if (!S_ISDIR(st.st_mode))
    return refuse(shown, std::strerror(ENOTDIR), error);
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return refuse(shown, std::strerror(errno), error);
  return true;
}

} // namespace

std::string folderOf(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool checkOutputPath(const std::string &path, bool replacedWhole,
                     std::string &error) {
  if (path.empty())
    return refuse(path, "a file needs a name", error);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT)
      return refuse(path, std::strerror(errno), error);
    if (path.back() == '/')
      return refuse(path, "it names a folder", error);
    return takesNewFile(path, folderOf(path), error);
  }
  std::string file = path; // the file itself, a link followed
  if (S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (stat(path.c_str(), &st) != 0)
      return refuse(path,
                    errno == ENOENT ? "it is a link to nothing"
                                    : std::string(std::strerror(errno)),
                    error);
    if (!realpath(path.c_str(), resolved))
      return refuse(path, std::strerror(errno), error);
    file = resolved;
  }
  if (S_ISDIR(st.st_mode))
    return refuse(path, "it is a directory", error);
  if (S_ISSOCK(st.st_mode))
    return refuse(path, "it is a socket", error);
  if (!S_ISREG(st.st_mode))
    return true; // a device or a FIFO, written in place
  if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
    return refuse(path, std::strerror(errno), error);
  return !replacedWhole || takesNewFile(path, folderOf(file), error);
}

bool identifyFile(const std::string &path, FileIdentity &out) {
  struct stat st;
  // A link to nothing is a file of its own: nothing writes through it.
  if (stat(path.c_str(), &st) == 0 || lstat(path.c_str(), &st) == 0) {
    out = FileIdentity{st.st_dev, st.st_ino, ""};
    return true;
  }
  std::string name = nameOf(path);
  if (name.empty() || stat(folderOf(path).c_str(), &st) != 0 ||
      !S_ISDIR(st.st_mode))
    return false;
  out = FileIdentity{st.st_dev, st.st_ino, name};
  return true;
}

} // namespace device::base
