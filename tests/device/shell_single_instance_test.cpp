// The single-instance registry, in the pieces that one test process can
// check: what one process publishes another (a forked child) finds and can
// ask to come forward; entries of processes that ended are ignored and
// cleared; entries and directories that others could have made or read are
// refused. Every test has its own runtime directory and device name.
#include "platform/device/instance_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using device::InstanceRegistry;
namespace fs = std::filesystem;

class InstanceRegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    char dir[] = "/tmp/orvalis-wmtests-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    runtime_ = dir;
    if (const char *old = std::getenv("XDG_RUNTIME_DIR"))
      oldRuntime_ = old;
    hadRuntime_ = std::getenv("XDG_RUNTIME_DIR") != nullptr;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    name_ = "wmtests-" + std::to_string(getpid());
  }
  void TearDown() override {
    if (hadRuntime_)
      setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    fs::permissions(runtime_, fs::perms::owner_all, ignored);
    fs::remove_all(runtime_, ignored);
  }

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

  std::string runtime_, oldRuntime_, name_;
  bool hadRuntime_ = false;
};

const std::wstring GAME = L"Orvalis";
const std::wstring ODD_TITLE = L"Tab\there, a line\nand \\ \u00DF \U0001F40D";

TEST_F(InstanceRegistryTest, AnotherProcessFindsWhatWasPublishedAndRaisesIt) {
  InstanceRegistry mine(name_);
  ASSERT_TRUE(mine.enabled());
  mine.publish({{GAME, GAME, 0x1230}, {L"Other", ODD_TITLE, 0x4560}});
  InstanceRegistry::Remote self;
  EXPECT_FALSE(mine.find(&GAME, nullptr, self)) << "never its own windows";

  int parent = int(getpid());
  int status = inChild([&] {
    InstanceRegistry theirs(name_);
    if (!theirs.enabled())
      return 10;
    InstanceRegistry::Remote r;
    if (!theirs.find(&GAME, &GAME, r))
      return 11;
    if (r.pid != parent || r.handle != 0x1230 || r.startTime == 0)
      return 12;
    InstanceRegistry::Remote odd;
    if (!theirs.find(nullptr, &ODD_TITLE, odd) || odd.handle != 0x4560)
      return 13;
    const std::wstring other = L"Other";
    if (!theirs.find(&other, nullptr, odd) || odd.handle != 0x4560)
      return 14;
    const std::wstring nobody = L"Nobody";
    if (theirs.find(&nobody, nullptr, odd) || theirs.find(&GAME, &nobody, odd))
      return 15;
    // Class names compare without case, titles exactly.
    const std::wstring upper = L"ORVALIS";
    if (!theirs.find(&upper, &GAME, odd) || odd.handle != 0x1230 ||
        theirs.find(&GAME, &upper, odd))
      return 15;
    if (!InstanceRegistry::alive(r))
      return 16;
    return theirs.raise(r, true) ? 0 : 17;
  });
  EXPECT_EQ(status, 0) << "10 disabled, 11-15 find, 16 alive, 17 raise";

  std::vector<std::pair<uintptr_t, bool>> raised;
  mine.poll([&](uintptr_t h, bool withOwned) {
    raised.push_back({h, withOwned});
  });
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].first, uintptr_t(0x1230));
  EXPECT_TRUE(raised[0].second);
  mine.poll([&](uintptr_t h, bool w) { raised.push_back({h, w}); });
  EXPECT_EQ(raised.size(), 1u) << "each request is served once";
}

TEST_F(InstanceRegistryTest, APublishedListReplacesTheOneBefore) {
  InstanceRegistry mine(name_);
  mine.publish({{GAME, L"First", 1}});
  mine.publish({{GAME, L"Second", 2}});
  int status = inChild([&] {
    InstanceRegistry theirs(name_);
    InstanceRegistry::Remote r;
    const std::wstring first = L"First";
    if (theirs.find(nullptr, &first, r))
      return 1;
    return theirs.find(&GAME, nullptr, r) && r.handle == 2 ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
  mine.publish({});
  status = inChild([&] {
    InstanceRegistry theirs(name_);
    InstanceRegistry::Remote r;
    return theirs.find(nullptr, nullptr, r) ? 1 : 0;
  });
  EXPECT_EQ(status, 0) << "an empty list finds nothing";
}

TEST_F(InstanceRegistryTest, TheEntriesGoWithTheRegistry) {
  int mine = 0;
  {
    InstanceRegistry registry(name_);
    registry.publish({{GAME, GAME, 1}});
    mine = int(getpid());
    EXPECT_TRUE(fs::exists(entryOf(mine)));
  }
  EXPECT_FALSE(fs::exists(entryOf(mine)));
  EXPECT_FALSE(fs::exists(dir() + "/" + std::to_string(mine) + ".sock"));
}

// ---- Stale entries

struct StaleCase {
  const char *name;
  bool deadProcess; // else a live process (pid 1) that started otherwise
};
// Cases print as their names in the test list.
void PrintTo(const StaleCase &c, std::ostream *os) { *os << c.name; }

class StaleEntryTest : public InstanceRegistryTest,
                       public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StaleEntryTest, IsIgnoredAndCleared) {
  InstanceRegistry mine(name_);
  ASSERT_TRUE(mine.enabled());
  int pid = GetParam().deadProcess ? deadPid() : 1;
  std::string entry = entryOf(pid);
  std::string socket = dir() + "/" + std::to_string(pid) + ".sock";
  writeFile(entry, "orvalis-windows 1\t" + std::to_string(pid) +
                       "\t18446744073709551615\nOrvalis\tOrvalis\t99\n");
  writeFile(socket, "");
  InstanceRegistry::Remote r;
  EXPECT_FALSE(mine.find(&GAME, &GAME, r));
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_FALSE(fs::exists(socket));
}

const StaleCase STALE_CASES[] = {
    {"OfADeadProcess", true},
    {"OfAReusedPid", false},
};
INSTANTIATE_TEST_SUITE_P(Entries, StaleEntryTest,
                         ::testing::ValuesIn(STALE_CASES),
                         [](const auto &info) { return info.param.name; });

// ---- What others could have made

// Publishes an entry, spoils it, and asks a child process whether it finds
// the window; the entry must be refused, not cleared.
class ForeignEntryTest : public InstanceRegistryTest {
protected:
  bool childFinds() {
    return inChild([&] {
             InstanceRegistry theirs(name_);
             InstanceRegistry::Remote r;
             return theirs.find(&GAME, &GAME, r) ? 1 : 0;
           }) == 1;
  }
};

TEST_F(ForeignEntryTest, AnEntryOfAnotherOwnerIsRefused) {
  if (geteuid() != 0)
    GTEST_SKIP() << "only root can give a file to another user";
  InstanceRegistry mine(name_);
  mine.publish({{GAME, GAME, 7}});
  ASSERT_TRUE(childFinds()) << "found before it is spoilt";
  std::string entry = entryOf(int(getpid()));
  ASSERT_EQ(chown(entry.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(childFinds());
  EXPECT_TRUE(fs::exists(entry)) << "not ours to clear";
}

TEST_F(ForeignEntryTest, AnEntryThatIsALinkIsRefused) {
  InstanceRegistry mine(name_);
  mine.publish({{GAME, GAME, 7}});
  ASSERT_TRUE(childFinds());
  std::string entry = entryOf(int(getpid()));
  std::string elsewhere = runtime_ + "/elsewhere.windows";
  fs::rename(entry, elsewhere);
  fs::create_symlink(elsewhere, entry);
  EXPECT_FALSE(childFinds());
}

TEST_F(ForeignEntryTest, AnEntryUnderAnotherPidsNameIsRefused) {
  InstanceRegistry mine(name_);
  mine.publish({{GAME, GAME, 7}});
  std::string entry = entryOf(int(getpid()));
  // Named for a live process that is not the one it speaks for.
  fs::rename(entry, entryOf(1));
  EXPECT_FALSE(childFinds());
}

struct DirectoryCase {
  const char *name;
  // Spoils the directories made by a first registry.
  void (*spoil)(const std::string &base, const std::string &dir);
  bool needsRoot = false;
};
// Cases print as their names in the test list.
void PrintTo(const DirectoryCase &c, std::ostream *os) { *os << c.name; }

class DirectoryTest : public InstanceRegistryTest,
                      public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(DirectoryTest, IsRefused) {
  if (GetParam().needsRoot && geteuid() != 0)
    GTEST_SKIP() << "only root can give a directory to another user";
  { InstanceRegistry first(name_); }
  ASSERT_TRUE(fs::is_directory(dir()));
  struct stat st;
  ASSERT_EQ(stat(dir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "made private";
  GetParam().spoil(base(), dir());
  InstanceRegistry second(name_);
  EXPECT_FALSE(second.enabled());
  second.publish({{GAME, GAME, 1}});
  EXPECT_FALSE(fs::exists(entryOf(int(getpid())))) << "nothing is written";
}

const DirectoryCase DIRECTORY_CASES[] = {
    {"DeviceDirectoryGroupReadable",
     [](const std::string &, const std::string &d) { chmod(d.c_str(), 0750); }},
    {"DeviceDirectoryOtherWritable",
     [](const std::string &, const std::string &d) { chmod(d.c_str(), 0702); }},
    {"BaseDirectoryGroupWritable",
     [](const std::string &b, const std::string &) { chmod(b.c_str(), 0770); }},
    {"DeviceDirectoryIsALink",
     [](const std::string &b, const std::string &d) {
       std::string real = b + "/real";
       fs::rename(d, real);
       fs::create_directory_symlink(real, d);
     }},
    {"DeviceDirectoryOfAnotherOwner",
     [](const std::string &, const std::string &d) {
       if (chown(d.c_str(), 65534, 65534) != 0)
         ADD_FAILURE() << "chown";
     },
     true},
};
INSTANTIATE_TEST_SUITE_P(Directories, DirectoryTest,
                         ::testing::ValuesIn(DIRECTORY_CASES),
                         [](const auto &info) { return info.param.name; });

struct NameCase {
  const char *name;
  const char *deviceName;
};
// Cases print as their names in the test list.
void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }

class DeviceNameTest : public InstanceRegistryTest,
                       public ::testing::WithParamInterface<NameCase> {};

TEST_P(DeviceNameTest, CannotNameADevice) {
  InstanceRegistry registry(GetParam().deviceName);
  EXPECT_FALSE(registry.enabled());
  InstanceRegistry::Remote r;
  EXPECT_FALSE(registry.find(nullptr, nullptr, r));
  EXPECT_FALSE(fs::exists(base())) << "no directory made for it";
}

const NameCase NAME_CASES[] = {
    {"Empty", ""},
    {"Parent", ".."},
    {"Hidden", ".secret"},
    {"Slash", "a/b"},
    {"Space", "a b"},
    {"TooLong",
     "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklm"},
};
INSTANTIATE_TEST_SUITE_P(Names, DeviceNameTest, ::testing::ValuesIn(NAME_CASES),
                         [](const auto &info) { return info.param.name; });

} // namespace
