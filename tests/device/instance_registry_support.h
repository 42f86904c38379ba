// Shared by the registry's tests: a folder of devices and a device name of
// the test's own, and the forked processes that play the other starts.
#pragma once

#include "platform/instance/instance_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace registry_test {

namespace fs = std::filesystem;

inline const std::wstring GAME = L"Orvalis";

class InstanceRegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    char dir[] = "/tmp/orvalis-wmtests-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    runtime_ = dir;
    name_ = "wmtests-" + std::to_string(getpid());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(runtime_, fs::perms::owner_all, ignored);
    fs::remove_all(runtime_, ignored);
  }

  // The folder of the test's devices, in place of the user's.
  std::string base() const { return runtime_ + "/orvalis"; }
  std::string dir() const { return base() + "/" + name_; }
  std::string entryOf(int pid) const {
    return dir() + "/" + std::to_string(pid) + ".windows";
  }

  // Runs `body` in a child process; its result is the child's exit status.
  static int inChild(const std::function<int()> &body) {
    pid_t pid = fork();
    if (pid == 0)
      _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
      return -1;
    return WEXITSTATUS(status);
  }
  // The pid of a process that has ended.
  static int deadPid() {
    pid_t pid = fork();
    if (pid == 0)
      _exit(0);
    int status;
    waitpid(pid, &status, 0);
    return int(pid);
  }
  static void writeFile(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  std::string runtime_, name_;
};

} // namespace registry_test
