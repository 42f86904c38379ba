#include "platform/device/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace device {

namespace {

// Writes all of bytes to fd; 0, or the reason it could not.
int writeAll(int fd, std::string_view bytes) {
  const char *p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return n < 0 ? errno : EIO;
    p += n;
    left -= size_t(n);
  }
  return 0;
}

} // namespace

bool writeOutputFile(const std::string &path, std::string_view bytes,
                     std::string &error) {
  // A device or a pipe at the path is written to, never replaced by a file.
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    int failure = fd < 0 ? errno : writeAll(fd, bytes);
    if (fd >= 0 && ::close(fd) != 0 && !failure)
      failure = errno;
    if (failure)
      error = std::strerror(failure);
    return failure == 0;
  }
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private; an output is as readable as any other.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  int failure = writeAll(fd, bytes);
  if (!failure && fsync(fd) != 0)
    failure = errno;
  if (::close(fd) != 0 && !failure)
    failure = errno;
  if (!failure && std::rename(temp.c_str(), path.c_str()) != 0)
    failure = errno;
  if (failure) {
    ::unlink(temp.c_str());
    error = std::strerror(failure);
    return false;
  }
  return true;
}

} // namespace device
