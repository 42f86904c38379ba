#include "platform/base/output_stream.h"

#include "platform/base/quiet_pipe.h"
#include "platform/base/quote.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace device::base {

OutputStream::~OutputStream() {
  std::string error;
  if (!close(error))
    std::fprintf(stderr, "device: %s\n", error.c_str());
}

std::string OutputStream::failure(int error) const {
  int reason = failedWith_ ? failedWith_ : error ? error : EIO;
  return "cannot write " + quoted(path_) + ": " + std::strerror(reason);
}

ssize_t OutputStream::writeOut(void *stream, const char *data, size_t size) {
  auto *out = static_cast<OutputStream *>(stream);
  QuietPipe quiet;
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(out->fd_, data + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (!out->failedWith_)
        out->failedWith_ = n < 0 ? errno : EIO;
      return -1;
    }
    done += size_t(n);
  }
  return ssize_t(size);
}

int OutputStream::closeOut(void *stream) {
  auto *out = static_cast<OutputStream *>(stream);
  int result = ::close(out->fd_);
  if (result != 0 && !out->failedWith_)
    out->failedWith_ = errno;
  out->fd_ = -1;
  return result;
}

void OutputStream::hold(const std::string &path) {
  std::string ignored;
  close(ignored);
  path_ = path;
  held_ = true;
}

bool OutputStream::openHeld(std::string &error) {
  if (!held_) {
    error = "cannot write " + quoted(path_) + ": it is not held";
    return false;
  }
  std::string kept = std::move(kept_);
  std::string path = path_;
  drop();
  return open(path, error) && write(kept, error);
}

void OutputStream::drop() {
  held_ = false;
  kept_.clear();
  kept_.shrink_to_fit();
}

bool OutputStream::open(const std::string &path, std::string &error) {
  std::string ignored;
  close(ignored);
  path_ = path;
  failedWith_ = 0;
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
  cookie_io_functions_t functions{};
  functions.write = writeOut;
  functions.close = closeOut;
  fd_ = fd;
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0 ||
      !(file_ = fopencookie(this, "w", functions))) {
    error = failure(errno);
    ::close(fd);
    fd_ = -1;
    return false;
  }
  return true;
}

bool OutputStream::write(std::string_view text, std::string &error) {
  if (held_) {
    kept_ += text;
    return true;
  }
  if (!file_) {
    error = "cannot write " + quoted(path_) + ": it is not open";
    return false;
  }
  // An earlier failed flush (by exit or a caller's fflush) counts too.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
      std::ferror(file_) || failedWith_) {
    error = failure(errno);
    return false;
  }
  return true;
}

bool OutputStream::flush(std::string &error) {
  if (held_)
    return true; // nothing has gone out yet
  if (!file_) {
    error = "cannot write " + quoted(path_) + ": it is not open";
    return false;
  }
  errno = 0;
  if (std::fflush(file_) != 0 || failedWith_) {
    error = failure(errno);
    return false;
  }
  return true;
}

bool OutputStream::close(std::string &error) {
  drop();
  if (!file_)
    return true;
  bool failed = std::ferror(file_) != 0;
  errno = 0;
  int flushed = std::fflush(file_);
  int flushError = errno;
  int closed = std::fclose(file_);
  int closeError = errno;
  file_ = nullptr;
  if (flushed != 0 || closed != 0 || failed || failedWith_) {
    error = failure(flushed != 0 ? flushError : closeError);
    return false;
  }
  return true;
}

} // namespace device::base
