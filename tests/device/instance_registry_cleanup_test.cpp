// Whose files a registry removes, and when: a dead process's only under the
// device's lock and never a live socket of a process that got its pid; its
// own only, also when the process has more than one registry or ends by
// exit(); and another process's list only when every field of it reads.
#include "instance_registry_support.h"

#include "platform/instance/instance_registry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using device::instance::InstanceRegistry;
using registry_test::GAME;
using registry_test::InstanceRegistryTest;
namespace fs = std::filesystem;

class CleanupTest : public InstanceRegistryTest {
protected:
  std::string socketOf(int pid) const {
    return dir() + "/" + std::to_string(pid) + ".sock";
  }
  std::string entryIn(const std::string &name, int pid) const {
    return base() + "/" + name + "/" + std::to_string(pid) + ".windows";
  }
  std::string socketIn(const std::string &name, int pid) const {
    return base() + "/" + name + "/" + std::to_string(pid) + ".sock";
  }
  // What a process with this pid left when it died: a list that names a
  // start it never had, and its socket.
  void leftBehindBy(int pid) const {
    writeFile(entryOf(pid), "orvalis-windows 1\t" + std::to_string(pid) +
                                "\t1\nOrvalis\tOrvalis\t99\n");
    writeFile(socketOf(pid), "");
  }
};

// Another start holds the device (it is between its lookup and its window):
// a running copy's lookup then clears nothing, and does not wait for it.
TEST_F(CleanupTest, ADeadProcessesFilesGoOnlyUnderTheLock) {
  device::instance::InstanceRegistry mine(name_, base());
  mine.publish({{GAME, GAME, 1}}); // a running copy: it holds no lock
  const int dead = deadPid();
  leftBehindBy(dead);
  const int other = open(dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  device::instance::InstanceRegistry::Remote r;
  EXPECT_FALSE(mine.find(&GAME, &GAME, r));
  EXPECT_TRUE(fs::exists(entryOf(dead))) << "cleared under another's lock";
  EXPECT_TRUE(fs::exists(socketOf(dead))) << "cleared under another's lock";
  close(other);
  EXPECT_FALSE(mine.find(&GAME, &GAME, r));
  EXPECT_FALSE(fs::exists(entryOf(dead)));
  EXPECT_FALSE(fs::exists(socketOf(dead)));
}

// A process that got the pid of one that died, and has made its socket but
// not yet listed a window: a lookup that finds the dead one's list must not
// take the new socket for the dead one's.
TEST_F(CleanupTest, AReusedPidKeepsItsSocket) {
  device::instance::InstanceRegistry mine(name_, base());
  int go[2], ready[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(ready), 0);
  const pid_t reused = fork();
  if (reused == 0) {
    char step;
    if (read(go[0], &step, 1) != 1)
      _exit(1);
    InstanceRegistry theirs(name_, base());
    step = theirs.takesRequests() ? 1 : 0;
    if (write(ready[1], &step, 1) != 1 || read(go[0], &step, 1) != 1)
      _exit(1);
    theirs.publish({{GAME, GAME, 5}});
    if (write(ready[1], &step, 1) != 1)
      _exit(1);
    pause();
    _exit(0);
  }
  ASSERT_GT(reused, 0);
  // The process that had the pid before left these.
  leftBehindBy(int(reused));
  char step = 0;
  ASSERT_EQ(write(go[1], &step, 1), 1);
  ASSERT_EQ(read(ready[0], &step, 1), 1);
  EXPECT_EQ(step, 1) << "the new process takes no requests";

  device::instance::InstanceRegistry::Remote r;
  EXPECT_FALSE(mine.find(&GAME, &GAME, r)) << "no window listed yet";
  EXPECT_TRUE(fs::is_socket(socketOf(int(reused))))
      << "the live socket went with the dead process's list";
  ASSERT_EQ(write(go[1], &step, 1), 1);
  ASSERT_EQ(read(ready[0], &step, 1), 1);
  ASSERT_TRUE(mine.find(&GAME, &GAME, r));
  EXPECT_EQ(r.pid, int(reused));
  EXPECT_TRUE(mine.raise(r, false)) << "its socket still takes requests";
  kill(reused, SIGKILL);
  waitpid(reused, nullptr, 0);
  for (int fd : {go[0], go[1], ready[0], ready[1]})
    close(fd);
}

// ---- A registry removes its own files only

TEST_F(CleanupTest, AnotherRegistrysFilesOutliveThisOnesEnd) {
  const int me = int(getpid());
  auto first = std::make_unique<device::instance::InstanceRegistry>(
      name_ + "-a", base());
  InstanceRegistry second(name_ + "-b", base());
  first->publish({{GAME, GAME, 1}});
  second.publish({{GAME, GAME, 2}});
  first.reset();
  EXPECT_FALSE(fs::exists(entryIn(name_ + "-a", me)));
  EXPECT_FALSE(fs::exists(socketIn(name_ + "-a", me)));
  EXPECT_TRUE(fs::exists(entryIn(name_ + "-b", me)));
  EXPECT_TRUE(fs::is_socket(socketIn(name_ + "-b", me)));
}

// A process that ends by exit() with two registries open takes both sets
// of files with it.
TEST_F(CleanupTest, AtExitEveryOpenRegistrysFilesGo) {
  const pid_t child = fork();
  if (child == 0) {
    // Left open, as a program's are when it ends by exit().
    static device::instance::InstanceRegistry *open[2];
    open[0] = new InstanceRegistry(name_ + "-a", base());
    open[1] = new InstanceRegistry(name_ + "-b", base());
    open[0]->publish({{GAME, GAME, 1}});
    open[1]->publish({{GAME, GAME, 2}});
    std::exit(fs::exists(entryIn(name_ + "-a", int(getpid()))) &&
                      fs::exists(entryIn(name_ + "-b", int(getpid())))
                  ? 0
                  : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the child listed no windows";
  for (const char *suffix : {"-a", "-b"}) {
    EXPECT_FALSE(fs::exists(entryIn(name_ + suffix, int(child)))) << suffix;
    EXPECT_FALSE(fs::exists(socketIn(name_ + suffix, int(child)))) << suffix;
  }
}

// A forked copy of a process that ends by exit() leaves the files of the
// registry it inherited: they are its parent's.
TEST_F(CleanupTest, AForkedCopyLeavesItsParentsFiles) {
  device::instance::InstanceRegistry parents(name_, base());
  parents.publish({{GAME, GAME, 1}});
  const pid_t child = fork();
  if (child == 0)
    std::exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  EXPECT_TRUE(fs::exists(entryOf(int(getpid()))));
  EXPECT_TRUE(fs::is_socket(socketOf(int(getpid()))));
}

// ---- Another process's list is read strictly

// A list of this process's (a live one) written by hand, its fields as the
// case writes them ('%' is the true value); a child looks for its window.
struct FieldCase {
  const char *name;
  const char *pid;
  const char *startTime;
  const char *handle;
  bool found;
};
// Cases print as their names in the test list.
void PrintTo(const FieldCase &c, std::ostream *os) { *os << c.name; }

class EntryFieldTest : public CleanupTest,
                       public ::testing::WithParamInterface<FieldCase> {};

std::string form(std::string pattern, const std::string &value) {
  if (size_t at = pattern.find('%'); at != std::string::npos)
    pattern.replace(at, 1, value);
  return pattern;
}

TEST_P(EntryFieldTest, IsTakenOnlyWhenEveryFieldReads) {
  const FieldCase &c = GetParam();
  device::instance::InstanceRegistry mine(name_, base());
  mine.publish({{GAME, GAME, 7}});
  std::string head;
  {
    std::ifstream in(entryOf(int(getpid())), std::ios::binary);
    std::getline(in, head);
  }
  const std::string startTime = head.substr(head.rfind('\t') + 1);
  ASSERT_FALSE(startTime.empty());
  writeFile(entryOf(int(getpid())),
            "orvalis-windows 1\t" + form(c.pid, std::to_string(getpid())) +
                "\t" + form(c.startTime, startTime) + "\nOrvalis\tOrvalis\t" +
                c.handle + "\n");
  const int status = inChild([&] {
    InstanceRegistry theirs(name_, base());
    device::instance::InstanceRegistry::Remote r;
    if (!theirs.find(&GAME, &GAME, r))
      return 0;
    return r.handle == 7 ? 1 : 2;
  });
  EXPECT_EQ(status, c.found ? 1 : 0) << "0 not found, 1 found, 2 other handle";
}

const FieldCase FIELD_CASES[] = {
    {"AsWritten", "%", "%", "7", true},
    {"PidWithJunk", "%x", "%", "7", false},
    {"PidSigned", "+%", "%", "7", false},
    {"PidAfterASpace", " %", "%", "7", false},
    {"PidEmpty", "", "%", "7", false},
    {"StartTimeWithJunk", "%", "%junk", "7", false},
    {"StartTimeAfterASpace", "%", " %", "7", false},
    {"HandleWithJunk", "%", "%", "7junk", false},
    {"HandleSigned", "%", "%", "+7", false},
    {"HandleEmpty", "%", "%", "", false},
    {"HandleTooLarge", "%", "%", "18446744073709551616", false},
};
INSTANTIATE_TEST_SUITE_P(Fields, EntryFieldTest,
                         ::testing::ValuesIn(FIELD_CASES),
                         [](const auto &info) { return info.param.name; });

} // namespace
