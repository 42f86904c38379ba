#include "platform/device/output_stream.h"

#include "platform/device/quote.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace device {

OutputStream::~OutputStream() {
  std::string error;
  if (!close(error))
    std::fprintf(stderr, "device: %s\n", error.c_str());
}

std::string OutputStream::failure(int error) const {
  return "cannot write " + quoted(path_) + ": " + std::strerror(error);
}

bool OutputStream::open(const std::string &path, std::string &error) {
  std::string ignored;
  close(ignored);
  path_ = path;
  // Without O_NONBLOCK, opening a FIFO waits for a reader, for ever if
  // none comes; with it the open fails at once (ENXIO) and the writes,
  // made blocking again, wait for a slow reader as they should.
  int fd = ::open(
      path.c_str(),
      O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    int reason = errno;
    struct stat st;
    if (reason == ENXIO && stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
      error = "cannot write " + quoted(path) + ": nobody reads that pipe";
    else
      error = failure(reason);
    return false;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0 ||
      !(file_ = fdopen(fd, "w"))) {
    error = failure(errno);
    ::close(fd);
    return false;
  }
  return true;
}

bool OutputStream::write(std::string_view text, std::string &error) {
  if (!file_) {
    error = "cannot write " + quoted(path_) + ": it is not open";
    return false;
  }
  // An earlier failed flush (by exit or a caller's fflush) counts too.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
      std::ferror(file_)) {
    error = failure(errno ? errno : EIO);
    return false;
  }
  return true;
}

bool OutputStream::close(std::string &error) {
  if (!file_)
    return true;
  bool failed = std::ferror(file_) != 0;
  errno = 0;
  int flushed = std::fflush(file_);
  int flushError = errno;
  int closed = std::fclose(file_);
  int closeError = errno;
  file_ = nullptr;
  if (flushed != 0 || closed != 0 || failed) {
    int reason = flushed != 0 ? flushError : closed != 0 ? closeError : EIO;
    error = failure(reason ? reason : EIO);
    return false;
  }
  return true;
}

} // namespace device
