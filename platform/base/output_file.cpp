#include "platform/base/output_file.h"

#include "platform/base/pending_file.h"
#include "platform/base/quiet_pipe.h"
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

std::string cannotWrite(const std::string &path, const std::string &reason) {
  return "cannot write " + quoted(path) + ": " + reason;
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

// A new path, or a regular file (`existing`), replaced whole. `shown` is
// the path the user gave, for the message.
bool replaceWhole(const std::string &shown, const std::string &target,
                  const struct stat *existing, std::string_view bytes,
                  std::string &error) {
  // Replacing a file needs only the folder's permission; a file that may
  // not be written stays refused, as a plain write would refuse it.
  if (existing && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    error = cannotWrite(shown, std::strerror(errno));
    return false;
  }
  PendingFile file(AT_FDCWD, target, 0666);
  if (!file.ready()) {
    bool noFolder = file.error() == ENOENT || file.error() == ENOTDIR;
    error = cannotWrite(shown, std::string(noFolder ? ""
                                                    : "cannot create a file "
                                                      "in its folder: ") +
                                   std::strerror(file.error()));
    return false;
  }
  // A new path stays new: a file that appeared there since it was looked
  // at is someone else's, and is left alone.
  bool ok = (!existing || file.keepAttributesOf(*existing)) &&
            file.write(bytes, PendingFile::Durability::Durable) &&
            (existing ? file.placeOver(target) : file.placeAsNew(target));
  if (!ok)
    error = cannotWrite(shown, !existing && file.error() == EEXIST
                                   ? "a file appeared there while it was "
                                     "being written"
                                   : std::strerror(file.error()));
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

} // namespace device::base
