/*
 * Records what stands at a path, makes the scratch places tests write to, and stages writes that
 * fail. stateOf and namesIn are meant to be called before and after a write and their results
 * compared. The classes hold a condition from constructor to destructor: a folder, a FIFO's
 * reader, a lowered size limit. runUnprivileged forks, so its work runs on a copy of the test's
 * memory, and just the exit status and report text come back.
 */
#include "tests/support/path_state.h"

#include <csignal>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace testsupport {

PathState stateOf(const std::string &path) {
  PathState s;
  struct stat st;
  // lstat, not stat, so a link is described itself rather than what it points to. Any failure, not
  // just a missing path, gives the default state.
  if (lstat(path.c_str(), &st) != 0)
    return s;
  s.exists = true;
  s.mode = st.st_mode;
  s.inode = st.st_ino;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
    s.device = st.st_rdev;
  if (S_ISLNK(st.st_mode)) {
    std::vector<char> buffer(4096);
    // readlink adds no terminating null, so the count it returns sets the length; a target beyond
    // 4096 bytes is cut.
    ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    if (n > 0)
      s.linkTarget.assign(buffer.data(), size_t(n));
  }
  if (S_ISREG(st.st_mode))
    s.content = readWhole(path);
  return s;
}

std::ostream &operator<<(std::ostream &out, const PathState &s) {
  if (!s.exists)
    return out << "(nothing)";
  out << "mode " << std::oct << s.mode << std::dec << ", inode " << s.inode;
  if (s.device)
    out << ", device " << s.device;
  if (!s.linkTarget.empty())
    out << ", link to " << s.linkTarget;
  if (S_ISREG(s.mode))
    out << ", " << s.content.size() << " bytes";
  return out;
}

int64_t modifiedAt(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return -1;
  return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool ageFile(const std::string &path) {
  // 1 January 2001, 00:00:00 UTC.
  const timespec times[2] = {{978307200, 0}, {978307200, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::set<std::string> namesIn(const std::string &folder) {
  std::set<std::string> names;
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..")
        names.insert(name);
    }
    closedir(d);
  }
  return names;
}

std::string readWhole(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool writeWhole(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closing flushes the buffer, so a write that fails that late still shows in the stream's state.
  out.close();
  return static_cast<bool>(out);
}

ScratchFolder::ScratchFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "orvalis-out-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data())) {
    path_ = buffer.data();
    chmod(path_.c_str(), 0755);
  }
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty())
    return;
  // Folders a test made read-only must open again to be emptied.
  std::error_code ignored;
  // The iterator enters a folder when it advances, after the body has opened that folder's mode.
  // Links are skipped because chmod would follow them out of the scratch folder.
  for (auto &entry : std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::none, ignored))
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
      chmod(entry.path().c_str(), 0755);
  std::filesystem::remove_all(path_, ignored);
}

std::string fullDeviceIn(const std::string &folder) {
  std::string node = folder + "/full";
  if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0)
    return node;
  return "/dev/full";
}

ReaderThatLeaves::ReaderThatLeaves(const std::string &fifo) {
  reader_ = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  // This open would block without a reader, so the non-blocking one above comes first. Blocking
  // mode then returns, so that the thread waits for its byte.
  keeper_ = open(fifo.c_str(), O_WRONLY);
  fcntl(reader_, F_SETFL, fcntl(reader_, F_GETFL) & ~O_NONBLOCK);
  thread_ = std::thread([fd = reader_] {
    char byte;
    while (read(fd, &byte, 1) < 0 && errno == EINTR) {
    }
    close(fd);
  });
}

ReaderThatLeaves::~ReaderThatLeaves() {
  // Returns once a byte has been read: keeper_ still holds a write end, so the read sees no end of
  // file before that.
  thread_.join();
  close(keeper_);
}

int runUnprivileged(const std::function<int(std::string &report)> &work,
                    std::string &report) {
  int channel[2];
  if (pipe(channel) != 0)
    return -1;
  pid_t pid = fork();
  if (pid < 0)
    return -1;
  if (pid == 0) {
    close(channel[0]);
    // Groups go before the user, since after setuid the process may no longer change them. Status
    // 255 is kept for a failure here, so `work` must not return it.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 ||
                           setuid(65534) != 0))
      _exit(255);
    std::string text;
    int status = work(text);
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = write(channel[1], text.data() + done, text.size() - done);
      if (n <= 0)
        break;
      done += size_t(n);
    }
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    _exit(status);
  }
  // While the parent held this end open, its read loop would never see the end of the report.
  close(channel[1]);
  report.clear();
  char buffer[4096];
  ssize_t n;
  // Drained before waitpid: a report larger than the pipe holds would leave the child stuck in
  // write and the parent waiting for it.
  while ((n = read(channel[0], buffer, sizeof buffer)) > 0)
    report.append(buffer, size_t(n));
  close(channel[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255)
    return -1;
  return WEXITSTATUS(status);
}

FullDisk::FullDisk(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &saved_);
  oldHandler_ = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved_;
  // The hard limit stays as it was, so the destructor can raise the soft one again without
  // privilege.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FullDisk::~FullDisk() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  signal(SIGXFSZ, oldHandler_);
}

} // namespace testsupport
