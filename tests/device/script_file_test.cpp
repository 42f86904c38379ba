// Reading a script file: only a regular file of bounded size, read whole,
// without ever waiting on what is no file.
#include "platform/files/script_file.h"
#include "tests/support/path_state.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace {

using testsupport::ScratchFolder;

// A sparse file of the given size: cheap however large.
std::string sparseFile(const ScratchFolder &f, off_t size) {
  std::string path = f / "sparse.script";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_EQ(ftruncate(fd, size), 0);
  close(fd);
  return path;
}

TEST(ScriptFileTest, WhatIsNoRegularFileOfBoundedSizeIsRefused) {
  const struct {
    const char *name;
    std::function<std::string(const ScratchFolder &)> setUp;
    std::string message; // after the quoted name
  } cases[] = {
      {"a FIFO (its open would wait for a writer)",
       [](const ScratchFolder &f) {
         mkfifo((f / "fifo").c_str(), 0644);
         return f / "fifo";
       },
       " is a FIFO, not a script file"},
      {"an endless device",
       [](const ScratchFolder &) { return std::string("/dev/zero"); },
       " is a character device, not a script file"},
      {"a folder", [](const ScratchFolder &f) { return f.path(); },
       " is a directory, not a script file"},
      {"one byte over the cap",
       [](const ScratchFolder &f) {
         return sparseFile(f, off_t(device::files::MAX_SCRIPT_BYTES) + 1);
       },
       " is larger than the 16 MiB (16777216 bytes) a script may have"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::string path = c.setUp(folder);
    std::string text = "untouched", error;
    EXPECT_FALSE(device::files::readScriptFile(path, text, error));
    EXPECT_EQ(error, "'" + path + "'" + c.message);
    EXPECT_EQ(text, "untouched");
  }
}

TEST(ScriptFileTest, AReadErrorIsAnErrorAndNotAnEmptyScript) {
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      // A regular file by its kind whose reads fail at offset 0.
      {"/proc/self/mem", "cannot read '/proc/self/mem': Input/output error"},
      {"/nonexistent/x.script",
       "cannot read '/nonexistent/x.script': No such file or directory"},
  };
  for (const auto &c : cases) {
    std::string text = "untouched", error;
    EXPECT_FALSE(device::files::readScriptFile(c.path, text, error)) << c.path;
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(text, "untouched");
  }
}

TEST(ScriptFileTest, AFileIsReadWholeUpToTheCap) {
  ScratchFolder folder;
  std::string text, error;
  std::string path = sparseFile(folder, off_t(device::files::MAX_SCRIPT_BYTES));
  ASSERT_TRUE(device::files::readScriptFile(path, text, error)) << error;
  EXPECT_EQ(text.size(), device::files::MAX_SCRIPT_BYTES);
  // A file of /proc says it is empty and is not: it is read to its end.
  ASSERT_TRUE(device::files::readScriptFile("/proc/self/cmdline", text, error))
      << error;
  EXPECT_FALSE(text.empty());
  testsupport::writeWhole(folder / "small.script", "100 key LEFT\n");
  ASSERT_TRUE(
      device::files::readScriptFile(folder / "small.script", text, error));
  EXPECT_EQ(text, "100 key LEFT\n");
}

} // namespace
