// The start-up look at the files a run names: which paths can take an
// output (without touching them or their folder), and when two paths,
// however spelt, name one file.
#include "platform/base/output_paths.h"
#include "tests/support/path_state.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using testsupport::ScratchFolder;

// One row for checkOutputPath. A null reason expects acceptance; otherwise reason is the full text
// after the colon in the error.
struct PathCase {
  const char *name;
  // Makes what stands at the path in the folder; gives the path.
  std::function<std::string(const ScratchFolder &)> setUp;
  // Handed to the check unchanged. It says whether the output would replace the file whole or be
  // written into what stands there, which decides if the folder's permissions count.
  bool replacedWhole;
  const char *reason; // null: the path takes the output
};

TEST(OutputPathTest, TakesAnOutputWhereTheWriterCanAndTouchesNothing) {
  // Shared by the rows that need an existing file, either as the path itself, as a link's target,
  // or as a wrongly used parent folder.
  const auto file = [](const ScratchFolder &f) {
    testsupport::writeWhole(f / "old", "old");
    return f / "old";
  };
  const PathCase cases[] = {
      {"a new name in the folder",
       [](const ScratchFolder &f) { return f / "new"; }, true, nullptr},
      {"a bare new name",
       [](const ScratchFolder &) { return std::string("x"); }, true, nullptr},
      {"a regular file", file, true, nullptr},
      {"a link to a regular file",
       [&](const ScratchFolder &f) {
         file(f);
         symlink("old", (f / "link").c_str());
         return f / "link";
       },
       true, nullptr},
      {"a device",
       [](const ScratchFolder &) { return std::string("/dev/null"); }, true,
       nullptr},
      {"a FIFO",
       [](const ScratchFolder &f) {
         mkfifo((f / "fifo").c_str(), 0644);
         return f / "fifo";
       },
       false, nullptr},
      {"a name in a missing folder",
       [](const ScratchFolder &f) { return f / "missing/x.gif"; }, true,
       "No such file or directory"},
      {"a name under a file",
       [&](const ScratchFolder &f) { return file(f) + "/x.gif"; }, true,
       "Not a directory"},
      {"a name that ends in a slash",
       [](const ScratchFolder &f) { return f / "new/"; }, true,
       "it names a folder"},
      {"a folder", [](const ScratchFolder &f) { return f.path(); }, false,
       "it is a directory"},
      {"a link to nothing",
       [](const ScratchFolder &f) {
         symlink("nowhere", (f / "dangling").c_str());
         return f / "dangling";
       },
       false, "it is a link to nothing"},
      {"a socket",
       [](const ScratchFolder &f) {
         const std::string path = f / "sock";
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
         int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
         // Closing the descriptor leaves the socket's node in the folder, which is all this row
         // needs, as nothing has to be listening.
         close(fd);
         return path;
       },
       true, "it is a socket"},
  };
  for (const PathCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string path = c.setUp(folder);
    // The snapshots follow setUp, so they record the state the check is given and not the making
    // of it.
    const testsupport::PathState before = testsupport::stateOf(path);
    const std::set<std::string> names = testsupport::namesIn(folder.path());
    // A folder's modification time changes when an entry is added or removed. It therefore exposes
    // a probe file that was created and deleted again, which the list of names would miss.
    const int64_t folderTime = testsupport::modifiedAt(folder.path());
    std::string error;
    const bool takes =
        device::base::checkOutputPath(path, c.replacedWhole, error);
    EXPECT_EQ(takes, c.reason == nullptr) << error;
    if (c.reason) {
      EXPECT_EQ(error, "cannot write '" + path + "': " + c.reason);
    }
    EXPECT_EQ(testsupport::stateOf(path), before);
    EXPECT_EQ(testsupport::namesIn(folder.path()), names);
    EXPECT_EQ(testsupport::modifiedAt(folder.path()), folderTime);
  }
}

// Without root's power over permissions: a file or folder this user may not
// write is refused, and a file replaced whole needs its folder's leave too.
TEST(OutputPathTest, APathThisUserMayNotWriteIsRefused) {
  ScratchFolder folder;
  // Mode 0755 gives write permission to the owner alone, so the unprivileged user cannot create
  // new.gif in it.
  ASSERT_EQ(mkdir((folder / "closed").c_str(), 0755), 0);
  ASSERT_TRUE(testsupport::writeWhole(folder / "open.gif", "old"));
  ASSERT_EQ(chmod((folder / "open.gif").c_str(), 0666), 0);
  ASSERT_TRUE(testsupport::writeWhole(folder / "shut.gif", "old"));
  // 0644 shuts out other users, in contrast to the 0666 of open.gif. The two files differ in their
  // own permissions while sharing a folder.
  ASSERT_EQ(chmod((folder / "shut.gif").c_str(), 0644), 0);
  std::string report;
  // Mismatches are collected as text and brought back in report, to be asserted on outside the
  // callback. Status 0 means that no row added a line, 1 that some did.
  const int status = testsupport::runUnprivileged(
      [&](std::string &out) {
        const struct {
          std::string path;
          bool replacedWhole;
          bool takes;
        } cases[] = {
            {folder / "closed/new.gif", true, false},
            {folder / "shut.gif", false, false},
            // Written in place it needs only the file; replaced whole, the
            // folder too, which belongs to someone else.
            {folder / "open.gif", false, true},
            {folder / "open.gif", true, false},
        };
        for (const auto &c : cases) {
          std::string error;
          // Two things can go wrong in a row: the verdict itself, or a correct refusal for another
          // reason than permissions. The first adds the path, the mode and either "taken" or the
          // error; the second adds the path and the error.
          if (device::base::checkOutputPath(c.path, c.replacedWhole, error) !=
              c.takes)
            out += c.path + (c.replacedWhole ? " whole" : " in place") + ": " +
                   (error.empty() ? "taken" : error) + "\n";
          else if (!c.takes &&
                   error.find("Permission denied") == std::string::npos)
            out += c.path + ": " + error + "\n";
        }
        return out.empty() ? 0 : 1;
      },
      report);
  // Tested before the status is compared with 0, so an environment that cannot drop privileges
  // skips the test and does not fail it.
  if (status < 0)
    GTEST_SKIP() << "cannot run without root's power over permissions";
  EXPECT_EQ(status, 0) << report;
}

TEST(OutputPathTest, OneFileHasOneIdentityHoweverItIsSpelt) {
  ScratchFolder f;
  ASSERT_EQ(mkdir((f / "dir").c_str(), 0755), 0);
  ASSERT_EQ(symlink("dir", (f / "dirlink").c_str()), 0);
  ASSERT_TRUE(testsupport::writeWhole(f / "dir/file", "x"));
  // A hard link is a second name with equal standing, so no tidying of the path text can reveal
  // the match. The identity has to come from the file itself.
  ASSERT_EQ(link((f / "dir/file").c_str(), (f / "hard").c_str()), 0);
  ASSERT_EQ(symlink("dir/file", (f / "soft").c_str()), 0);
  // The rows cover files that exist and names not yet taken. For dir/new there is no file to look
  // at, yet dir/../dir/new and dirlink/new must match it, while the same last name in the outer
  // folder must not.
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {f / "dir/file", f / "dir/./file", true},
      {f / "dir/file", f / "dirlink/file", true},
      {f / "dir/file", f / "hard", true},
      {f / "dir/file", f / "soft", true},
      {f / "dir/new", f / "dir/../dir/new", true},
      {f / "dir/new", f / "dirlink/new", true},
      {f / "dir/new", f / "dir/other", false},
      {f / "dir/new", f / "new", false},
      {f / "dir/file", f / "dir/new", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.a + " and " + c.b);
    device::base::FileIdentity a, b;
    // Identifying has to succeed even for a path where nothing stands yet, as long as its folder
    // exists.
    ASSERT_TRUE(device::base::identifyFile(c.a, a));
    ASSERT_TRUE(device::base::identifyFile(c.b, b));
    EXPECT_EQ(a == b, c.same);
  }
  // With the folder itself missing there is nothing to anchor the name to, so the call must report
  // failure.
  device::base::FileIdentity none;
  EXPECT_FALSE(device::base::identifyFile(f / "missing/x", none));
}

} // namespace
