#include "platform/base/regular_file.h"

#include "platform/base/termination_signal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace device::base {

namespace {

ReadOutcome failed(ReadFault fault, std::string reason) {
  ReadOutcome outcome;
  outcome.fault = fault;
  outcome.reason = std::move(reason);
  return outcome;
}

// An interrupted call is made again, unless the program was asked to end.
bool interruptedToEnd(int error) {
  return error == EINTR && terminationPending();
}

const std::string INTERRUPTED = "interrupted by a request to end";

} // namespace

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
  if (S_ISLNK(mode))
    return "a symbolic link";
  return "not a regular file";
}

int openRegularFile(const std::string &path, const ReadRules &rules,
                    ReadOutcome &outcome, off_t &size) {
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (!rules.followLinks)
    flags |= O_NOFOLLOW;
  int fd;
  while ((fd = openat(rules.folder, path.c_str(), flags)) < 0 &&
         errno == EINTR && !terminationPending()) {
  }
  if (fd < 0) {
    int error = errno;
    if (interruptedToEnd(error)) {
      outcome = failed(ReadFault::Interrupted, INTERRUPTED);
    } else if (error == ELOOP && !rules.followLinks) {
      outcome = failed(ReadFault::Kind, "it is a symbolic link");
      outcome.kind = S_IFLNK;
    } else {
      outcome = failed(ReadFault::Open, std::strerror(error));
    }
    return -1;
  }
  struct stat st {};
  int status = 0;
  if (fstat(fd, &st) != 0) {
    outcome = failed(ReadFault::Open, std::strerror(errno));
  } else if (!S_ISREG(st.st_mode)) {
    outcome =
        failed(ReadFault::Kind, std::string("it is ") + kindOf(st.st_mode));
  } else if (rules.ownOnly && st.st_uid != getuid()) {
    outcome = failed(ReadFault::Owner, "it belongs to another user");
  } else if (st.st_size > off_t(rules.most)) {
    outcome =
        failed(ReadFault::Size,
               "it is larger than " + std::to_string(rules.most) + " bytes");
  } else if ((status = fcntl(fd, F_GETFL)) < 0 ||
             fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    outcome = failed(ReadFault::Open, std::strerror(errno));
  } else {
    outcome = ReadOutcome();
  }
  outcome.kind = st.st_mode & S_IFMT;
  if (!outcome.ok()) {
    close(fd);
    return -1;
  }
  size = st.st_size;
  return fd;
}

ReadOutcome readRegularFile(const std::string &path, const ReadRules &rules,
                            std::string &text) {
  ReadOutcome outcome;
  off_t size = 0;
  int fd = openRegularFile(path, rules, outcome, size);
  if (fd < 0)
    return outcome;
  std::string content;
  content.resize(size_t(size) + 1);
  size_t used = 0;
  for (;;) {
    if (used == content.size()) {
      if (content.size() > rules.most) {
        outcome =
            failed(ReadFault::Size, "it is larger than " +
                                        std::to_string(rules.most) + " bytes");
        break;
      }
      content.resize(std::min(content.size() * 2 + 4096, rules.most + 1));
    }
    ssize_t n = read(fd, content.data() + used, content.size() - used);
    if (n < 0 && errno == EINTR && !terminationPending())
      continue;
    if (n < 0) {
      outcome = interruptedToEnd(errno)
                    ? failed(ReadFault::Interrupted, INTERRUPTED)
                    : failed(ReadFault::Read, std::strerror(errno));
      break;
    }
    if (n == 0)
      break;
    used += size_t(n);
  }
  close(fd);
  outcome.kind = S_IFREG;
  if (outcome.ok()) {
    content.resize(used);
    text = std::move(content);
  }
  return outcome;
}

} // namespace device::base
