// The whole-file writer: what it does to each kind of thing that can stand
// at the path, when the write succeeds and when it fails.
#include "platform/base/output_file.h"
#include "tests/support/path_state.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace {

using testsupport::FullDisk;
using testsupport::namesIn;
using testsupport::PathState;
using testsupport::readWhole;
using testsupport::ScratchFolder;
using testsupport::stateOf;
using testsupport::writeWhole;

// Larger than a pipe holds (64 KiB), so that a FIFO's reader must drain it
// while the writer still writes.
std::string bytesOf(size_t size, char seed) {
  std::string bytes(size, '\0');
  // The i / 251 term shifts the pattern a little every 251 bytes, because i * 7 alone repeats
  // every 256. With seed 'a' (97), byte 251 is 97 + 1757 + 1, which wraps to 63, where the plain
  // pattern would give 62. A block that is lost, doubled or moved by a multiple of 256 therefore
  // shows up in a comparison.
  for (size_t i = 0; i < size; ++i)
    bytes[i] = char(seed + char(i * 7 + i / 251));
  return bytes;
}

// The length matters in three ways: it exceeds the FullDisk limit of 1000, overfills a pipe, and
// is shorter than the 300000-byte file that one success case replaces.
const std::string NEW_BYTES = bytesOf(200000, 'a');
// Differs from NEW_BYTES in both length and seed, so old content cannot be mistaken for new.
const std::string OLD_BYTES = bytesOf(300, 'Z');

// The mask can be read only by setting it, so it is cleared and put back at once. It belongs to
// the whole process: a file made by another thread between the two calls would get unmasked
// permissions, so call this while no other thread is creating files.
mode_t currentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// A socket bound at the path, open until the fixture ends.
struct BoundSocket {
  int fd = -1;
  explicit BoundSocket(const std::string &path) {
    fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    // The address starts zeroed and the copy stops one byte short of sun_path, so the name stays
    // terminated. A path too long for that field would be cut, and the socket bound at the
    // shortened name.
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Binding is what creates the node at the path. ADD_FAILURE is used because the fatal ASSERT
    // macros return from the function, which a constructor does not allow.
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
      ADD_FAILURE() << "cannot bind " << path;
  }
  // Closing releases the descriptor but does not unlink the node, which stays at the path.
  ~BoundSocket() { close(fd); }
};

// One row of the failure table. setUp gets a fresh folder for its row, and its result is both the
// path written and the path quoted in the expected message.
struct Failure {
  const char *name;
  // Makes what stands at the path; returns the path to write.
  std::function<std::string(const ScratchFolder &)> setUp;
  const char *reason; // part of the message after the file's name
  // When true, a FullDisk stands around the write call; rows that omit it write without one.
  bool fullDisk = false;
};

TEST(OutputFileTest, AFailedWriteLeavesWhatStoodAtThePathAsItWas) {
  const Failure cases[] = {
      {"a device node that fails its writes",
       [](const ScratchFolder &f) {
         return testsupport::fullDeviceIn(f.path());
       },
       "No space left on device"},
      {"a link to that device node",
       [](const ScratchFolder &f) {
         symlink(testsupport::fullDeviceIn(f.path()).c_str(),
                 (f / "link").c_str());
         return f / "link";
       },
       "No space left on device"},
      {"a FIFO that nobody reads",
       [](const ScratchFolder &f) {
         // No reader is opened, so a plain blocking open for writing would wait here forever. The
         // row passes only if the writer returns with an error.
         mkfifo((f / "fifo").c_str(), 0644);
         return f / "fifo";
       },
       "nobody reads that pipe"},
      {"a folder",
       [](const ScratchFolder &f) {
         mkdir((f / "folder").c_str(), 0755);
         return f / "folder";
       },
       "it is a directory"},
      {"a socket", [](const ScratchFolder &f) { return f / "socket"; },
       "it is a socket"},
      {"a link to nothing",
       [](const ScratchFolder &f) {
         // A link's target is resolved from the link's own folder, and nothing named "nowhere" is
         // made there.
         symlink("nowhere", (f / "dangling").c_str());
         return f / "dangling";
       },
       "it is a link to nothing"},
      {"a file in a folder that is not there",
       [](const ScratchFolder &f) { return f / "missing/shot.png"; },
       "No such file or directory"},
      {"a folder's name with a slash",
       [](const ScratchFolder &f) { return f / "new/"; }, "it names a folder"},
      {"a regular file on a full disk",
       [](const ScratchFolder &f) {
         writeWhole(f / "old.png", OLD_BYTES);
         // 0640 differs from the 0644 that a umask of 022 gives a new file, so a file recreated
         // with default permissions would be noticed.
         chmod((f / "old.png").c_str(), 0640);
         return f / "old.png";
       },
       "File too large", true},
      {"a link to a regular file on a full disk",
       [](const ScratchFolder &f) {
         writeWhole(f / "target.png", OLD_BYTES);
         symlink("target.png", (f / "link.png").c_str());
         return f / "link.png";
       },
       "File too large", true},
  };
  for (const Failure &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::string path = c.setUp(folder);
    // The socket must stay bound through the write.
    std::unique_ptr<BoundSocket> socket;
    // The row is recognised by its reason text, so rewording that message in the table means
    // changing it here too. The socket is bound after setUp, which supplies the path, and before
    // the snapshots, which must include the node.
    if (std::string(c.reason) == "it is a socket")
      socket = std::make_unique<BoundSocket>(path);
    // Everything in the folder, links followed one step.
    std::map<std::string, PathState> before;
    for (const std::string &name : namesIn(folder.path()))
      before[name] = stateOf(folder / name);
    // Taken separately because the path need not be a direct entry of the folder:
    // "missing/shot.png" and "new/" do not appear among its names.
    PathState atPath = stateOf(path);

    std::string error;
    bool written;
    {
      // FullDisk ends with this scope, so the checks and the second snapshot run without it.
      std::unique_ptr<FullDisk> full;
      if (c.fullDisk)
        full = std::make_unique<FullDisk>(1000);
      written = device::base::writeOutputFile(path, NEW_BYTES, error);
    }
    EXPECT_FALSE(written);
    // The whole message is compared, so reason must be everything after the colon. For the folder
    // row it reads "cannot write '<path>': it is a directory".
    EXPECT_EQ(error, "cannot write '" + path + "': " + c.reason);
    EXPECT_EQ(stateOf(path), atPath);
    std::map<std::string, PathState> after;
    for (const std::string &name : namesIn(folder.path()))
      after[name] = stateOf(folder / name);
    // Comparing the maps catches a leftover temporary file or a vanished name as well as a changed
    // entry.
    EXPECT_EQ(after, before) << "the folder changed";
  }
}

// One row of the success table. An empty holder means the path itself receives the bytes; a set
// one marks the path as a link that must survive.
struct Success {
  const char *name;
  std::function<std::string(const ScratchFolder &)> setUp;
  // Where the bytes must end up (the path itself when empty).
  std::function<std::string(const ScratchFolder &)> holder;
  mode_t mode; // of the file that holds them
};

TEST(OutputFileTest, AGoodWriteReplacesARegularFileWholeAndKeepsLinks) {
  const Success cases[] = {
      {"a new file",
       [](const ScratchFolder &f) { return f / "new.png"; },
       {},
       mode_t(0666 & ~currentUmask())},
      {"a longer regular file, its permissions kept",
       [](const ScratchFolder &f) {
         // 100000 bytes longer than the new content, so a write over it without truncation would
         // leave a tail and fail the comparison.
         writeWhole(f / "old.png", bytesOf(300000, 'q'));
         // An odd mode that the usual umasks do not produce, so finding it afterwards means it was
         // carried over from the old file.
         chmod((f / "old.png").c_str(), 0604);
         return f / "old.png";
       },
       {},
       mode_t(0604)},
      {"a link to a file in another folder",
       [](const ScratchFolder &f) {
         mkdir((f / "elsewhere").c_str(), 0755);
         writeWhole(f / "elsewhere/shot.png", OLD_BYTES);
         chmod((f / "elsewhere/shot.png").c_str(), 0640);
         symlink("elsewhere/shot.png", (f / "link.png").c_str());
         return f / "link.png";
       },
       [](const ScratchFolder &f) { return f / "elsewhere/shot.png"; },
       mode_t(0640)},
  };
  for (const Success &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::string path = c.setUp(folder);
    std::string holder = c.holder ? c.holder(folder) : path;
    PathState link = stateOf(path);
    std::set<std::string> names = namesIn(folder.path());
    // The name goes into both sets, so one comparison serves every row. For the new file, an empty
    // set becomes {new.png} and matches the result; for old.png both sides hold {new.png,
    // old.png}. Any other extra name still fails.
    names.insert("new.png"); // the only name a write may add
    std::string error;
    ASSERT_TRUE(device::base::writeOutputFile(path, NEW_BYTES, error)) << error;
    PathState written = stateOf(holder);
    EXPECT_TRUE(S_ISREG(written.mode));
    EXPECT_EQ(written.mode & 0777, c.mode);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not 200000 bytes of
    // content.
    EXPECT_TRUE(written.content == NEW_BYTES)
        << written.content.size() << " bytes";
    if (c.holder) {
      EXPECT_EQ(stateOf(path), link) << "the link changed";
    }
    std::set<std::string> after = namesIn(folder.path());
    after.insert("new.png");
    EXPECT_EQ(after, names) << "a file was left beside it";
    if (c.holder) {
      // The check above sees just the outer folder. A temporary file left beside the link's real
      // target would be in here.
      EXPECT_EQ(namesIn(folder / "elsewhere"),
                std::set<std::string>{"shot.png"});
    }
  }
}

TEST(OutputFileTest, ADeviceNodeIsWrittenInPlaceAndStaysANode) {
  std::string error;
  PathState null = stateOf("/dev/null");
  // Confirms the starting point: the comparison at the end would prove little if the path were not
  // a character device.
  ASSERT_TRUE(S_ISCHR(null.mode));
  EXPECT_TRUE(device::base::writeOutputFile("/dev/null", NEW_BYTES, error))
      << error;
  EXPECT_EQ(stateOf("/dev/null"), null);
}

TEST(OutputFileTest, AFifoWithAReaderGetsEveryByteAndStaysAFifo) {
  ScratchFolder folder;
  std::string fifo = folder / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  PathState before = stateOf(fifo);
  // The reader is there before the writer (so the open finds it), and a
  // writer of the test's own keeps it from seeing the end of the data
  // before the writer under test has begun.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // This open does not block, because the reader above already holds the other end.
  int keeper = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(keeper, 0);
  // Reads must block from here on. With O_NONBLOCK still set, an empty pipe would make read return
  // -1 and end the drain loop early.
  fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
  std::string received;
  // Draining needs its own thread, since the content overfills the pipe and the writer would
  // otherwise wait for room that nobody makes.
  std::thread drain([&] {
    char buffer[4096];
    ssize_t n;
    while ((n = read(reader, buffer, sizeof buffer)) > 0)
      received.append(buffer, size_t(n));
  });
  std::string error;
  // The result is kept and checked after the join: a fatal assertion here would leave the test
  // with the thread still joinable, which terminates the process.
  bool written = device::base::writeOutputFile(fifo, NEW_BYTES, error);
  // Must come before the join. While the keeper is open, read never reports the end of the data,
  // and the join would wait forever.
  close(keeper);
  drain.join();
  close(reader);
  EXPECT_TRUE(written) << error;
  EXPECT_TRUE(received == NEW_BYTES) << received.size() << " bytes";
  EXPECT_EQ(stateOf(fifo), before);
}

// What root may do anyway: the folder's and the file's permissions are
// honoured, tried as an ordinary user.
TEST(OutputFileTest, ReadOnlyFoldersAndFilesAreRefusedAndKept) {
  struct ReadOnly {
    const char *name;
    std::function<std::string(const ScratchFolder &)> setUp;
    const char *reason;
  };
  const ReadOnly cases[] = {
      {"a writable file in a read-only folder",
       [](const ScratchFolder &f) {
         mkdir((f / "shut").c_str(), 0755);
         writeWhole(f / "shut/shot.png", OLD_BYTES);
         chmod((f / "shut/shot.png").c_str(), 0666);
         // The folder is closed last, since an ordinary user could not create the file in it
         // afterwards.
         chmod((f / "shut").c_str(), 0555);
         return f / "shut/shot.png";
       },
       "cannot create a file in its folder: Permission denied"},
      {"a new file in a read-only folder",
       [](const ScratchFolder &f) {
         mkdir((f / "shut").c_str(), 0555);
         return f / "shut/shot.png";
       },
       "cannot create a file in its folder: Permission denied"},
      {"a read-only file in a writable folder",
       [](const ScratchFolder &f) {
         mkdir((f / "open").c_str(), 0777);
         writeWhole(f / "open/shot.png", OLD_BYTES);
         chmod((f / "open/shot.png").c_str(), 0444);
         return f / "open/shot.png";
       },
       "Permission denied"},
  };
  for (const ReadOnly &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::string path = c.setUp(folder);
    std::string parent = path.substr(0, path.rfind('/'));
    PathState before = stateOf(path);
    std::set<std::string> names = namesIn(parent);
    std::string error;
    // The callback returns 0 for a write that succeeded and 1 for one that was refused; a negative
    // status means it could not be run as an ordinary user. The skip leaves the whole test, not
    // just this row.
    int status = testsupport::runUnprivileged(
        [&](std::string &report) {
          return device::base::writeOutputFile(path, NEW_BYTES, report) ? 0 : 1;
        },
        error);
    if (status < 0)
      GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(status, 1) << "the write succeeded";
    EXPECT_EQ(error, "cannot write '" + path + "': " + c.reason);
    EXPECT_EQ(stateOf(path), before);
    EXPECT_EQ(namesIn(parent), names);
  }
}

using OutputFileDeathTest = testing::Test;

// A FIFO's reader that goes in the middle: the write fails and says so, it
// does not end the process by SIGPIPE. In a child, as a fault would end it.
TEST(OutputFileDeathTest, AReaderThatLeavesIsAFailedWriteNotAnEndedProcess) {
  ScratchFolder folder;
  std::string fifo = folder / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // Exit code 7 stands for a write that returned false, and 1 for one that claimed success. Death
  // by SIGPIPE is no normal exit, so it matches neither. The message travels through stderr, where
  // the brackets mark its exact start and end.
  EXPECT_EXIT(
      {
        std::string error;
        bool written;
        {
          testsupport::ReaderThatLeaves reader(fifo);
          written = device::base::writeOutputFile(fifo, NEW_BYTES, error);
        }
        std::fprintf(stderr, "[%s]\n", error.c_str());
        std::exit(written ? 1 : 7);
      },
      testing::ExitedWithCode(7),
      "\\[cannot write '" + fifo + "': Broken pipe\\]");
}

} // namespace
