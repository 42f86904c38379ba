#include "platform/device/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace device {

bool writeOutputFile(const std::string &path, std::string_view bytes,
                     std::string &error) {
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
  const char *p = bytes.data();
  size_t left = bytes.size();
  int failure = 0;
  while (left > 0 && !failure) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      failure = n < 0 ? errno : EIO;
    else {
      p += n;
      left -= size_t(n);
    }
  }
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
