// The one reader of files the program did not write itself: a regular file
// within its caller's rules, or a refusal that says why, at once.
#include "platform/base/regular_file.h"
#include "tests/support/path_state.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace {

using device::base::ReadFault;
using device::base::ReadRules;
using testsupport::ScratchFolder;
using testsupport::writeWhole;

// The bound is inclusive: with most at 100, a file of 100 bytes is read and one of 101 is refused.
// The rules' folder keeps its default, and a test that needs one sets it afterwards.
device::base::ReadRules rulesOf(size_t most, bool followLinks, bool ownOnly) {
  ReadRules rules;
  rules.most = most;
  rules.followLinks = followLinks;
  rules.ownOnly = ownOnly;
  return rules;
}

TEST(RegularFileTest, WhatTheRulesDoNotAllowIsRefusedWithItsReason) {
  const struct {
    const char *name;
    // Prepares the case in the scratch folder and returns the path to read, which for the system's
    // own files lies outside it.
    std::function<std::string(const ScratchFolder &)> setUp;
    device::base::ReadRules rules;
    device::base::ReadFault fault;
    std::string reason;
  } cases[] = {
      {"a FIFO without a writer (its open would wait)",
       [](const ScratchFolder &f) {
         // A plain blocking open for reading would wait here for a writer that never comes, so a
         // reader that did this would hang the test instead of failing it.
         mkfifo((f / "fifo").c_str(), 0600);
         return f / "fifo";
       },
       rulesOf(100, true, false), device::base::ReadFault::Kind,
       "it is a FIFO"},
      {"a link to a FIFO, links followed",
       [](const ScratchFolder &f) {
         mkfifo((f / "fifo").c_str(), 0600);
         // The target is relative, so it is resolved in the link's own folder. Following the link
         // must not get round the check of what lies behind it.
         symlink("fifo", (f / "link").c_str());
         return f / "link";
       },
       rulesOf(100, true, false), device::base::ReadFault::Kind,
       "it is a FIFO"},
      {"a link to a file, links refused",
       [](const ScratchFolder &f) {
         // The target is a regular file of 4 bytes, well within the bound, so the link itself is
         // the only ground for refusal.
         writeWhole(f / "file", "text");
         symlink("file", (f / "link").c_str());
         return f / "link";
       },
       rulesOf(100, false, false), device::base::ReadFault::Kind,
       "it is a symbolic link"},
      {"an endless device",
       [](const ScratchFolder &) { return std::string("/dev/zero"); },
       rulesOf(100, true, false), device::base::ReadFault::Kind,
       "it is a character device"},
      {"a folder", [](const ScratchFolder &f) { return f.path(); },
       rulesOf(100, true, false), device::base::ReadFault::Kind,
       "it is a directory"},
      {"one byte over the bound",
       [](const ScratchFolder &f) {
         writeWhole(f / "file", std::string(101, 'x'));
         return f / "file";
       },
       rulesOf(100, true, false), device::base::ReadFault::Size,
       "it is larger than 100 bytes"},
      {"a file of /proc that says 0 bytes and holds more than the bound",
       [](const ScratchFolder &) { return std::string("/proc/self/maps"); },
       rulesOf(10, true, false), device::base::ReadFault::Size,
       "it is larger than 10 bytes"},
      {"a file that is not there",
       [](const ScratchFolder &f) { return f / "missing"; },
       rulesOf(100, true, false), device::base::ReadFault::Open,
       "No such file or directory"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::string path = c.setUp(folder);
    // A marker that shows whether a refused read wrote to its output. It matters most for the
    // /proc file, whose excess only shows once bytes have been read.
    std::string text = "untouched";
    device::base::ReadOutcome read =
        device::base::readRegularFile(path, c.rules, text);
    EXPECT_EQ(read.fault, c.fault);
    EXPECT_EQ(read.reason, c.reason);
    EXPECT_EQ(text, "untouched");
  }
}

TEST(RegularFileTest, AFileWithinTheRulesIsReadWhole) {
  ScratchFolder folder;
  // Exactly the bound of 100 bytes, under the strictest rules: no links, and only files of this
  // user.
  writeWhole(folder / "file", std::string(100, 'x'));
  std::string text;
  ASSERT_TRUE(device::base::readRegularFile(folder / "file",
                                            rulesOf(100, false, true), text)
                  .ok());
  EXPECT_EQ(text, std::string(100, 'x'));
  // A relative name is taken in the folder the rules give.
  int fd = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  device::base::ReadRules inFolder = rulesOf(100, false, true);
  // The name is then looked up from this descriptor, so it must stay open until the read has
  // returned.
  inFolder.folder = fd;
  // Otherwise the 100 bytes of the first read could pass for the result of the second.
  text.clear();
  EXPECT_TRUE(device::base::readRegularFile("file", inFolder, text).ok());
  close(fd);
  EXPECT_EQ(text.size(), 100u);
}

// Another process's registry entry counts only when it is this user's.
TEST(RegularFileTest, AFileOfAnotherUserIsRefusedWhenOnlyOurOwnCount) {
  ScratchFolder folder;
  writeWhole(folder / "theirs", "text");
  // Giving a file away needs root, so chown is tried only then. Root could read the file whatever
  // its owner, which means the refusal below comes from the rule and not from the system's
  // permissions.
  if (getuid() != 0 || chown((folder / "theirs").c_str(), 65534, 65534) != 0)
    GTEST_SKIP() << "cannot give a file to another user here";
  std::string text = "untouched";
  device::base::ReadOutcome read = device::base::readRegularFile(
      folder / "theirs", rulesOf(100, false, true), text);
  EXPECT_EQ(read.fault, device::base::ReadFault::Owner);
  EXPECT_EQ(read.reason, "it belongs to another user");
  EXPECT_EQ(text, "untouched");
  // The same file is read once the owner no longer matters, so ownership was the only reason for
  // the refusal.
  EXPECT_TRUE(device::base::readRegularFile(folder / "theirs",
                                            rulesOf(100, false, false), text)
                  .ok());
  EXPECT_EQ(text, "text");
}

} // namespace
