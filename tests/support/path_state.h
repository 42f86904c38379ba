// What stands at a path, taken before and after an output is written, so
// that a test can show that a failed write left it as it was: the same
// inode, the same kind, the same device number or link target, the same
// content, and nothing new beside it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <thread>

namespace testsupport {

struct PathState {
  bool exists = false;
  mode_t mode = 0; // kind and permissions, as lstat gives them
  ino_t inode = 0;
  dev_t device = 0;       // the node's own number (st_rdev) for a device
  std::string linkTarget; // for a symbolic link
  std::string content;    // for a regular file

  bool operator==(const PathState &) const = default;
};
PathState stateOf(const std::string &path);
std::ostream &operator<<(std::ostream &out, const PathState &state);

// When the file at `path` (a link followed) was last modified, in
// nanoseconds since the epoch; -1 when nothing is there.
int64_t modifiedAt(const std::string &path);
// Sets it to a time long past, so that any write shows in modifiedAt.
bool ageFile(const std::string &path);

// The names in a folder, "." and ".." left out.
std::set<std::string> namesIn(const std::string &folder);

std::string readWhole(const std::string &path);
bool writeWhole(const std::string &path, const std::string &bytes);

// A fresh folder under the test's temporary directory that others may
// enter (0755, for the runs as another user), removed at the end with
// everything in it.
class ScratchFolder {
public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;

  const std::string &path() const { return path_; }
  std::string operator/(const std::string &name) const {
    return path_ + "/" + name;
  }

private:
  std::string path_;
};

// A node that fails every write as a full disk does (the system's "full"
// device): one made in `folder` when we may make device nodes, so that a
// fault that removes what stands at the path cannot take the system's own;
// else /dev/full itself, which an ordinary user cannot remove.
std::string fullDeviceIn(const std::string &folder);

// A full disk under a regular file, while it stands: the file size limit,
// with SIGXFSZ ignored, makes a write past `bytes` fail (EFBIG) as one on a
// full disk does (ENOSPC). Programs started meanwhile inherit both.
class FullDisk {
public:
  explicit FullDisk(rlim_t bytes);
  ~FullDisk();
  FullDisk(const FullDisk &) = delete;
  FullDisk &operator=(const FullDisk &) = delete;

private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

// A reader of a FIFO that takes one byte and goes, so that the writer finds
// the pipe without a reader in the middle of its writes (it must be there
// when the writer opens the FIFO, and a writer of its own keeps it from
// seeing the end before the writer has begun).
class ReaderThatLeaves {
public:
  explicit ReaderThatLeaves(const std::string &fifo);
  ~ReaderThatLeaves();
  ReaderThatLeaves(const ReaderThatLeaves &) = delete;
  ReaderThatLeaves &operator=(const ReaderThatLeaves &) = delete;

private:
  int reader_ = -1;
  int keeper_ = -1;
  std::thread thread_;
};

// Runs `work` in a child process without root's power over permissions
// (as user and group 65534 when we are root) and gives its exit status;
// -1 when the child could not drop root. What `work` writes to `report`
// comes back in `report`.
int runUnprivileged(const std::function<int(std::string &report)> &work,
                    std::string &report);

} // namespace testsupport
