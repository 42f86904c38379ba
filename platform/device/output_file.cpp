#include "platform/device/output_file.h"

#include "platform/device/quiet_pipe.h"
#include "platform/device/quote.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace device {

namespace {

std::string cannotWrite(const std::string &path, const std::string &reason) {
  return "cannot write " + quoted(path) + ": " + reason;
}

// Every byte, through short writes and interrupted ones.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0)
        errno = EIO;
      return false;
    }
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

// A device or a FIFO: written in place. The open does not wait (a FIFO
// without a reader fails with ENXIO instead), the writes do, so that a
// reader that is slower than us still gets everything.
bool writeInPlace(const std::string &path, const struct stat &expected,
                  std::string_view bytes, std::string &error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = cannotWrite(path, errno == ENXIO && S_ISFIFO(expected.st_mode)
                                  ? "nobody reads that pipe"
                                  : std::strerror(errno));
    return false;
  }
  struct stat opened;
  bool same = fstat(fd, &opened) == 0 && opened.st_ino == expected.st_ino &&
              opened.st_dev == expected.st_dev;
  int flags = fcntl(fd, F_GETFL);
  if (!same || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    error = cannotWrite(path, same ? std::strerror(errno)
                                   : "it changed while it was being opened");
    ::close(fd);
    return false;
  }
  bool written;
  {
    QuietPipe quiet;
    written = writeAll(fd, bytes);
  }
  int writeError = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    writeError = errno;
  }
  if (!written)
    error = cannotWrite(path, std::strerror(writeError));
  return written;
}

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

// A new file beside `target`, made by us alone (O_EXCL), with the mode a
// new file gets under the umask; -1 with errno on failure.
int makeTemporary(const std::string &target, std::string &name) {
  static unsigned counter = 0;
  std::string stem = folderOf(target) + "/." + nameOf(target).substr(0, 64) +
                     "." + std::to_string(getpid()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = stem + std::to_string(counter++) + ".tmp";
    int fd = ::open(name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

// A new path, or a regular file (`existing`), replaced whole by a rename.
// `shown` is the path the user gave, for the message.
bool replaceWhole(const std::string &shown, const std::string &target,
                  const struct stat *existing, std::string_view bytes,
                  std::string &error) {
  // Replacing a file needs only the folder's permission; a file that may
  // not be written stays refused, as a plain write would refuse it.
  if (existing && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    error = cannotWrite(shown, std::strerror(errno));
    return false;
  }
  std::string temporary;
  int fd = makeTemporary(target, temporary);
  if (fd < 0) {
    bool noFolder = errno == ENOENT || errno == ENOTDIR;
    error = cannotWrite(shown, std::string(noFolder ? ""
                                                    : "cannot create a file "
                                                      "in its folder: ") +
                                   std::strerror(errno));
    return false;
  }
  bool ok = true;
  if (existing) {
    ok = fchmod(fd, existing->st_mode & 0777) == 0;
    // Root replacing another user's file gives it back to that user; for
    // anyone else the file is their own already, or this fails harmlessly.
    if (ok && geteuid() == 0 &&
        fchown(fd, existing->st_uid, existing->st_gid) != 0)
      ok = false;
  }
  ok = ok && writeAll(fd, bytes);
  int failure = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    error = cannotWrite(shown, std::strerror(failure));
  }
  return ok;
}

// What stands at `path` (a link followed), written by its rule.
bool writeExisting(const std::string &path, const struct stat &st, bool viaLink,
                   std::string_view bytes, std::string &error) {
  if (S_ISDIR(st.st_mode)) {
    error = cannotWrite(path, "it is a directory");
    return false;
  }
  if (S_ISSOCK(st.st_mode)) {
    error = cannotWrite(path, "it is a socket");
    return false;
  }
  if (!S_ISREG(st.st_mode))
    return writeInPlace(path, st, bytes, error);
  if (!viaLink)
    return replaceWhole(path, path, &st, bytes, error);
  // The file a link points at is replaced where it is, the link kept.
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) {
    error = cannotWrite(path, std::strerror(errno));
    return false;
  }
  return replaceWhole(path, resolved, &st, bytes, error);
}

} // namespace

bool writeOutputFile(const std::string &path, std::string_view bytes,
                     std::string &error) {
  if (path.empty()) {
    error = "cannot write a file without a name";
    return false;
  }
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      error = cannotWrite(path, std::strerror(errno));
      return false;
    }
    if (path.back() == '/') {
      error = cannotWrite(path, "it names a folder");
      return false;
    }
    return replaceWhole(path, path, nullptr, bytes, error);
  }
  if (!S_ISLNK(st.st_mode))
    return writeExisting(path, st, false, bytes, error);
  if (stat(path.c_str(), &st) != 0) {
    error =
        cannotWrite(path, errno == ENOENT ? "it is a link to nothing"
                                          : std::string(std::strerror(errno)));
    return false;
  }
  return writeExisting(path, st, true, bytes, error);
}

} // namespace device
