#include "platform/base/pending_file.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace device::base {

namespace {

// ".<name>.<pid>.<n>.tmp" beside the target: hidden, and no name that a
// reader of the folder takes for one of its files.
std::string temporaryBeside(const std::string &target) {
  static std::atomic<unsigned> counter{0};
  size_t slash = target.rfind('/');
  std::string folder =
      slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string name =
      slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + name.substr(0, 64) + "." + std::to_string(getpid()) +
         "." + std::to_string(counter++) + ".tmp";
}

} // namespace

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

PendingFile::PendingFile(int folder, const std::string &target, mode_t mode)
    : folder_(folder) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporaryBeside(target);
    fd_ = openat(folder_, name.c_str(),
                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      temporary_ = name;
      return;
    }
    if (errno != EEXIST)
      break;
  }
  error_ = errno;
}

PendingFile::~PendingFile() {
  if (fd_ >= 0)
    close(fd_);
  if (!temporary_.empty() && !placed_)
    unlinkat(folder_, temporary_.c_str(), 0);
}

bool PendingFile::fail() {
  error_ = errno;
  return false;
}

bool PendingFile::keepAttributesOf(const struct stat &replaced) {
  if (fd_ < 0)
    return false;
  if (fchmod(fd_, replaced.st_mode & 0777) != 0)
    return fail();
  // Root replacing another user's file gives it back to that user; for
  // anyone else the file is their own already.
  if (geteuid() == 0 && fchown(fd_, replaced.st_uid, replaced.st_gid) != 0)
    return fail();
  return true;
}

bool PendingFile::write(std::string_view bytes, Durability durability) {
  if (fd_ < 0)
    return false;
  if (!writeAll(fd_, bytes))
    return fail();
  if (durability == Durability::Durable && fsync(fd_) != 0)
    return fail();
  int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0)
    return fail();
  written_ = true;
  return true;
}

bool PendingFile::placeAsNew(const std::string &name) {
  if (!written_ || placed_)
    return false;
#ifdef RENAME_NOREPLACE
  if (renameat2(folder_, temporary_.c_str(), folder_, name.c_str(),
                RENAME_NOREPLACE) == 0) {
    placed_ = true;
    return true;
  }
#else
  // A C library without renameat2 (the browser edition's) links.
  errno = ENOSYS;
#endif
  // A file system that cannot rename so: a link never replaces either.
  if (errno != EINVAL && errno != ENOSYS)
    return fail();
  if (linkat(folder_, temporary_.c_str(), folder_, name.c_str(), 0) != 0)
    return fail();
  unlinkat(folder_, temporary_.c_str(), 0);
  placed_ = true;
  return true;
}

bool PendingFile::placeOver(const std::string &name) {
  if (!written_ || placed_)
    return false;
  if (renameat(folder_, temporary_.c_str(), folder_, name.c_str()) != 0)
    return fail();
  placed_ = true;
  return true;
}

} // namespace device::base
