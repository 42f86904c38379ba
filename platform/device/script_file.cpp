#include "platform/device/script_file.h"

#include "platform/device/quote.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace device {

namespace {

const char *kindOf(mode_t mode) {
  if (S_ISDIR(mode))
    return "a directory";
  if (S_ISFIFO(mode))
    return "a FIFO";
  if (S_ISCHR(mode))
    return "a character device";
  if (S_ISBLK(mode))
    return "a block device";
  if (S_ISSOCK(mode))
    return "a socket";
  return "not a regular file";
}

} // namespace

bool readScriptFile(const std::string &path, std::string &text,
                    std::string &error) {
  const std::string name = quoted(path);
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
  // writer. What the descriptor is, fstat says before anything is read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + name + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    error = "cannot read " + name + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = name + " is " + kindOf(st.st_mode) + ", not a script file";
    ::close(fd);
    return false;
  }
  const std::string tooLarge = name + " is larger than the 16 MiB (" +
                               std::to_string(MAX_SCRIPT_BYTES) +
                               " bytes) a script may have";
  if (st.st_size > off_t(MAX_SCRIPT_BYTES)) {
    error = tooLarge;
    ::close(fd);
    return false;
  }
  // Read to the end, whatever the size said (a file that grows, a file of
  // /proc that says 0), but never past the cap.
  std::string content;
  content.resize(size_t(st.st_size) + 1);
  size_t used = 0;
  for (;;) {
    if (used == content.size()) {
      if (content.size() > MAX_SCRIPT_BYTES) {
        error = tooLarge;
        ::close(fd);
        return false;
      }
      content.resize(std::min(content.size() * 2 + 4096, MAX_SCRIPT_BYTES + 1));
    }
    ssize_t n = ::read(fd, content.data() + used, content.size() - used);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      error = "cannot read " + name + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0)
      break;
    used += size_t(n);
  }
  ::close(fd);
  content.resize(used);
  text = std::move(content);
  return true;
}

} // namespace device
